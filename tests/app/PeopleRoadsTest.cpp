// The controller's roads to and from the native people lists: the guests and the ratings on the
// stack on display, the user's own photos under status 13 in the photo album, and signing out.
#include "app/LaunchedAppTest.h"

#include "core/model/DataHandler.h"
#include "home/NewMainView.h"
#include "messaging/MessagesTable.h"
#include "messaging/model/FriendMenuStructure.h"
#include "people/FirstTable.h"
#include "people/FriendsTable.h"
#include "people/GuestsTable.h"
#include "people/MarksTable.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/ui/TableView.h"

using apptest::LaunchedAppTest;

namespace {

using Text = std::optional<QString>;

// The tests call launch() themselves instead of a SetUp doing it, because one needs the app before
// any sign-in and another must store login details before the app starts.
class PeopleRoads : public LaunchedAppTest {
protected:
    // Launched and signed in as the demo user: the home screen on the main stack.
    void signedIn()
    {
        // The sign-in needs a running app, and both finish on the run loop, so the helper waits
        // for the stack before going on.
        launch();
        signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
        // The stack holds one screen while nobody is signed in, so a count of two means that the
        // home screen has been pushed.
        ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
        settle();
        // Drops the requests of the launch and the sign-in, so that a test reads only those it
        // causes itself.
        ASSERT_TRUE(screentest::site().clearRequests());
    }
};

TEST_F(PeopleRoads, GuestsAndRatingsGoOnTheStackOnDisplayAndOpenNothingBeforeTheFirstMainPage)
{
    // Launched but not signed in: both calls must pass without a request and without pushing a
    // screen.
    launch();
    app->loadguests();
    app->loadmarks();
    settle();
    EXPECT_TRUE(siteTargets("GET").isEmpty()) << "no section paths yet";
    EXPECT_EQ(mainStack().count(), 1);

    // The same steps as signedIn() without its launch(), since the app is already running here.
    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    settle();
    ASSERT_TRUE(screentest::site().clearRequests());
    // Taken before the call and compared after it: showing the guests must leave the status as it
    // was.
    const int status = Globals::sharedInstance().globalCurrentStatus();
    app->loadguests();
    settle();
    auto* guests = qobject_cast<GuestsTable*>(displayed());
    ASSERT_NE(guests, nullptr);
    EXPECT_EQ(guests->navigationStack(), &mainStack());
    EXPECT_EQ(guests->displayedObjects().size(), 4);
    // The log was emptied just before, so comparing the whole list also proves that the page was
    // asked for once.
    EXPECT_EQ(siteTargets("GET"), QStringList{"/dk?st.cmd=userGuests"});
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), status) << "no status of the dispatch";

    // On the friends list in the main stack's place, they go on the friends list's stack.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::FriendsChosen);
    // The page is fetched synchronously and handed straight to the controller. The status goes in
    // first, so that the result is taken as the friends list.
    app->gotResult(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends"));
    settle();
    app->loadmarks();
    settle();
    auto* marks = qobject_cast<MarksTable*>(displayed());
    ASSERT_NE(marks, nullptr);
    // The same kind of call that used the main stack above must now use the friends list's own
    // stack, as that is the one on display.
    EXPECT_EQ(marks->navigationStack(), app->friendsViewController().get());
    // The rows may come in after the screen is up, so the count is polled instead of read once.
    EXPECT_TRUE(platform::RunLoop::runUntil([&] { return marks->tableView()->numberOfRows() == 4; }, 20000));
}

TEST_F(PeopleRoads, TheOwnPhotosAreStatus13AndGoToThePhotoAlbumInTheMainStacksPlace)
{
    signedIn();
    app->mytableView()->loadphotos();
    settle();
    // Only the first request is compared, as the picture's own download may follow it. With no
    // request at all, value(0) yields an empty string and the check fails without reading past the
    // end.
    EXPECT_EQ(siteTargets("GET").value(0), QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::OwnAlbumChosen);
    auto* album = qobject_cast<UIScrollViewPhotoView*>(displayed());
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(mainStack().replacement(), album->navigationStack()) << "in the main stack's place";
    // The picture arrives after the page, so the counter is awaited before the URLs are read. The
    // size check then guards the index below.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return album->m_insertedImages() == 1; }, 10000));
    ASSERT_EQ(album->arrayOfImageUrls().size(), 1);
    EXPECT_TRUE(album->arrayOfImageUrls()[0].endsWith("/photo/501.jpg"));
}

