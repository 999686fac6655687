// The tile main menu against the site double: its tiles and their sections, and the new-message
// check: what a notice found by a tick does (the tile, the dismiss path, the sound, the waiting
// list, the section opened again), what a page without one leaves alone, and the timer.
#include "app/SiteScreenTest.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "home/MainMenuView.h"
#include "home/MyWebView.h"
#include "people/FirstTable.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SystemSound.h"
#include "settings/FlipView.h"

#include <QJsonArray>

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

// The target as the site double records it. Tests compare it as whole text with the recorded
// requests and also use it as the path of a fault, so it carries no host.
const QString kMainPage = QStringLiteral("/dk?st.cmd=userMain");

// SetUp signs in but makes no menu: a test calls showMenu() once its globals are in place, or
// builds the menu itself when something must happen before the view exists.
class MainMenu : public SiteScreenTest {
protected:
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        FirstTable online;
        online.setVars(signInAsDemo());
        // Set after the sign-in's page has been handled, so that a test starts from MainPage
        // whatever the two lines above left in the singleton.
        Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::MainPage);
        // The period lives in a singleton that outlasts the test. TearDown puts this value back,
        // since the timer test changes it several times.
        period = Globals::sharedInstance().m_nKeepAliveTimer();
        // Comes last, so that the log is empty when the test body starts and siteTargets() can be
        // compared with exact lists, such as a single kMainPage after one tick.
        ASSERT_TRUE(site().clearRequests());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp or the body has failed early, so menu may still
        // be null here. The check is stopped first, before the length of a minute and the period
        // change under a running timer.
        if (menu)
            menu->stopChecking();
        // A minute's length is a setting of the whole process. Left at the timer test's 100 ms, it
        // would make the timers of later tests run 600 times too fast.
        RunLoop::setMinuteForTesting(60000);
        Globals::sharedInstance().setM_nKeepAliveTimer(period);
        SiteScreenTest::TearDown();
    }

    // The menu becomes the one screen of its stack, so a section pushed over it makes
    // stack->count() 2. Showing it also sets the status to SettingsShown, so a test that needs
    // another status has to set it after this call.
    void showMenu()
    {
        menu = std::make_shared<MainMenuView>();
        stack = show(menu);
    }

    // Tiles are told from the view's other children by their size of 65 by 65, and nested buttons
    // are not looked at. The list keeps the order of children(), which tests rely on when they
    // take found[0] as the messages tile.
    QList<Button*> tiles() const
    {
        QList<Button*> found;
        for (QObject* child : menu->view()->children())
            if (auto* button = qobject_cast<Button*>(child); button && button->size() == QSize(65, 65))
                found << button;
        return found;
    }

    // Held by the fixture too, so the menu is still alive when TearDown stops its check, whatever
    // has become of the stack.
    std::shared_ptr<MainMenuView> menu;
    std::shared_ptr<NavigationStack> stack;
    int period = 0;
};

TEST_F(MainMenu, BuildsTenTilesTheTitleAndTheBannerUnderTheStrip)
{
    // Set just before the menu is shown, so the SettingsShown read below must come from showing
    // it.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::MainPage);
    showMenu();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    EXPECT_EQ(menu->title(), QStringLiteral("Меню"));
    EXPECT_TRUE(menu->hidesBackButton());
    EXPECT_EQ(menu->adBanner()->geometry(), QRect(0, 370, 320, 48));
    // The strip has the same frame as the banner and so covers it. The last tile ends at 270 + 65
    // = 335, which leaves 35 points above them.
    EXPECT_EQ(menu->hubStrip()->geometry(), QRect(0, 370, 320, 48));

    // In the order of tiles(), three to a row: index n stands in column n % 3 and row n / 3, with
    // rows 80 apart. Index 5, for example, is column 2 of row 1, at (235, 110).
    const QList<std::pair<QPoint, QString>> expected{{{20, 30}, "mainmenumsgsscr.png"},
                                                     {{130, 30}, "mainscrfriends.png"},
                                                     {{235, 30}, "mainphotos.png"},
                                                     {{20, 110}, "mainsettings.png"},
                                                     {{130, 110}, "mainscrfriendsonline.png"},
                                                     {{235, 110}, "mainscrgotoweb.png"},
                                                     {{20, 190}, "mainscrmarks.png"},
                                                     {{130, 190}, "mainscrguests.png"},
                                                     {{235, 190}, "mainscrgroups.png"},
                                                     {{20, 270}, "Searchpeople.png"}};
    const QList<Button*> found = tiles();
    // Fatal on a mismatch, because the loop below uses the index of one list to read the other.
    ASSERT_EQ(found.size(), expected.size());
    for (int i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i]->pos(), expected[i].first) << expected[i].second.toStdString();
        EXPECT_EQ(found[i]->currentPictureName(), expected[i].second);
    }
    // The accessors must give the very buttons on the view, since other tests read the new-message
    // mark through messageButton().
    EXPECT_EQ(menu->messageButton(), found[0]);
    EXPECT_EQ(menu->friendsbutton(), found[1]);
    EXPECT_EQ(menu->myFotosButton(), found[2]);
    // The banner first, every tile above it.
    const QObjectList children = menu->view()->children();
    // Qt paints sibling widgets in the order of this list, so a lower index means further below.
    EXPECT_LT(children.indexOf(menu->adBanner()), children.indexOf(found[0]));
    saveShot("tile-menu");
}

