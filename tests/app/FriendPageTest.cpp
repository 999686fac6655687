// The friend page against the site double: the profile from two fetches, the rounded picture and
// where it comes from, the buttons and the chat button only for a person on line, a message
// written from the page, the keyboard move, the photos page, and the lists that open the page.
#include "app/SiteScreenTest.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "messaging/ChatWindow.h"
#include "messaging/OneFriendView.h"
#include "messaging/model/FriendMenuStructure.h"
#include "people/FirstTable.h"
#include "people/FriendsTable.h"
#include "pictures/ImageManipulation.h"
#include "pictures/UIImage+Resizing.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/TempDirectory.h"
#include "platform/ui/Alert.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Resources.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Unclipped.h"

#include <QJsonArray>

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

using Text = std::optional<QString>;

// The person most tests open, by the id the site double knows.
const QString kOleg = QStringLiteral("200001");
// The lines in the order the page shows them; the profile text is these joined with line breaks.
const QStringList kOlegProfile{"Имя: Олег Петров",         "Пол: мужской",
                               "День рождения: 3 марта",   "Город: Москва",
                               "Возраст: 29 лет",          "Семейное положение: не женат",
                               "Интересы: рыбалка, футбол"};

class FriendPage : public SiteScreenTest {
protected:
    // The base set-up comes first, then a signed-in session, without which the site's pages could
    // not be read. Shared objects are then put into a known state, because they outlive a single
    // test.
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        ASSERT_FALSE(signInAsDemo().isEmpty());
        // No card or notice read by an earlier test: messages have no write link yet.
        FriendMenuStructure::sharedInstance().setMWriteMessage(std::nullopt);
        // A known starting status, so that the photo tests can tell a change to 15 from no change
        // at all.
        Globals::sharedInstance().setGlobalCurrentStatus(3);
        StatusBar::shared().setOrientation(Orientation::Portrait);
    }

    void TearDown() override
    {
        // The orientation is shared by the whole process, and one test turns it; left turned, it
        // would alter the keyboard move in later tests.
        StatusBar::shared().setOrientation(Orientation::Portrait);
        SiteScreenTest::TearDown();
    }

    // A person as the friends list reads it from the site.
    Friends fromFriendsList(const QString& id)
    {
        // Lets the real list parse the site's page, so a test gets the same record that a tapped
        // row would hand to the page, fields left absent included.
        FriendsTable all;
        all.setVars(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends"));
        for (const Friends& f : all.displayedObjects())
            if (f.friendId() == id)
                return f;
        // A function that returns a value cannot use the stopping kind of failure, so it records
        // one and hands back an empty record; the test goes on from there.
        ADD_FAILURE() << "no friend " << id.toStdString();
        return Friends();
    }

    // The person's page pushed on a stack of its own, as a list pushes it.
    std::shared_ptr<OneFriendView> open(const Friends& person)
    {
        // The person and title are set before the page is shown, as its content depends on them.
        // The stack is kept in the fixture so that tests can see what the page pushes.
        auto page = std::make_shared<OneFriendView>();
        page->setMyFriend(person);
        page->setTitle(person.friendsName().value_or(QString()));
        stack = show(page);
        return page;
    }

    // Targets with their query, in the order they arrived. The host is the double's own label,
    // "site" or "images", not a network address.
    QStringList requestsOf(const QString& host, const QString& method = QStringLiteral("GET")) const
    {
        QStringList targets;
        for (const auto& r : site().requests())
            if (r.host == host && r.method == method)
                targets << r.target;
        return targets;
    }

    // Filled by open(); the photo tests look at its top screen.
    std::shared_ptr<NavigationStack> stack;
};

