/*
 * Shows one random picture at a time, taken in turn from two sites, and can save it to the photo
 * album. ViewStuff starts a thread that runs loadNext: it takes a turn, draws a category and a
 * picture number, reads the page, finds the image address in it, then downloads, decodes and
 * resizes the image. The result is posted back to showPicture, which alone touches the views. The
 * turn counter is shared by the loads and kept alive by them, while the viewer is held only weakly
 * and may go away during a load.
 */
#include "pictures/PhotoViewer.h"

#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "pictures/UIImage+Resizing.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/Download.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

#include <QRandomGenerator>

#include <array>

namespace {

const QRect kPictureFrame(0, 0, 320, 360);
const QRect kToolbarFrame(0, 360, 320, 60);
// Both portrait layouts fill the same 420 points: 360 + 60 when the view loads, 370 + 50 after a
// rotation back to portrait.
const QRect kPortraitPicture(0, 0, 320, 370);
const QRect kPortraitToolbar(0, 370, 320, 50);
// The left edge of 80 centres the 320-point picture in the 480-point width: (480 - 320) / 2.
const QRect kLandscapePicture(80, 0, 320, 225);
const QRect kLandscapeToolbar(0, 225, 480, 50);
constexpr int kButton = 52;
constexpr int kSiteB = 16;

struct Range {
    int first;
    int last;
};

// The picture numbers of each category: site A's 2 to 15, site B's 16. The draw picks site A's
// categories from 2 to 14 only: category 15 is not among the sections site A offers, so it
// never takes part.
Range rangeOf(int category)
{
    // The entry for a category is at category - 2: category 2 reads index 0, and site B's 16 reads
    // index 14. Adding or removing an entry shifts this mapping and the bounds checked below.
    static constexpr std::array<Range, 15> ranges{{{0, 283},
                                                   {0, 1123},
                                                   {0, 565},
                                                   {0, 388},
                                                   {0, 89},
                                                   {0, 289},
                                                   {0, 331},
                                                   {0, 272},
                                                   {0, 204},
                                                   {0, 231},
                                                   {0, 97},
                                                   {0, 93},
                                                   {0, 526},
                                                   {0, 1422},
                                                   {1, 1563}}};
    // A category outside 2 to 16 gets the one-number range 0 to 0, so getpicnum answers 0 for it.
    return category >= 2 && category <= kSiteB ? ranges[size_t(category - 2)] : Range{0, 0};
}

// Site A's turn (0) gives B's next (1); B's counts down to A again. One atomic step, so that
// loads started together each take a turn of their own.
int takeTurn(std::atomic<int>& index)
{
    int was = index.load();
    // When the exchange fails, was is reloaded with the current value, so the next turn is worked
    // out afresh from it. The weak form may also fail for no reason, which the loop absorbs.
    while (!index.compare_exchange_weak(was, was == 0 ? 1 : was - 1)) {
    }
    return was;
}

} // namespace

PhotoViewer::PhotoViewer()
    : mIndex_(std::make_shared<std::atomic<int>>(0)), m_alive(std::make_shared<PhotoViewer*>(this))
{
}

PhotoViewer::~PhotoViewer() = default;

int PhotoViewer::getpicnum(int category)
{
    const Range range = rangeOf(category);
    // Both ends are included, hence the + 1. For category 16 the remainder runs from 0 to 1562,
    // and adding first gives 1 to 1563.
    return range.first + int(QRandomGenerator::global()->generate() % quint32(range.last - range.first + 1));
}

void PhotoViewer::viewDidLoad()
{
    QWidget* screen = view();
    platform::Style::setBackground(*screen, platform::Style::pictureBackground());
    // Turn 0 is site A's, so the first picture after the view loads comes from there.
    mIndex_->store(0);

    toolbar_ = new platform::Toolbar(screen);
    toolbar_->setGeometry(kToolbarFrame);
    toolbar_->setTintColor(platform::Style::barTint());
    setTitle(QStringLiteral("Фото приколы"));

    const auto button = [this](const QString& picture, void (PhotoViewer::*action)()) {
        auto* b = new platform::Button(platform::Button::Type::Custom);
        b->resize(kButton, kButton);
        b->setPicture(picture);
        b->onTouchUpInside([this, action] { (this->*action)(); });
        return b;
    };
    saveImageButton_ = button(QStringLiteral("save.png"), &PhotoViewer::savePhoto);
    platform::Button* more = button(QStringLiteral("more.png"), &PhotoViewer::ViewStuff);
    // The flexible spaces at both ends keep the two buttons in the middle of the bar.
    toolbarItems_ = {platform::BarButtonItem::flexibleSpace(this),
                     platform::BarButtonItem::withCustomView(saveImageButton_, this),
                     platform::BarButtonItem::withCustomView(more, this),
                     platform::BarButtonItem::flexibleSpace(this)};
    toolbar_->setItems(toolbarItems_);
    toolbar_->show();

    imageView_ = new platform::ImageView(screen);
    imageView_->setGeometry(kPictureFrame);
    imageView_->show();

    // Called last, so the image view and the save button are in place for the first result.
    ViewStuff();
}