TEST_F(MainMenu, AMessageHandedOverBeforeTheViewIsBuiltMarksTheMessagesTileFromTheStart)
{
    // showMenu() would build the view at once, so the two steps are done by hand with the message
    // handed over in between.
    menu = std::make_shared<MainMenuView>();
    MyMessage message;
    message.setMsgfrom(QStringLiteral("Олег Петров"));
    // No tile exists yet to take the new picture. The menu has to keep the message and apply it
    // when the view is built.
    menu->setNewmessage(message);
    stack = show(menu);
    EXPECT_EQ(menu->messageButton()->currentPictureName(), "mainmenumsgsscr1.png");
}

struct TileCase {
    const char* name;
    // The test calls this on the menu directly, without a tap on the tile.
    void (MainMenuView::*operation)();
    std::optional<QString> title; // absent: no title and no "Назад"
    int status;                   // the status left behind; -1: unchanged
    QString address;              // after the site's address
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the type. Without it a failure would print the case as raw bytes.
void PrintTo(const TileCase& c, std::ostream* out)
{
    *out << c.name;
}

// The two leading slashes belong to the expected text: the page's whole address is compared with
// siteUrl() followed by this string.
const TileCase kTiles[] = {
    {"messages", &MainMenuView::loadmessages, "Сообщения", 24, "//dk?st.cmd=userDlgs"},
    {"friends", &MainMenuView::loadfriends, "Друзья", 24, "//dk?st.cmd=userFriends"},
    {"photos", &MainMenuView::loadphotos, "Фото", 24, "//dk?st.cmd=userMenuPhoto"},
    {"onlineFriends", &MainMenuView::loadonlinefriends, "Друзья онлайн", 24, "//dk?st.cmd=userFriendsOnline"},
    {"marks", &MainMenuView::loadmarks, "Оценки", 24, "//dk?st.cmd=userPhotoMarks"},
    {"guests", &MainMenuView::loadguests, "Гости", 24, "//dk?st.cmd=userGuests"},
    {"groups", &MainMenuView::loadgroups, "Группы", 24, "//dk?st.cmd=userAltGroups"},
    {"peopleSearch", &MainMenuView::loadpeoplesearch, "Поиск Людей", -1, "//dk?st.cmd=usersSearch"},
};

class Tile : public MainMenu, public ::testing::WithParamInterface<TileCase> {};

TEST_P(Tile, PushesItsSectionInANewWebViewWithItsTitleAndBack)
{
    const TileCase& c = GetParam();
    showMenu();
    // A known start for both kinds of row: "messages" has to move the status from here to 24,
    // while "peopleSearch" with -1 has to leave it at SettingsShown.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsShown);
    ((*menu).*c.operation)();
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(),
              c.status < 0 ? Globals::Status::SettingsShown : c.status);
    // The menu and the page over it. With nothing pushed, topScreen() would be the menu itself, so
    // the test ends here instead of checking the wrong screen.
    ASSERT_EQ(stack->count(), 2);
    Screen* page = stack->topScreen();
    auto* web = qobject_cast<MyWebView*>(page->view());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(page->title(), c.title.value_or(QString()));
    ASSERT_NE(page->rightBarItem(), nullptr);
    EXPECT_EQ(page->rightBarItem()->title(), QStringLiteral("Назад"));
    // The address is read when loading has ended, and the page is not popped in the middle of a
    // load.
    ASSERT_TRUE(RunLoop::runUntil([&] { return !web->isLoading(); }, 10000));
    EXPECT_EQ(web->url().toString(), site().siteUrl() + c.address);

    // Going back pops it and leaves the menu as it was.
    stack->pop(true);
    settle();
    EXPECT_EQ(stack->topScreen(), menu.get());
    EXPECT_EQ(tiles().size(), 10);
}