TEST_F(FriendPage, ShowsTheRoundedPictureTheProfileAndTheButtons)
{
    const Friends oleg = fromFriendsList(kOleg);
    // The friends list was just fetched to get the record; clearing here leaves the page's own
    // requests for the checks below.
    ASSERT_TRUE(site().clearRequests());
    auto page = open(oleg);

    // The order matters: the friend's main page is read first and the questionnaire after it.
    EXPECT_EQ(requestsOf("site"), QStringList({"/dk?st.cmd=friendMain&st.friendId=200001",
                                               "/dk?st.cmd=friendProfile&st.friendId=200001"}));
    EXPECT_EQ(requestsOf("images"), QStringList{"/avatar/200001.jpg"});
    EXPECT_EQ(page->profileArray(), kOlegProfile);

    TextView* profile = page->profileView();
    EXPECT_EQ(profile->geometry(), QRect(5, 5, 170, 300));
    EXPECT_EQ(profile->text(), kOlegProfile.join('\n'));
    EXPECT_FALSE(profile->isEditable());
    EXPECT_FALSE(profile->isScrollEnabled());
    EXPECT_EQ(profile->font(), Style::font("Helvetica", 15));
    // Limited to direct children, so that just the background laid into the text view itself is
    // found and not pictures deeper down.
    const auto behind = profile->findChildren<ImageView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(behind.size(), 1);
    EXPECT_EQ(behind.front()->pictureName(), "onefriendlabelbg.png");
    EXPECT_EQ(behind.front()->geometry(), QRect(0, 0, 170, 300));

    ImageView* picture = page->pictureView();
    EXPECT_EQ(picture->geometry(), QRect(180, 5, 120, 120));
    const QImage shown = picture->image();
    ASSERT_FALSE(shown.isNull());
    // Measured in points, since the image may hold more pixels than that on a dense display.
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(120, 120));
    // pixel() counts real pixels, which is why the far corner and the centre below are worked out
    // from width() and height() and not from 120.
    EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0) << "a rounded corner";
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() - 2, shown.height() - 2)), 0) << "a rounded corner";
    // An opaque centre shows that the corners are cut out and the picture is not simply
    // transparent.
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 255);

    EXPECT_EQ(page->writeButton()->geometry(), QRect(205, 130, 65, 65));
    EXPECT_EQ(page->writeButton()->currentPictureName(), "sendmessageicon.png");
    // The buttons are 65 high with a gap of 10: 130 + 65 + 10 is 205, and the chat button, when
    // there is one, follows at 280.
    EXPECT_EQ(page->photosButton()->geometry(), QRect(205, 205, 65, 65));
    EXPECT_EQ(page->photosButton()->currentPictureName(), "mainphotos.png");
    EXPECT_EQ(page->chatButton(), nullptr) << "the friends list does not say who is on line";
    EXPECT_EQ(page->adBanner()->geometry(), QRect(0, 370, 320, 48));
    EXPECT_EQ(page->adBanner()->publisherId(), Settings::publisherId());

    // The page read last is kept in the local store.
    const auto stored = PropertyList::read(*TempDirectory::path() + "friendprofile.txt");
    // Has to stop the test, as the stored value is dereferenced next.
    ASSERT_TRUE(stored);
    // The page is stored as raw markup: the link still has its "&amp;".
    EXPECT_TRUE(stored->value("htmlfriendprofile").contains("st.cmd=friendProfile&amp;st.friendId=200001"));
    saveShot("friend-page");
}

// A status as a list record may carry it, and whether the page then offers the chat. An absent
// status is a case of its own.
struct StatusCase {
    Text status;
    bool chat;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.status.value_or("<absent>").toStdString();
}

class ChatButton : public FriendPage, public testing::WithParamInterface<StatusCase> {};

// The button and the chat window go together: a page has both or neither.
TEST_P(ChatButton, OnlyForAPersonOnLine)
{
    Friends person = fromFriendsList(kOleg);
    // The friends list leaves the status out, so the record is given one here before the page is
    // opened.
    person.setFriendsStatus(GetParam().status);
    auto page = open(person);
    EXPECT_EQ(page->chatButton() != nullptr, GetParam().chat);
    EXPECT_EQ(page->mChatWindow() != nullptr, GetParam().chat);
    if (GetParam().chat) {
        EXPECT_EQ(page->chatButton()->geometry(), QRect(205, 280, 65, 65));
        EXPECT_EQ(page->chatButton()->currentPictureName(), "chatwithuser.png");
    }
}

// Upper and lower case count the same, and anything other than "online", an unknown mark or no
// status included, gives no chat.
INSTANTIATE_TEST_SUITE_P(Statuses, ChatButton,
                         testing::Values(StatusCase{"online", true}, StatusCase{"ONLINE", true},
                                         StatusCase{"offline", false}, StatusCase{"?", false},
                                         StatusCase{std::nullopt, false}));