void PhotoViewer::ViewStuff()
{
    // The thread gets its own share of the counter, so the counter outlives the viewer if need be.
    // Quick taps start overlapping loads, and the picture on display in the end is that of the
    // load whose result is posted last.
    platform::startDetachedThread([viewer = Viewer(m_alive), index = mIndex_] { loadNext(viewer, index); });
}

// Runs on the loading thread, so it works from its arguments and shared services and leaves the
// viewer's members to the posted call.
void PhotoViewer::loadNext(const Viewer& viewer, const std::shared_ptr<std::atomic<int>>& index)
{
    // The turn is taken once, before the fetch, on the index the loads share.
    const bool siteA = takeTurn(*index) == 0;
    const quint32 r = QRandomGenerator::global()->generate();
    // The remainder is 0 to 12, so the category is 2 to 14. With r = 27, 27 % 13 is 1 and the
    // category is 3, whose pictures run from 0 to 1123.
    const int category = siteA ? int(r % 13) + 2 : kSiteB;
    const int picture = getpicnum(category);
    const QString address =
        siteA ? platform::Settings::picturesAUrl() +
                    QStringLiteral("/index.php?r=%1&pic=%2#").arg(category).arg(picture)
              : platform::Settings::picturesBUrl() + QStringLiteral("/prikolnie/%1.html#").arg(picture);
    // A failed step does not end the load: a missing page is parsed as empty text, a missing
    // address or download leaves data empty, and a result is posted all the same.
    const std::optional<QString> page = WapConnector::sharedInstance().getNextPic(address);
    const std::optional<QString> source = Parser::sharedInstance().getImgUrl(page.value_or(QString()));
    const QByteArray data = source ? platform::Download::data(*source).value_or(QByteArray()) : QByteArray();
    const QImage decoded = platform::Resources::decodePicture(data);
    // A load that brings no picture clears the view until the next one.
    const QImage shown = Resizing::resizedImage(decoded, QRectF(kPictureFrame));
    // Read from the downloaded bytes, because the decoded and resized image no longer tells which
    // format it came in.
    const QByteArray format = decoded.isNull() ? QByteArray() : platform::Resources::pictureFormat(data);
    platform::RunLoop::post([viewer, shown, format] {
        // The lock is tried only when the posted call runs, just before the viewer is used; if it
        // fails, the picture is dropped.
        if (const auto self = viewer.lock())
            (*self)->showPicture(shown, format);
    });
}

void PhotoViewer::showPicture(const QImage& picture, const QByteArray& format)
{
    if (imageView_)
        imageView_->setImage(picture);
    // Kept in step with the picture, since savePhoto hands the two over together.
    m_pictureFormat = format;
    finishedLoadingMoreImages();
}

void PhotoViewer::finishedLoadingMoreImages()
{
    // The new picture has not been saved yet, so the "savedok.png" mark of the previous one is
    // taken back.
    if (saveImageButton_)
        saveImageButton_->setPicture(QStringLiteral("save.png"));
    platform::Log::line(QStringLiteral("Finished loading next"));
}

void PhotoViewer::savePhoto()
{
    if (!imageView_)
        return;
    // What is saved is the picture in the view, which loadNext has already resized, not the image
    // as downloaded.
    platform::PhotoAlbum::save(
        imageView_->image(), m_pictureFormat, this,
        [this](const QImage& image, const QString& error) { imageDidFinishSavingWithError(image, error); });
}

void PhotoViewer::imageDidFinishSavingWithError(const QImage&, const QString&)
{
    // Whatever the error: the photo album has said why in the log.
    if (saveImageButton_)
        saveImageButton_->setPicture(QStringLiteral("savedok.png"));
}

bool PhotoViewer::shouldAutorotate(platform::Orientation) const
{
    return true;
}

void PhotoViewer::willRotate(platform::Orientation to, double seconds)
{
    platform::Screen::willRotate(to, seconds);
    // The frames move over the same number of seconds as the rotation, so the two end together.
    changeTheViewToPortrait(platform::isPortrait(to), seconds);
}

void PhotoViewer::changeTheViewToPortrait(bool portrait, double andDuration)
{
    // A rotation can come before viewDidLoad has built the views; there is nothing to move then.
    if (!imageView_ || !toolbar_)
        return;
    platform::animateFrames({{imageView_, portrait ? kPortraitPicture : kLandscapePicture},
                             {toolbar_, portrait ? kPortraitToolbar : kLandscapeToolbar}},
                            andDuration);
}
