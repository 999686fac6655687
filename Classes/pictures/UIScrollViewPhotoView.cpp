#include "pictures/UIScrollViewPhotoView.h"

#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Download.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

namespace {

const QRect kPagerFrame(20, 10, 280, 380);
const QRect kWaitPictureFrame(110, 131, 100, 168);
const QRect kWaitTextFrame(70, 300, 200, 50);
const QRect kSaveFrame(250, 340, 65, 65);
const QRect kCaptionFrame(0, 320, 250, 70);
constexpr int kPictureWidth = 280;
constexpr int kPictureHeight = 320;
// Five pictures: how far "Ещё 5" moves the strip.
constexpr int kFivePictures = 1400;

// The album's block of black text on white, centred, on as many lines as it needs.
platform::Label* textBlock(const QString& text, const QRect& frame, QWidget* parent)
{
    auto* label = new platform::Label(text, parent);
    label->setGeometry(frame);
    label->setBackgroundColor(platform::Style::screenBackground());
    label->setTextAlignment(Qt::AlignCenter);
    label->setLineBreak(platform::Label::LineBreak::WordWrap);
    label->setNumberOfLines(0);
    return label;
}

} // namespace

UIScrollViewPhotoView::UIScrollViewPhotoView() : m_alive(std::make_shared<UIScrollViewPhotoView*>(this))
{
}

UIScrollViewPhotoView::~UIScrollViewPhotoView() = default;

void UIScrollViewPhotoView::handOver(const Album& album, std::function<void(UIScrollViewPhotoView&)> fn)
{
    platform::RunLoop::post([album, fn = std::move(fn)] {
        if (const auto self = album.lock())
            fn(**self);
    });
}

void UIScrollViewPhotoView::setVars(const QString& page)
{
    arrayOfImageLabels_.clear();
    platform::startDetachedThread([page, album = Album(m_alive)] { addImages(page, album); });
}

void UIScrollViewPhotoView::addImages(const QString& page, const Album& album)
{
    QStringList captions;
    const QStringList addresses =
        Parser::sharedInstance().getImagesPathes(page, captions).value_or(QStringList());
    platform::NetworkActivity::setVisible(false);
    handOver(album, [addresses, captions](UIScrollViewPhotoView& album) {
        album.arrayOfImageUrls_ = addresses;
        album.arrayOfImageLabels_ = captions;
        album.loadComplete();
    });
}

void UIScrollViewPhotoView::loadComplete()
{
    // Before the view is built, viewDidLoad places what has arrived.
    if (!isViewLoaded())
        return;
    setImages();
    layoutScrollImages();
}

void UIScrollViewPhotoView::viewDidLoad()
{
    QWidget* screen = view();
    platform::Style::setScreenBackground(*screen);
    m_insertedImages_ = 0;
    m_kNextHitCounter_ = 1;

    myScrollView_ = new PhotosScrollView(screen);
    myScrollView_->setGeometry(kPagerFrame);
    myScrollView_->setShowsHorizontalScrollIndicator(true);
    myScrollView_->setIndicatorsDark(true);
    myScrollView_->setScrollEnabled(true);
    myScrollView_->setPagingEnabled(true);
    myScrollView_->onScroll([this] { scrollViewDidScroll(myScrollView_); });
    myScrollView_->show();

    setWaitImage();
    setImages();
    layoutScrollImages();

    setTitle(Globals::sharedInstance().globalCurrentStatus() == Globals::Status::FriendAlbumChosen
                 ? FriendMenuStructure::sharedInstance().mFriendName().value_or(QString())
                 : QStringLiteral("Мои Фотo"));
    nextphotos_ = platform::BarButtonItem::withTitle(
        QStringLiteral("Ещё 5"), platform::BarButtonItem::Style::Plain, [this] { loadmoreImagesThreaded(); });
    setRightBarItem(nextphotos_);

    saveImageButton_ = new platform::Button(platform::Button::Type::Custom, screen);
    saveImageButton_->setGeometry(kSaveFrame);
    saveImageButton_->setPicture(QStringLiteral("save.png"));
    saveImageButton_->onTouchUpInside([this] { savePhoto(); });
    saveImageButton_->raise();
    saveImageButton_->show();
}

void UIScrollViewPhotoView::setWaitImage()
{
    QWidget* screen = view();
    auto* picture = new platform::ImageView(QStringLiteral("sanwatch2small.png"), screen);
    picture->setGeometry(kWaitPictureFrame);
    platform::Label* text = textBlock(QStringLiteral("Секунду..."), kWaitTextFrame, screen);
    // Behind the pager: the first picture covers them.
    for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(text)}) {
        w->show();
        w->stackUnder(myScrollView_);
    }
}