// One picture path from a record, the shipped picture it should lead to, and whether it costs a
// request to the image host.
struct PictureCase {
    const char* what;
    QString imageFilePath; // with @ for the image host's address
    const char* shipped;   // the shipped picture shown, or null for none
    bool fetched;          // whether the image host is asked
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.what;
}

class PictureSource : public FriendPage, public testing::WithParamInterface<PictureCase> {};

// Separates the two questions a path raises: whether the image host is asked, and what is shown. A
// missing picture on the host is asked for and shows nothing; a default picture's path shows the
// shipped one without asking.
TEST_P(PictureSource, IsAShippedDefaultOrTheOneAtTheAddress)
{
    Friends person = fromFriendsList(kOleg);
    // The host's address is known only at run time, so the table holds a mark for it. The path is
    // copied first because replace() changes the string in place and the parameter is constant.
    person.setImageFilePath(QString(GetParam().imageFilePath).replace('@', site().imageHostUrl()));
    ASSERT_TRUE(site().clearRequests());
    auto page = open(person);
    EXPECT_EQ(!requestsOf("images").isEmpty(), GetParam().fetched);
    const QImage shown = page->pictureView()->image();
    // Covers both an address with nothing behind it and an empty path: the picture view then has
    // no image.
    if (!GetParam().shipped) {
        EXPECT_TRUE(shown.isNull());
        return;
    }
    // Builds the expected picture through the same two steps, scaled and cropped to 120 by 120 and
    // then rounded by 20, so the images can be compared as a whole.
    const QImage expected = ImageManipulation::makeRoundCornerImage(
        Resizing::imageByScalingAndCroppingForSize(QSizeF(120, 120),
                                                   Resources::image(QString::fromLatin1(GetParam().shipped))),
        20, 20);
    EXPECT_EQ(shown, expected);
}

// The "both markers" row fixes the precedence: when a path contains both, the male default wins.
INSTANTIATE_TEST_SUITE_P(
    Records, PictureSource,
    testing::Values(PictureCase{"the site's female default", "@/res/stub/il_she_128.png", "profile_she.png",
                                false},
                    PictureCase{"the male default", "@/res/stub/il_he_128.png", "profile_he.png", false},
                    PictureCase{"both markers", "/il_she/il_he.png", "profile_he.png", false},
                    // The on-line list marks its rows with a shipped picture's name: no address.
                    PictureCase{"a shipped picture's name", "hatgreen.png", "hatgreen.png", false},
                    PictureCase{"nothing on the image host", "@/nothing.jpg", nullptr, true},
                    PictureCase{"no picture at all", "", nullptr, false}));

// The second fetch depends on the first. When the friend's main page fails, the profile stays
// absent, not an empty list, and no write link is recorded.
TEST_F(FriendPage, AFailedFriendPageLeavesTheProfileEmptyAndFetchesNoQuestionnaire)
{
    const Friends oleg = fromFriendsList(kOleg);
    testsupport::SiteFault drop;
    drop.kind = "drop";
    // Names just the command; the target actually requested goes on with the friend's id.
    drop.path = "/dk?st.cmd=friendMain";
    ASSERT_TRUE(site().injectFault(drop));
    ASSERT_TRUE(site().clearRequests());
    auto page = open(oleg);
    EXPECT_EQ(page->profileArray(), std::nullopt);
    EXPECT_TRUE(page->profileView()->text().isEmpty());
    // The client may try a dropped connection once more; the questionnaire is never asked for.
    for (const QString& target : requestsOf("site"))
        EXPECT_EQ(target, "/dk?st.cmd=friendMain&st.friendId=200001");
    EXPECT_EQ(FriendMenuStructure::sharedInstance().mWriteMessage(), std::nullopt);
    // Removes what is left of the fault, so that it cannot meet a request from a later test.
    site().clearFaults();
}

