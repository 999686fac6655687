#include "messaging/OneFriendView.h"

#include "core/AlertPrompt.h"
#include "core/model/DataHandler.h"
#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "home/HubStrip.h"
#include "home/MyAdMobDelegate.h"
#include "messaging/ChatWindow.h"
#include "messaging/model/FriendMenuStructure.h"
#include "pictures/ImageManipulation.h"
#include "pictures/UIImage+Resizing.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/net/Download.h"
#include "platform/ui/AdBanner.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Resources.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Unclipped.h"

using platform::TextField;

namespace {

// The three buttons step down by 75 points, so 65-point buttons keep gaps of 10: the first ends at
// 195 and the next starts at 205. The last ends at 345, above the banner at 370.
const QRect kWriteFrame(205, 130, 65, 65);
const QRect kPhotosFrame(205, 205, 65, 65);
const QRect kChatFrame(205, 280, 65, 65);
const QRect kPictureFrame(180, 5, 120, 120);
const QRect kProfileFrame(5, 5, 170, 300);
const QRect kBannerFrame(0, 370, 320, 48);
constexpr int kCornerRadius = 20;
// The message field's keyboard move: more than the panel's own 216 points in portrait.
constexpr int kPortraitKeyboard = 240;
constexpr int kLandscapeKeyboard = 162;

} // namespace

OneFriendView::OneFriendView() = default;

OneFriendView::~OneFriendView()
{
    // Fields still open when the page goes are deleted here. The delegate is cleared first so that
    // a field losing focus while it dies cannot call into a half-destroyed page. A field already
    // destroyed elsewhere reads as null and is skipped.
    for (const QPointer<TextField>& field : m_messageFields)
        if (field) {
            field->setDelegate(nullptr);
            delete field.data();
        }
}

void OneFriendView::viewDidLoad()
{
    mParser = &Parser::sharedInstance();
    getFriendProfile();

    QWidget* v = view();
    platform::Style::setScreenBackground(*v);

    m_writeButton =
        pictureButton(QStringLiteral("sendmessageicon.png"), kWriteFrame, &OneFriendView::sendnewmessage);
    m_photosButton =
        pictureButton(QStringLiteral("mainphotos.png"), kPhotosFrame, &OneFriendView::loadphotos);
    if (myFriend_.friendsStatus().value_or(QString()).compare(QLatin1String("online"), Qt::CaseInsensitive) ==
        0) {
        m_chatButton =
            pictureButton(QStringLiteral("chatwithuser.png"), kChatFrame, &OneFriendView::loadchatwindow);
        mChatWindow_ = std::make_shared<ChatWindow>();
    }

    m_adBanner = new platform::AdBanner(std::make_unique<MyAdMobDelegate>(), v);
    m_adBanner->setGeometry(kBannerFrame);
    // No ad comes: the banner's place shows our own strip.
    m_hubStrip = new HubStrip(v, kBannerFrame);

    m_pictureView = new platform::ImageView(v);
    m_pictureView->setGeometry(kPictureFrame);
    m_pictureView->setImage(ImageManipulation::makeRoundCornerImage(
        Resizing::imageByScalingAndCroppingForSize(kPictureFrame.size(), friendPicture()), kCornerRadius,
        kCornerRadius));

    m_profileView = new platform::TextView(v);
    m_profileView->setGeometry(kProfileFrame);
    m_profileView->setText(profileArray_.value_or(QStringList()).join(QLatin1Char('\n')));
    m_profileView->setScrollEnabled(false);
    m_profileView->setTextAlignment(Qt::AlignLeft);
    m_profileView->setEditable(false);
    m_profileView->setFont(QStringLiteral("Helvetica"), 15);
    auto* background = new platform::ImageView(QStringLiteral("onefriendlabelbg.png"), m_profileView);
    background->setGeometry(QRect(QPoint(0, 0), kProfileFrame.size()));
    background->lower();
}

platform::Button* OneFriendView::pictureButton(const QString& picture, const QRect& frame,
                                               void (OneFriendView::*action)())
{
    auto* button = new platform::Button(platform::Button::Type::Custom, view());
    button->setGeometry(frame);
    button->setPicture(picture);
    // The handler keeps a plain pointer to this page and calls the chosen member on it.
    button->onTouchUpInside([this, action] { (this->*action)(); });
    return button;
}