TEST_F(PeopleRoads, SigningOutForgetsTheSessionAndKeepsWhatTheUserSet)
{
    // Details and flag are set before the launch, so that signing out has something of the user's
    // to keep.
    DataHandler::sharedInstance().saveLoginData(screentest::site().demoLogin(),
                                                screentest::site().demoPassword());
    Globals& globals = Globals::sharedInstance();
    globals.setM_bSaveLoginDetails(true);
    signedIn();
    globals.setM_nKeepAliveTimer(7);
    // This link and the one below get a value here, so that finding them empty after signing out
    // shows that they were cleared.
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    globals.setGlobalGotoMainHtml(QStringLiteral("/dk?st.cmd=userMain&eds.action=button_close"));
    // The friends list on display with a friend page pushed on it.
    globals.setGlobalCurrentStatus(Globals::Status::FriendsChosen);
    app->gotResult(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends"));
    settle();
    // Selecting the first row pushes the friend's page, giving the friends stack a second screen
    // that signing out has to remove.
    app->myfriendsTable()->didSelectRow(*app->myfriendsTable()->tableView(), 0);
    settle();
    // These are preconditions: a stack already at one screen or a store without cookies would let
    // the checks after signing out pass with nothing done.
    ASSERT_EQ(app->friendsViewController()->count(), 2);
    ASSERT_FALSE(platform::CookieStore::allCookies().isEmpty());
    QString oldVisitor, oldSession;
    // The values are copied out now because signing out empties the store, and the next sign-in is
    // compared with them.
    for (const platform::Cookie& c : platform::CookieStore::allCookies()) {
        if (c.name == "visitor")
            oldVisitor = QString::fromLatin1(c.value);
        if (c.name == "session")
            oldSession = QString::fromLatin1(c.value);
    }
    ASSERT_FALSE(oldVisitor.isEmpty());

    // From here on everything tied to the session must be gone, while the timer, the save flag and
    // the stored login must still be there.
    app->sitelogout();
    settle();
    EXPECT_EQ(globals.globalCurrentStatus(), Globals::Status::LoginScreen);
    EXPECT_EQ(displayed(), static_cast<platform::Screen*>(&login()));
    EXPECT_TRUE(platform::CookieStore::allCookies().isEmpty());
    EXPECT_EQ(mainStack().count(), 1) << "no home screen of the last user is left";
    EXPECT_EQ(app->friendsViewController()->count(), 1);
    EXPECT_TRUE(app->myfriendsTable()->displayedObjects().isEmpty());
    EXPECT_TRUE(app->mytableView()->displayedObjects().isEmpty());
    EXPECT_TRUE(app->mymsgsTable()->myMessages().isEmpty());
    // Each row pairs a getter with its name, because all failures are reported from the same line
    // and only the name tells them apart. A further link that signing out must clear needs a row
    // here.
    for (const auto& [get, name] : std::initializer_list<std::pair<Text (Globals::*)() const, const char*>>{
             {&Globals::globalGotoMainHtml, "globalGotoMainHtml"},
             {&Globals::friendsLink, "friendsLink"},
             {&Globals::messagesLink, "messagesLink"},
             {&Globals::photosLink, "photosLink"},
             {&Globals::visitorsLink, "visitorsLink"},
             {&Globals::markLink, "markLink"},
             {&Globals::onlineFriendsLink, "onlineFriendsLink"}})
        EXPECT_EQ((globals.*get)(), std::nullopt) << name;
    EXPECT_EQ(FriendMenuStructure::sharedInstance().mWriteMessage(), std::nullopt);
    EXPECT_EQ(globals.m_nKeepAliveTimer(), 7);
    EXPECT_TRUE(globals.m_bSaveLoginDetails());
    EXPECT_EQ(DataHandler::sharedInstance().readLoginData(),
              QStringList({screentest::site().demoLogin(), screentest::site().demoPassword()}));
    EXPECT_TRUE(siteTargets("GET").filter("logoff").isEmpty()) << "the site is asked for nothing";

    // The next sign-in starts with fresh first cookies: the bootstrap, from the site itself as
    // every one after the process's first, carries no cookie and brings a new visitor cookie.
    ASSERT_TRUE(screentest::site().clearRequests());
    // No second launch(): the process stays the same, which is what makes this bootstrap a later
    // one and not the first.
    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    const auto requests = screentest::site().requests();
    // The first two requests are read by position, the bootstrap and then the login form. More may
    // follow for the home page, hence at least two.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].host, "site");
    EXPECT_EQ(requests[0].target, "/");
    EXPECT_TRUE(requests[0].cookies.isEmpty());
    EXPECT_EQ(requests[1].method, "POST");
    // The POST is the first request able to send back the cookie that the bootstrap brought, so
    // the new visitor value is read from it.
    EXPECT_TRUE(requests[1].cookies.contains("visitor"));
    EXPECT_NE(requests[1].cookies.value("visitor"), oldVisitor);
    EXPECT_NE(requests[1].cookies.value("session"), oldSession);
}

} // namespace