TEST_F(FriendPage, AMessageWrittenOnThePageReachesTheFriendAboveTheKeyboard)
{
    auto page = open(fromFriendsList(kOleg));
    QWidget* view = page->view();
    // Remembered before the keyboard appears, to check both the move up and the return to the same
    // place.
    const QRect home = view->geometry();
    touches::tap(window.get(), QRectF(visibleFrame(page->writeButton(), window.get())).center());
    settle();

    // The field is made by the tap, so it is found through the focus it takes.
    auto* field = qobject_cast<TextField*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(logicalParent(field), view);
    // The page's view starts at 64 and the field lies 400 down in it; the move takes 240 off,
    // which puts its top at 224.
    EXPECT_EQ(visibleFrame(field, window.get()), QRect(10, 64 + 400 - 240, 300, 30));
    EXPECT_EQ(field->returnKey(), TextField::ReturnKey::Send);
    EXPECT_EQ(field->borderStyle(), TextField::BorderStyle::RoundedRect);
    EXPECT_EQ(page->animatedDistance(), 240);
    EXPECT_EQ(view->geometry(), home.translated(0, -240));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // With a top of 224 and a height of 30 the field's bottom() is 253, as QRect counts the last
    // row inside the rectangle.
    EXPECT_LE(visibleFrame(field, window.get()).bottom(), Keyboard::shared().frame().top())
        << "not under the keyboard";
    saveShot("friend-page-writing");

    ASSERT_TRUE(site().clearRequests());
    field->setText(QStringLiteral("Привет, Олег! Как рыбалка?"));
    pressReturn(field);
    settle();
    // Gives work already posted to the run loop a turn before the field is looked for.
    platform::RunLoop::runFor(0);
    EXPECT_EQ(view->geometry(), home);
    EXPECT_TRUE(window->findChildren<TextField*>().isEmpty()) << "the field went away";

    const auto posts = site().requests();
    // Sending is a single request; the page is not fetched again afterwards.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].path, "/dk");
    // The command travels in the address, while the text and the friend's id travel in the form
    // body.
    EXPECT_EQ(posts[0].queryValue("st.cmd"), "friendMsgWrite");
    EXPECT_EQ(posts[0].formValue("fr_msg"), "Привет, Олег! Как рыбалка?");
    EXPECT_EQ(posts[0].formValue("st_friendId"), kOleg);
    bool stored = false;
    // Looks into the site's own state as well, because a well-formed request alone does not show
    // that the message was accepted.
    for (const QJsonValue& d : site().state()["dialogs"].toArray()) {
        const QJsonObject message = d.toObject();
        stored = stored || (message["to"].toString() == kOleg &&
                            message["text"].toString() == QStringLiteral("Привет, Олег! Как рыбалка?"));
    }
    EXPECT_TRUE(stored) << "the site keeps the message";
}

// A write link that is already there wins over what the opened page would bring.
TEST_F(FriendPage, TheWriteLinkOfACardReadBeforeIsKept)
{
    // The link names a different person from the one opened, so an overwritten link could not pass
    // for the old one.
    const QString card = QStringLiteral("/dk?st.cmd=friendMsgWrite&amp;st_friendId=200002&amp;tkn=1");
    FriendMenuStructure::sharedInstance().setMWriteMessage(card);
    open(fromFriendsList(kOleg));
    EXPECT_EQ(FriendMenuStructure::sharedInstance().mWriteMessage(), card);
}

// Return on an empty field ends the editing just as a sent message does, but shows an alert and
// makes no request.
TEST_F(FriendPage, AnEmptyMessageIsNotSentAndItsFieldGoesAllTheSame)
{
    auto page = open(fromFriendsList(kOleg));
    page->sendnewmessage();
    settle();
    auto* field = qobject_cast<TextField*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    // Cleared after the page has loaded, so an empty log at the end speaks for the Return key
    // alone.
    ASSERT_TRUE(site().clearRequests());
    pressReturn(field);
    settle();
    platform::RunLoop::runFor(0);
    Alert* alert = screentest::shownAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Ошибка");
    EXPECT_EQ(alert->message(), "А кто писать то будет, а?!");
    alert->dismiss(0);
    EXPECT_TRUE(window->findChildren<TextField*>().isEmpty());
    EXPECT_TRUE(site().requests().isEmpty());
}