void OneFriendView::getFriendProfile()
{
    const QString page =
        WapConnector::sharedInstance().getSyncData(QStringLiteral("/dk?st.cmd=friendMain&amp;st.friendId=%1")
                                                       .arg(myFriend_.friendId().value_or(QString())));
    // The page goes to the store even when it is empty, but an empty one leaves profileArray_ and
    // the write link as they were.
    DataHandler::sharedInstance().writeFriendProfile(page);
    if (page.isEmpty())
        return;
    profileArray_ = mParser->parseFriendProfile(page);

    // Messages are posted through the write link of the last friend menu card or notice read.
    // Before any was read (a sign-in without a notice) there is none, and a message would go to
    // the site's front page and be lost: the person's own write link stands in.
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
    if (!menu.mWriteMessage())
        menu.setMWriteMessage(mParser->writeMessageLink(page));
}

QImage OneFriendView::friendPicture() const
{
    const QString source = myFriend_.imageFilePath().value_or(QString());
    // The site's default pictures of a male and a female profile.
    if (source.contains(QLatin1String("il_he")))
        return platform::Resources::image(QStringLiteral("profile_he.png"));
    if (source.contains(QLatin1String("il_she")))
        return platform::Resources::image(QStringLiteral("profile_she.png"));
    // A list may have put one of its shipped pictures in the person's place (the on-line list's
    // "hatgreen.png"): its name is no address, and the picture itself stands for the person.
    if (platform::Resources::has(source))
        return platform::Resources::image(source);
    const std::optional<QByteArray> data = platform::Download::data(source);
    return data ? platform::Resources::decodePicture(*data) : QImage();
}

void OneFriendView::sendnewmessage()
{
    // Each press makes a new field and the list keeps track of it for the destructor. The delegate
    // is set before the field takes focus, since the start of editing is what moves the view up.
    auto* field = new TextField;
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setReturnKey(TextField::ReturnKey::Send);
    field->setDelegate(this);
    // Its lower edge lies past the view's: shown whole all the same.
    platform::showUnclipped(field, view(), QRect(10, 400, view()->width() - 20, 30));
    m_messageFields.append(field);
    field->becomeFirstResponder();
}

void OneFriendView::textFieldDidBeginEditing(TextField* field)
{
    const int keyboard = platform::isPortrait(platform::StatusBar::shared().orientation())
                             ? kPortraitKeyboard
                             : kLandscapeKeyboard;
    // The distance is remembered so that the end of editing moves the view back by the same
    // amount, even if the device was turned in between.
    animatedDistance_ = platform::KeyboardShift::distance(field, view(), keyboard);
    m_keyboardShift.move(view(), -animatedDistance_);
}

void OneFriendView::textFieldDidEndEditing(TextField*)
{
    m_keyboardShift.move(view(), animatedDistance_);
}

bool OneFriendView::textFieldShouldReturn(TextField* field)
{
    // Focus is given up while the delegate is still set, so that textFieldDidEndEditing can lower
    // the view again.
    field->resignFirstResponder();
    // Only a text of no characters is refused; spaces alone are posted. The field goes in both
    // cases, so after the alert the user presses the write button again for a new one.
    if (!field->text().isEmpty())
        WapConnector::sharedInstance().postMessage(field->text(), myFriend_.friendId().value_or(QString()));
    else
        (new AlertPrompt(QStringLiteral("Ошибка"), QStringLiteral("А кто писать то будет, а?!")))->show();
    // The field is inside its own key press: it goes once that has returned.
    m_messageFields.removeAll(field);
    // From here until the deferred deletion the field must not call this page, and the destructor
    // no longer finds it in the list.
    field->setDelegate(nullptr);
    field->hide();
    field->deleteLater();
    return true;
}

void OneFriendView::loadphotos()
{
    FriendMenuStructure::sharedInstance().setMFriendName(title());
    const QString path = QStringLiteral("/dk?st.cmd=friendPhotos&amp;st.friendId=%1")
                             .arg(myFriend_.friendId().value_or(QString()));
    Globals& globals = Globals::sharedInstance();
    const int before = globals.globalCurrentStatus();
    globals.setGlobalCurrentStatus(Globals::Status::FriendAlbumChosen);
    const std::optional<QString> page = WapConnector::sharedInstance().getSyncPage(path);
    if (!page) {
        // The user has been told; the page stays, and so does the status.
        globals.setGlobalCurrentStatus(before);
        return;
    }
    auto album = std::make_shared<UIScrollViewPhotoView>();
    album->setVars(*page);
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(album, true);
}

void OneFriendView::loadchatwindow()
{
    // Null unless the person was on line when the view was built.
    if (!mChatWindow_)
        return;
    // The id and the record are handed over before each push, so the window has them by the time
    // it is shown.
    mChatWindow_->setMChatbuddyId(myFriend_.friendId().value_or(QString()));
    mChatWindow_->setChatFriendStruct(myFriend_);
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(mChatWindow_, true);
}