// The generator turns the case's name into the end of the test's name, so names must be unique and
// made of letters, digits or underscores. kTiles is read during static initialisation and has to
// be defined above this line.
INSTANTIATE_TEST_SUITE_P(Menu, Tile, ::testing::ValuesIn(kTiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, TheWebTileOpensTheMakersPageUntitledAndSettingsOpenTheSettingsScreen)
{
    showMenu();
    menu->loadweb();
    settle();
    ASSERT_EQ(stack->count(), 2);
    Screen* page = stack->topScreen();
    auto* web = qobject_cast<MyWebView*>(page->view());
    ASSERT_NE(web, nullptr);
    // Unlike the sections in kTiles, this page gets neither a title nor a "Назад" button, and the
    // status stays as showing the menu left it.
    EXPECT_TRUE(page->title().isEmpty());
    EXPECT_EQ(page->rightBarItem(), nullptr);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    ASSERT_TRUE(RunLoop::runUntil([&] { return !web->isLoading(); }, 10000));
    EXPECT_EQ(web->url(), QUrl(Settings::makerUrl()));
    stack->pop(false);
    settle();

    menu->loadsettings();
    settle();
    EXPECT_NE(qobject_cast<FlipView*>(stack->topScreen()), nullptr);
}

TEST_F(MainMenu, APageWithoutANoticeLeavesTheTileTheStateAndTheSoundAlone)
{
    showMenu();
    // Emptied first, so that a page found here after the tick could come from nothing but the
    // tick.
    Globals::sharedInstance().setGlobalGotoMainHtml(std::nullopt);
    // The count runs on through the whole process, so tests compare it with its value before the
    // tick and not with 0.
    const int sounds = SystemSound::playCount();
    menu->onTick(nullptr);
    ASSERT_TRUE(RunLoop::runUntil([&] { return siteTargets().contains(kMainPage); }, 10000));
    // The recorded request shows that the site was asked, not that the menu has dealt with the
    // reply. The extra 200 ms gives a wrong sound or a second request time to appear.
    RunLoop::runFor(200);
    settle();
    EXPECT_EQ(siteTargets(), QStringList{kMainPage});
    EXPECT_EQ(menu->messageButton()->currentPictureName(), "mainmenumsgsscr.png");
    EXPECT_FALSE(Globals::sharedInstance().globalGotoMainHtml());
    EXPECT_EQ(SystemSound::playCount(), sounds);
    EXPECT_EQ(navigator->waitingMessages().count(), 0);
    EXPECT_FALSE(menu->haveNewMessages(QString())) << "the empty text of a failed fetch";
}

// What a found message opens again, by the status at that moment and whether the menu is what
// the user sees.
struct FoundCase {
    const char* name;
    int status;
    // False puts another stack on display while the menu stays in its own.
    bool menuOnDisplay;
    std::optional<QString> reopened; // the title of the page pushed over the menu
};

void PrintTo(const FoundCase& c, std::ostream* out)
{
    *out << c.name;
}

// The first and the last row share the status OwnAlbumChosen and differ in menuOnDisplay alone,
// which shows that the status by itself does not decide whether a section opens again.
const FoundCase kFound[] = {
    {"ownPhotosReopensPhotos", Globals::Status::OwnAlbumChosen, true, "Фото"},
    {"friendsReopensFriends", Globals::Status::FriendsChosen, true, "Друзья"},
    {"sectionInBrowserReopensNothing", Globals::Status::SectionInBrowser, true, std::nullopt},
    {"menuShownReopensNothing", Globals::Status::SettingsShown, true, std::nullopt},
    {"menuNotOnDisplayReopensNothing", Globals::Status::OwnAlbumChosen, false, std::nullopt},
};

class Found : public MainMenu, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(Found, ClosesTheNoticeMarksTheTilePlaysTheSoundAndKeepsTheMessageWaiting)
{
    const FoundCase& c = GetParam();
    showMenu();
    std::shared_ptr<NavigationStack> over;
    // The other screen gets a stack of its own, so the menu's stack still counts 1 and a page
    // wrongly pushed over the menu would show there. The pointer keeps that stack alive to the end
    // of the test.
    if (!c.menuOnDisplay)
        over = show(std::make_shared<Screen>());
    const auto notice = site().friendWrites(QStringLiteral("200001"), QStringLiteral("Ты дома?"));
    ASSERT_TRUE(notice);
    // Set after the screens are shown, because showing the menu writes SettingsShown over it.
    Globals::sharedInstance().setGlobalCurrentStatus(c.status);
    const int sounds = SystemSound::playCount();

    menu->onTick(nullptr);
    ASSERT_TRUE(RunLoop::runUntil([&] { return SystemSound::playCount() > sounds; }, 10000));
    settle();

    // The main page, then the notice's dismiss path, then the page opened again, if any.
    const QStringList asked = siteTargets();
    // A section opened again may add requests of its own, so the exact count of 2 is checked
    // further down just for the rows that reopen nothing.
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], kMainPage);
    EXPECT_TRUE(asked[1].contains("eds.action=button_close")) << asked[1].toStdString();
    // The site has dropped the notice, so the dismiss path was not merely asked for but took
    // effect.
    EXPECT_TRUE(site().state().value(QStringLiteral("notices")).toArray().isEmpty());
    EXPECT_EQ(menu->messageButton()->currentPictureName(), "mainmenumsgsscr1.png");
    EXPECT_EQ(SystemSound::playCount(), sounds + 1);
    const QList<MyMessage> waiting = navigator->waitingMessages().messages();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting[0].msgfrom(), QStringLiteral("Олег Петров"));
    EXPECT_EQ(waiting[0].msgbody(), QStringLiteral("Ты дома?"));

    if (c.reopened) {
        ASSERT_EQ(stack->count(), 2);
        EXPECT_EQ(stack->topScreen()->title(), *c.reopened);
        EXPECT_NE(qobject_cast<MyWebView*>(stack->topScreen()->view()), nullptr);
    } else {
        EXPECT_EQ(stack->count(), 1);
        EXPECT_EQ(asked.size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, Found, ::testing::ValuesIn(kFound),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, ATickWhileTheCheckStillRunsStartsNoSecondOne)
{
    showMenu();
    testsupport::SiteFault slow;
    slow.kind = QStringLiteral("delay");
    slow.ms = 800;
    slow.path = kMainPage;
    // One delayed reply, for the first tick. That tick asks at 0 ms and waits 800 ms, the second
    // falls within the wait and is dropped, and the third comes after 1200 ms and asks again: two
    // requests for three ticks.
    slow.count = 1;
    ASSERT_TRUE(site().injectFault(slow));
    menu->onTick(nullptr);
    menu->onTick(nullptr);
    RunLoop::runFor(1200);
    menu->onTick(nullptr); // the first has ended: this one runs
    ASSERT_TRUE(RunLoop::runUntil([&] { return siteTargets().size() == 2; }, 10000));
    // Gives a request too many the time to reach the log before the exact comparison.
    RunLoop::runFor(200);
    EXPECT_EQ(siteTargets(), (QStringList{kMainPage, kMainPage}));
}

// The period of the check: from m_nKeepAliveTimer minutes (a minute made short here), none for
// "never" (-1) and for 0, a new period at once, nothing after a stop.
TEST_F(MainMenu, TheTimerRunsEveryPeriodNoneForNeverAndTakesANewPeriodAtOnce)
{
    // One minute is 100 ms from here on, so a period of 7 gives an interval of 700. It has to be
    // set before the timer is started.
    RunLoop::setMinuteForTesting(100);
    showMenu();
    Globals& globals = Globals::sharedInstance();

    globals.setM_nKeepAliveTimer(-1);
    // Starting with "never" runs no timer but still turns the checking on. That is why
    // checkPeriodChanged() can start the timer below, and why it cannot after stopChecking().
    menu->startChecking();
    EXPECT_FALSE(menu->isTimerRunning());
    // Four and a half of the shortened minutes, long enough for a timer started in error with a
    // period of one minute to have asked the site.
    RunLoop::runFor(450);
    EXPECT_TRUE(siteTargets().isEmpty()) << "no main-page fetch over several periods";

    globals.setM_nKeepAliveTimer(0);
    menu->checkPeriodChanged();
    EXPECT_FALSE(menu->isTimerRunning());

    globals.setM_nKeepAliveTimer(1);
    menu->checkPeriodChanged();
    ASSERT_TRUE(menu->isTimerRunning());
    EXPECT_EQ(menu->timerIntervalMs(), 100);
    // Two requests, because one would also come from a timer that fires a single time.
    ASSERT_TRUE(RunLoop::runUntil([&] { return siteTargets().size() >= 2; }, 5000)) << "a check each period";

    globals.setM_nKeepAliveTimer(7);
    menu->checkPeriodChanged();
    EXPECT_EQ(menu->timerIntervalMs(), 700);

    menu->stopChecking();
    EXPECT_FALSE(menu->isTimerRunning());
    globals.setM_nKeepAliveTimer(1);
    menu->checkPeriodChanged();
    EXPECT_FALSE(menu->isTimerRunning()) << "signed out: a new period starts nothing";
}

} // namespace