TEST_F(FriendPage, TheKeyboardMoveIsTheLandscapeHeightOutOfPortrait)
{
    auto page = open(fromFriendsList(kOleg));
    // Turned once the page is up and before the field appears: the distance is chosen when editing
    // starts, 162 here against 240 in portrait.
    StatusBar::shared().setOrientation(Orientation::LandscapeLeft);
    page->sendnewmessage();
    settle();
    EXPECT_EQ(page->animatedDistance(), 162);
    // Ends the editing before the page is taken down.
    QApplication::focusWidget()->clearFocus();
    settle();
}

// Opening the album sets status 15, records the friend's name and makes one request to the site;
// the album screen then reads its pictures on its own thread.
TEST_F(FriendPage, PhotosPushTheFriendsAlbumTitledWithTheName)
{
    auto page = open(fromFriendsList(kOleg));
    ASSERT_TRUE(site().clearRequests());
    page->loadphotos();
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 15);
    EXPECT_EQ(FriendMenuStructure::sharedInstance().mFriendName(), "Олег Петров");
    EXPECT_EQ(requestsOf("site"), QStringList{"/dk?st.cmd=friendPhotos&st.friendId=200001"});
    auto* album = qobject_cast<UIScrollViewPhotoView*>(stack->topScreen());
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->title(), "Олег Петров");
    // The friend's first photo, read from the page on the album's thread.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return album->m_insertedImages() == 1; }, 10000));
    // Compares just the end of the address, since the host part differs from run to run.
    EXPECT_TRUE(album->arrayOfImageUrls().first().endsWith("/photo/511.jpg"))
        << album->arrayOfImageUrls().first().toStdString();
}

// The page is fetched before anything is changed, so a failure leaves the screen, the stack and
// status 3 as they were and is reported through the navigator.
TEST_F(FriendPage, APhotosPageThatDoesNotComeLeavesThePageAndTheStatus)
{
    auto page = open(fromFriendsList(kOleg));
    testsupport::SiteFault down;
    down.kind = "status500";
    down.path = "/dk?st.cmd=friendPhotos";
    ASSERT_TRUE(site().injectFault(down));
    // Kept to compare by difference, so the check does not depend on the counter starting at zero.
    const int failures = navigator->fetchFailures;
    page->loadphotos();
    settle();
    EXPECT_EQ(navigator->fetchFailures, failures + 1) << "the user is told";
    EXPECT_EQ(stack->topScreen(), page.get()) << "no album";
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 3);
    site().clearFaults();
}

// Runs the same tap on both lists through their common base class. The second row is used, so a
// page opened for the first person regardless of the row would be noticed.
TEST_F(FriendPage, EveryListRowOpensThePageOfItsPerson)
{
    auto all = std::make_shared<FriendsTable>();
    all->setVars(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends"));
    auto online = std::make_shared<FirstTable>();
    // The on-line list is read from the main page, not from the friends page.
    online->setVars(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userMain"));
    for (const std::shared_ptr<PeopleTable>& list :
         {std::static_pointer_cast<PeopleTable>(all), std::static_pointer_cast<PeopleTable>(online)}) {
        SCOPED_TRACE(list->title().toStdString());
        auto listStack = show(list);
        TableView* table = list->tableView();
        // Copied before the tap, to be compared with the record the page was given.
        const Friends second = list->displayedObjects().at(1);
        // The row's rectangle is in the table's coordinates and the tap needs the window's, hence
        // the mapping.
        touches::tap(window.get(), QRectF(QRect(table->mapTo(window.get(), table->rectForRow(1).topLeft()),
                                                table->rectForRow(1).size()))
                                       .center());
        settle();
        ASSERT_EQ(listStack->count(), 2);
        auto* page = qobject_cast<OneFriendView*>(listStack->topScreen());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), second.friendsName());
        EXPECT_EQ(page->myFriend(), second);
        // The on-line list's rows are people on line: their page offers the chat.
        EXPECT_EQ(page->chatButton() != nullptr, list == online);
        // Popped without animation, and the stack's view is then hidden, so that the first list
        // does not lie in the way of taps meant for the second.
        listStack->pop(false);
        settle();
        listStack->view()->hide();
    }
}

} // namespace