void UIScrollViewPhotoView::setImages()
{
    // The main loop turns while a picture downloads, and more addresses may arrive meanwhile: the
    // loop under way places them too.
    if (!myScrollView_ || m_settingImages)
        return;
    const Album self(m_alive);
    m_settingImages = true;
    for (int i = m_insertedImages_; i < arrayOfImageUrls_.size(); ++i) {
        // A picture that does not come leaves its place empty; the caption still shows.
        const std::optional<QByteArray> data = platform::Download::data(arrayOfImageUrls_[i]);
        if (self.expired())
            return; // the album went while the picture was on its way
        auto* picture = new platform::ImageView(myScrollView_->contentView());
        picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
        picture->setImage(data ? albumPicture(*data) : QImage());
        picture->setTag(i + 1);

        // Under its picture, outside the picture's own frame: a view of the strip that follows its
        // picture there (the strip clips its last 10 points, as the phone's pager does).
        platform::Label* caption =
            textBlock(arrayOfImageLabels_.value(i), kCaptionFrame, myScrollView_->contentView());
        caption->setFont(QStringLiteral("Helvetica"), 13);
        caption->show();
        m_captions.append(caption);
        picture->show();
        ++m_insertedImages_;
    }
    m_settingImages = false;
}

void UIScrollViewPhotoView::layoutScrollImages()
{
    if (!myScrollView_)
        return;
    int x = 0;
    for (QObject* child : myScrollView_->contentView()->children()) {
        auto* picture = qobject_cast<platform::ImageView*>(child);
        if (!picture || picture->tag() <= 0)
            continue;
        picture->move(x, 0);
        if (platform::Label* caption = m_captions.value(picture->tag() - 1))
            caption->move(x + kCaptionFrame.x(), kCaptionFrame.y());
        x += kPictureWidth;
    }
    myScrollView_->setContentSize(QSizeF(arrayOfImageUrls_.size() * kPictureWidth, myScrollView_->height()));
}

void UIScrollViewPhotoView::savePhoto()
{
    if (arrayOfImageUrls_.isEmpty() || !myScrollView_)
        return;
    const double offset = myScrollView_->contentOffset().x();
    const int index = offset == 0 ? 0 : int(offset / double(kPictureWidth));
    if (index < 0 || index >= arrayOfImageUrls_.size())
        return;
    // The full picture, not the cropped one.
    const Album self(m_alive);
    const std::optional<QByteArray> data = platform::Download::data(arrayOfImageUrls_[index]);
    if (self.expired())
        return;
    const QByteArray bytes = data.value_or(QByteArray());
    platform::PhotoAlbum::save(
        platform::Resources::decodePicture(bytes), platform::Resources::pictureFormat(bytes), this,
        [this](const QImage& image, const QString& error) { imageDidFinishSavingWithError(image, error); });
}

void UIScrollViewPhotoView::imageDidFinishSavingWithError(const QImage&, const QString&)
{
    // Whatever the error: the photo album has said why in the log.
    if (saveImageButton_)
        saveImageButton_->setPicture(QStringLiteral("savedone.png"));
}

void UIScrollViewPhotoView::scrollViewDidScroll(platform::ScrollView*)
{
    if (saveImageButton_)
        saveImageButton_->setPicture(QStringLiteral("save.png"));
}

// Further pages. The site's photos page holds the whole album and no link to a next page, and
// its analysis reads one picture and leaves nextpicturepagelink empty, so "Ещё 5" finds nothing
// to add and the album stays as it is. Should a link be stored, the page at it is fetched and
// read like the first, and its pictures join the strip.
void UIScrollViewPhotoView::loadmoreImagesThreaded()
{
    platform::startDetachedThread([album = Album(m_alive)] { loadmoreImages(album); });
}

void UIScrollViewPhotoView::loadmoreImages(const Album& album)
{
    const QString link = Globals::sharedInstance().nextpicturepagelink().value_or(QString());
    QStringList addresses;
    QStringList captions;
    if (link.size() > 4) {
        const QString page = WapConnector::sharedInstance().getSyncData(link);
        addresses = Parser::sharedInstance().getImagesPathes(page, captions).value_or(QStringList());
    }
    const QString answer = link.size() > 4 ? QStringLiteral("YES") : QStringLiteral("NO");
    handOver(album, [addresses, captions, answer](UIScrollViewPhotoView& album) {
        album.arrayOfImageUrls_ += addresses;
        album.arrayOfImageLabels_ += captions;
        album.finishedLoadingMoreImages(answer);
    });
}

void UIScrollViewPhotoView::finishedLoadingMoreImages(const QString& answer)
{
    if (answer.compare(QLatin1String("YES"), Qt::CaseInsensitive) != 0 || !myScrollView_)
        return;
    setImages();
    layoutScrollImages();
    myScrollView_->scrollRectToVisible(
        QRectF(m_kNextHitCounter_ * kFivePictures, kPictureHeight, kPictureWidth, kPictureHeight), true);
    ++m_kNextHitCounter_;
}

bool UIScrollViewPhotoView::shouldAutorotate(platform::Orientation orientation) const
{
    // Landscape with the home button on the left, and portrait, so that the turn back is allowed.
    return orientation == platform::Orientation::LandscapeLeft ||
           orientation == platform::Orientation::Portrait;
}
