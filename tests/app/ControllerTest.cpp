// The application controller: start-up, the answer dispatch and the status table of flipViews in
// the site flow's own numbers, the main page fetch and the activity overlay.
#include "app/LaunchedAppTest.h"

#include "core/model/DataHandler.h"
#include "home/MainMenuView.h"
#include "home/NewMainView.h"
#include "messaging/MessagesTable.h"
#include "people/FirstTable.h"
#include "people/FriendsTable.h"
#include "platform/ui/ActivityIndicator.h"
#include "settings/FlipView.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <thread>

using apptest::LaunchedAppTest;
using platform::Alert;

namespace {

// Reads one page from the test data and decodes it as UTF-8, which the Cyrillic comparisons below
// depend on. The Answers table calls it while its cases are being built, before a fixture is set
// up, so it must not need a launched app or the site double.
QString page(const char* name)
{
    return QString::fromUtf8(testsupport::readTestData(QStringLiteral("pages/") + QLatin1String(name)));
}

using Controller = LaunchedAppTest;

TEST_F(Controller, StartsOnTheLoginScreenOfTheMainStack)
{
    launch();
    EXPECT_EQ(platform::Window::current(), app->window());
    EXPECT_TRUE(window().isVisible());
    // Comparing the whole list checks the count and the identity of the screen together: nothing
    // may lie under or over the login screen at start-up.
    EXPECT_EQ(mainStack().screens(), QList<platform::Screen*>{app->myView().get()});
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_TRUE(mainStack().isToolbarHidden());
    EXPECT_FALSE(mainStack().isNavigationBarHidden());
    // Status 1 is the one under which the next answer is judged as a login answer.
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 1);
    // The section stacks already hold their tables after launch, although the window shows the
    // login screen. Later dispatches put these ready stacks on display.
    EXPECT_EQ(app->navController()->topScreen(), static_cast<platform::Screen*>(app->mytableView().get()));
    EXPECT_EQ(app->friendsViewController()->topScreen(),
              static_cast<platform::Screen*>(app->myfriendsTable().get()));
    EXPECT_EQ(app->navmsgsController()->topScreen(),
              static_cast<platform::Screen*>(app->mymsgsTable().get()));
}

// A text in the local store and the period start-up makes of it. Nothing stored and an empty text
// are different cases: the first gives 1, the second 0.
struct PeriodCase {
    std::optional<QString> stored;
    int minutes;
};

// Puts the stored text in quotes, so that a failure report tells an empty text from nothing
// stored.
void PrintTo(const PeriodCase& c, std::ostream* out)
{
    *out << (c.stored ? '"' + c.stored->toStdString() + '"' : std::string("nothing stored"));
}

class StartUpPeriod : public LaunchedAppTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(StartUpPeriod, IsReadFromTheStore)
{
    // A value no case expects. If start-up left the global alone, 12345 would still be there and
    // the comparison would fail for every row.
    Globals::sharedInstance().setM_nKeepAliveTimer(12345);
    // The store has to be filled before launch(), since start-up is when it is read.
    if (GetParam().stored)
        DataHandler::sharedInstance().saveKeepAliveTimer(*GetParam().stored);
    launch();
    EXPECT_EQ(Globals::sharedInstance().m_nKeepAliveTimer(), GetParam().minutes);
}

// The rows fix the reading rule. Nothing stored and "false" give 1, and "100" gives -1. Other
// texts are read as a leading number: blanks before it and words after it are passed over, so "
// -3 minutes" is -3, while a text with no number at its start gives 0.
INSTANTIATE_TEST_SUITE_P(
    Stored, StartUpPeriod,
    ::testing::Values(PeriodCase{std::nullopt, 1}, PeriodCase{QStringLiteral("false"), 1},
                      PeriodCase{QStringLiteral("100"), -1}, PeriodCase{QStringLiteral("7"), 7},
                      PeriodCase{QStringLiteral("  -3 minutes"), -3}, PeriodCase{QStringLiteral("10"), 10},
                      PeriodCase{QStringLiteral("никогда"), 0}, PeriodCase{QStringLiteral(""), 0}));

// One answer page under one status, and what follows.
struct AnswerCase {
    // Also becomes the end of the test's name through the generator below the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    // The status in force when the answer arrives; it decides whether the page is judged at all.
    int status;
    QString page;
    // A refused login stays at 1 so that the user can try again; an accepted one ends at 3.
    int statusAfter;
    std::optional<QString> alert; // the verdict shown
    bool homePushed;
};

// Prints the short name in place of the whole page text, which would swamp a failure report.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class Answers : public LaunchedAppTest, public ::testing::WithParamInterface<AnswerCase> {};

// Sends one page through gotResult under a given status and checks everything that may follow: the
// new status, the alert, the network indicator and the home screen. For example, the
// wrong-password page under 1 gives an alert and stays at 1, while the same page under 18 gives
// neither alert nor change.
TEST_P(Answers, AreJudgedOnlyUnderStatusOne)
{
    const AnswerCase& c = GetParam();
    launch();
    // Set after launch(), because start-up itself sets the status to 1.
    Globals::sharedInstance().setGlobalCurrentStatus(c.status);
    // Switched on beforehand, so that finding it off later shows that the answer switched it off.
    platform::NetworkActivity::setVisible(true);
    app->gotResult(c.page);
    settle();

    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), c.statusAfter);
    Alert* alert = shownAlert();
    // Has to stop the test on a mismatch: the block below reads *c.alert, which is valid only when
    // the case expects an alert.
    ASSERT_EQ(alert != nullptr, c.alert.has_value());
    if (alert) {
        EXPECT_EQ(alert->title(), QStringLiteral("Ошибка"));
        EXPECT_EQ(alert->message(), *c.alert);
        EXPECT_EQ(alert->offset(), 130);
    }
    // A login answer switches the network-activity indicator off (the home screen's web view
    // switches it on again for its page); another answer leaves it as it was.
    if (!c.homePushed) {
        // With a refused login the status was 1, so the indicator must be off; in the status 18
        // case nothing touched it and it must still be on.
        EXPECT_EQ(platform::NetworkActivity::isVisible(), c.status != 1);
    }
    // The login screen stays at the bottom of the stack, so a pushed home screen makes the count
    // 2.
    ASSERT_EQ(mainStack().count(), c.homePushed ? 2 : 1);
    if (c.homePushed) {
        auto* home = qobject_cast<NewMainView*>(mainStack().topScreen());
        ASSERT_NE(home, nullptr);
        // The title is taken from the page. The empty page is accepted like a main page but
        // carries no name, hence the empty title.
        EXPECT_EQ(home->title(),
                  c.status == 1 && c.page.isEmpty() ? QString() : QStringLiteral("Маша Петрова"));
        // The section paths were written before the home screen was made.
        EXPECT_EQ(Globals::sharedInstance().friendsLink(), QStringLiteral("/dk?st.cmd=userFriends"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(AnswerCase{"WrongPassword", 1, page("login-wrong.wml"), 1,
                                 QStringLiteral("Неверный логин или пароль"), false},
                      AnswerCase{"PictureCode", 1, page("login-code.wml"), 1,
                                 QStringLiteral("Проблемы в системе, попробуйте через пару минут."), false},
                      AnswerCase{"Blocked", 1, page("login-blocked.wml"), 1,
                                 QStringLiteral("Профиль временно заблокирован"), false},
                      AnswerCase{"EmptyPageIsAccepted", 1, QString(), 3, std::nullopt, true},
                      AnswerCase{"MainPageIsAccepted", 1, page("main.wml"), 3, std::nullopt, true},
                      // The user opened the settings meanwhile: not judged, and 18 has no row.
                      AnswerCase{"NotJudgedUnderStatus18", 18, page("login-wrong.wml"), 18, std::nullopt,
                                 false},
                      AnswerCase{"MainPageUnderStatus3", 3, page("main.wml"), 3, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal leaves the status at 1, and that is what makes the next answer a login answer again.
TEST_F(Controller, ASecondLoginAnswerIsJudgedAgain)
{
    launch();
    app->gotResult(page("login-wrong.wml"));
    settle();
    ASSERT_NE(shownAlert(), nullptr);
    // The first alert has to be gone before the second answer, or the last checks could be met by
    // the old alert with the same message.
    shownAlert()->dismiss(0);
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
    app->gotResult(page("login-wrong.wml"));
    settle();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), QStringLiteral("Неверный логин или пароль"));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 1);
}

class StatusWithoutRow : public LaunchedAppTest, public ::testing::WithParamInterface<int> {};

// Calls flipViews directly, past the judging in gotResult. That is why 1 can be in the table:
// through gotResult the same main page would be accepted and lead to 3.
TEST_P(StatusWithoutRow, ChangesNothing)
{
    launch();
    Globals::sharedInstance().setGlobalCurrentStatus(GetParam());
    app->flipViews(page("main.wml"));
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), GetParam());
    EXPECT_EQ(mainStack().count(), 1);
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_EQ(shownAlert(), nullptr);
}

// Statuses 3, 5, 9, 17 and 19 are left out because they do lead somewhere, as other tests here
// show. 10 is in the list although loadmainmenu accepts it: there the status picks the path to
// fetch, while flipViews itself does nothing for it.
INSTANTIATE_TEST_SUITE_P(Table, StatusWithoutRow,
                         ::testing::Values(-1, 0, 1, 2, 4, 6, 8, 10, 11, 12, 14, 16, 18, 20, 24, 25));

TEST_F(Controller, SettingsAreStatus17AndTheLoginScreenAgainStatus19)
{
    launch();
    Globals& globals = Globals::sharedInstance();
    // The status is the request: it is set first, and the call then acts on it and moves it on,
    // here from 17 to 18.
    globals.setGlobalCurrentStatus(17);
    app->loadaboutscreen();
    settle();
    EXPECT_EQ(globals.globalCurrentStatus(), 18);
    EXPECT_EQ(displayed(), app->myFlipView().get());
    EXPECT_EQ(mainStack().count(), 2);

    app->myFlipView()->flip(); // status 19 and loadloginscreen
    settle();
    EXPECT_EQ(globals.globalCurrentStatus(), 1);
    EXPECT_EQ(displayed(), app->myView().get());
    // The login screen returns as a replacement for the stack's displayed view, not by popping the
    // settings.
    EXPECT_EQ(mainStack().replacement(), app->myView().get());

    // The settings are still on the stack below the login screen's view: asked again, they show.
    globals.setGlobalCurrentStatus(17);
    app->loadaboutscreen();
    settle();
    EXPECT_EQ(globals.globalCurrentStatus(), 18);
    EXPECT_EQ(displayed(), app->myFlipView().get());
}

// Unlike the home screen, the friends list is not pushed: its own stack stands in for the main
// stack's view, and the status stays at 5 instead of moving on.
TEST_F(Controller, Status5ShowsTheFriendsListInTheMainStacksPlace)
{
    launch();
    Globals::sharedInstance().setGlobalCurrentStatus(5);
    app->flipViews(page("friends-empty.wml"));
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 5);
    EXPECT_EQ(mainStack().replacement(), app->friendsViewController().get());
    // The replacement is a navigation stack; what the user sees is the top screen of that stack.
    EXPECT_EQ(displayed(), static_cast<platform::Screen*>(app->myfriendsTable().get()));
}

struct MainPageCase {
    int status;
    // The path left by the last notice; nullopt stands for no such path.
    std::optional<QString> dismissPath;
    // The target expected on the wire, with an escaped ampersand already turned into a plain one.
    QString fetched;
};

void PrintTo(const MainPageCase& c, std::ostream* out)
{
    *out << "status " << c.status;
}

class MainPage : public LaunchedAppTest, public ::testing::WithParamInterface<MainPageCase> {};

// The status at the time of the call decides which path is fetched; the page that comes is then
// dispatched under 3, whatever the status was before.
TEST_P(MainPage, IsFetchedAndDispatchedUnderStatus3)
{
    launch();
    Globals& globals = Globals::sharedInstance();
    globals.setGlobalGotoMainHtml(GetParam().dismissPath);
    globals.setGlobalCurrentStatus(GetParam().status);
    // Drops what start-up may have requested, so that the first GET in the log belongs to
    // loadmainmenu.
    ASSERT_TRUE(screentest::site().clearRequests());
    app->loadmainmenu();
    settle();
    ASSERT_FALSE(siteTargets(QStringLiteral("GET")).isEmpty());
    // Just the first GET is compared, because the home screen's web view goes on to load a page of
    // its own.
    EXPECT_EQ(siteTargets(QStringLiteral("GET")).first(), GetParam().fetched);
    EXPECT_EQ(globals.globalCurrentStatus(), 3);
    EXPECT_NE(qobject_cast<NewMainView*>(mainStack().topScreen()), nullptr);
    EXPECT_EQ(app->activityView(), nullptr); // shown around the fetch, gone after it
}

// Statuses 9 and 10 use the stored path, and the row for 10 shows "&amp;" being unescaped on the
// way. Status 3 ignores a stored path and asks for the plain main page, as 18 does with none
// stored.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MainPage,
    ::testing::Values(MainPageCase{9, QStringLiteral("/dk?st.cmd=userMain&st.eventId=77"),
                                   QStringLiteral("/dk?st.cmd=userMain&st.eventId=77")},
                      MainPageCase{10, QStringLiteral("/dk?st.cmd=userMain&amp;st.eventId=78"),
                                   QStringLiteral("/dk?st.cmd=userMain&st.eventId=78")},
                      MainPageCase{3, QStringLiteral("/dk?st.cmd=userMain&st.eventId=79"),
                                   QStringLiteral("/dk?st.cmd=userMain")},
                      MainPageCase{18, std::nullopt, QStringLiteral("/dk?st.cmd=userMain")}));

// The dismiss paths the site was asked for, each as its event number.
QStringList dismissedEvents()
{
    QStringList events;
    // Asks for both the site host and the close action, so picture requests and ordinary page
    // fetches are passed over. Log order is kept, which lets the caller check the order of
    // closing.
    for (const auto& r : screentest::site().requests())
        if (r.host == QLatin1String("site") && r.queryValue(QStringLiteral("eds.action")) == "button_close")
            events << r.queryValue(QStringLiteral("eds.eventId")).value_or(QString());
    return events;
}

TEST_F(Controller, ASignInWithWaitingMessagesReadsEachClosesItsNoticeAndShowsHome)
{
    launch();
    // Both messages are written before the sign-in, so their notices are already waiting when the
    // login answer comes.
    const auto first =
        screentest::site().friendWrites(QStringLiteral("200001"), QStringLiteral("Встречаемся?"));
    const auto second = screentest::site().friendWrites(QStringLiteral("200002"), QStringLiteral("И я пишу"));
    // Both results are dereferenced below for their event numbers.
    ASSERT_TRUE(first && second);

    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    // The home screen is pushed after the notices have been worked through, so a count of 2 marks
    // the end of the chain. The limit is generous because several fetches run one after another.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    settle();
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 3);
    EXPECT_EQ(mainStack().topScreen()->title(), QStringLiteral("Анна Смирнова"));

    // Each notice was read in turn and closed through its own dismiss path.
    EXPECT_EQ(dismissedEvents(), (QStringList{QString::number(first->value("eventId").toInteger()),
                                              QString::number(second->value("eventId").toInteger())}));
    // The site itself no longer holds a notice, so the close requests took effect there too.
    EXPECT_TRUE(screentest::site().state().value(QStringLiteral("notices")).toArray().isEmpty());
    // Both wait, in order; the tile menu was handed each in turn and keeps the last.
    const QList<MyMessage> waiting = app->waitingMessages().messages();
    // Guards the indexing that follows.
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting[0].msgfrom(), QStringLiteral("Олег Петров"));
    EXPECT_EQ(waiting[0].msgbody(), QStringLiteral("Встречаемся?"));
    EXPECT_EQ(waiting[0].replyToId(), QStringLiteral("200001"));
    EXPECT_EQ(waiting[1].msgfrom(), QStringLiteral("Мария Иванова"));
    EXPECT_EQ(app->mainScreen()->newmessage(), waiting[1]);
    // The window title carries the number of waiting messages.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko (2)"));

    // The list holds the last notice's message, in the new-message layout.
    MessagesTable& list = *app->mymsgsTable();
    EXPECT_TRUE(list.mbNewMsgsLayout());
    EXPECT_EQ(list.myMessages(), QList<MyMessage>{waiting[1]});
    // In this layout the time field holds a fixed caption instead of a time.
    EXPECT_EQ(list.myMessages().first().msgtime(), QStringLiteral("Новое Сообщение"));
    EXPECT_EQ(app->navmsgsController()->topScreen(), static_cast<platform::Screen*>(&list));
}

// A main page under status 9 holds no message to read. The list is still switched to the
// new-message layout, but stays empty, and the stored path is still fetched, so the flow reaches 3
// as usual.
TEST_F(Controller, Status9WithoutAMessageHandsNothingOnAndStillGoesToTheMainPage)
{
    launch();
    Globals::sharedInstance().setGlobalGotoMainHtml(QStringLiteral("/dk?st.cmd=userMain&st.eventId=5"));
    Globals::sharedInstance().setGlobalCurrentStatus(9);
    app->flipViews(page("main.wml"));
    settle();
    EXPECT_FALSE(app->mainScreen()->newmessage());
    EXPECT_EQ(app->waitingMessages().count(), 0);
    EXPECT_TRUE(app->mymsgsTable()->myMessages().isEmpty());
    EXPECT_TRUE(app->mymsgsTable()->mbNewMsgsLayout());
    ASSERT_FALSE(siteTargets(QStringLiteral("GET")).isEmpty());
    EXPECT_EQ(siteTargets(QStringLiteral("GET")).first(), QStringLiteral("/dk?st.cmd=userMain&st.eventId=5"));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 3);
}

// A main page that does not come is no page to dispatch: the alert, and nothing else changes.
TEST_F(Controller, AMainPageThatDoesNotComeLeavesTheScreenAndTheStatusAsTheyWere)
{
    launch();
    Globals& globals = Globals::sharedInstance();
    const QString dismissPath = QStringLiteral("/dk?st.cmd=userMain&st.eventId=80");
    // The two ways to fail: the connection is dropped, or the site answers with an error status.
    // Both must end the same way for the user.
    for (const char* kind : {"drop", "status500"}) {
        SCOPED_TRACE(kind);
        testsupport::SiteFault fault;
        fault.kind = QString::fromLatin1(kind);
        fault.path = dismissPath;
        fault.count = 1;
        ASSERT_TRUE(screentest::site().injectFault(fault));
        // Under status 9 this is the path loadmainmenu fetches, and the fault is set on the same
        // path.
        globals.setGlobalGotoMainHtml(dismissPath);
        globals.setGlobalCurrentStatus(9);
        // On before the call, so the check below proves that the failure path switches it off.
        platform::NetworkActivity::setVisible(true);
        app->loadmainmenu();
        settle();
        // Keeping 9 is what allows the same call to be repeated after the loop.
        EXPECT_EQ(globals.globalCurrentStatus(), 9);
        EXPECT_EQ(mainStack().count(), 1);
        EXPECT_EQ(displayed(), app->myView().get());
        EXPECT_EQ(app->activityView(), nullptr);
        EXPECT_FALSE(platform::NetworkActivity::isVisible());
        Alert* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("Ошибка"));
        EXPECT_EQ(alert->message(), QStringLiteral("Проблемы в системе, попробуйте через пару минут."));
        // A second failure while the alert is up adds no second one.
        app->fetchFailed();
        settle();
        // Counts the visible alerts in the whole window, since a null check could not tell one
        // alert from two.
        int shown = 0;
        for (Alert* a : window().findChildren<Alert*>())
            shown += a->isVisible();
        EXPECT_EQ(shown, 1);
        // Must happen before the next round: while an alert is up a further failure adds none, so
        // that round would be checking this one.
        alert->dismiss(0);
        settle();
    }
    // The fault is gone: the same call goes on to the home screen.
    app->loadmainmenu();
    settle();
    EXPECT_EQ(globals.globalCurrentStatus(), 3);
    EXPECT_NE(qobject_cast<NewMainView*>(mainStack().topScreen()), nullptr);
}

TEST_F(Controller, TheOverlayCoversTheWindowWithACentredSpinner)
{
    launch();
    app->showActivityViewer();
    QWidget* overlay = app->activityView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), &window());
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 320, 480));
    EXPECT_TRUE(overlay->isVisible());
    auto* spinner = overlay->findChild<platform::ActivityIndicator*>();
    ASSERT_NE(spinner, nullptr);
    // Centred in 320 by 480: (320 - 24) / 2 is 148 and (480 - 24) / 2 is 228.
    EXPECT_EQ(spinner->geometry(), QRect(148, 228, 24, 24));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->style(), platform::ActivityIndicator::Style::White);
    // It takes the touches: the login button under it is not reached (with empty fields the
    // button would explain them in an alert).
    touches::tap(&window(), QPointF(162, 384));
    settle();
    EXPECT_EQ(shownAlert(), nullptr);

    app->showActivityViewer(); // the one on display goes first
    EXPECT_EQ(window().findChildren<platform::ActivityIndicator*>().size(), 1);
    app->hideActivityViewer();
    EXPECT_EQ(app->activityView(), nullptr);
    EXPECT_TRUE(window().findChildren<platform::ActivityIndicator*>().isEmpty());
    app->hideActivityViewer(); // nothing on display: nothing happens
    EXPECT_EQ(app->activityView(), nullptr);
    // The same point as before, now with the overlay gone. The alert that follows proves that the
    // point does hit the button, and so that the overlay was what held the first tap back.
    touches::tap(&window(), QPointF(162, 384));
    settle();
    EXPECT_NE(shownAlert(), nullptr);
}

TEST_F(Controller, OverlayRequestsFromAnotherThreadAreHandedOverInOrder)
{
    launch();
    // The join blocks the main thread, so its run loop cannot have taken up the request when the
    // next line looks.
    std::thread([this] { app->showActivityViewer(); }).join();
    EXPECT_EQ(app->activityView(), nullptr); // not on that thread: handed to the main one
    ASSERT_TRUE(platform::RunLoop::runUntil([this] { return app->activityView() != nullptr; }, 2000));

    // Hide, show, hide ends with no overlay only if the order holds; with the show run last, one
    // would be left on display.
    std::thread([this] {
        app->hideActivityViewer();
        app->showActivityViewer();
        app->hideActivityViewer();
    }).join();
    // Still the overlay from the first thread, since the run loop has not turned since the join.
    EXPECT_NE(app->activityView(), nullptr);
    // Work handed over runs in the order given: once this runs, the three have.
    bool handedOver = false;
    // Waiting for the overlay to be null would not be enough, because the first hide already makes
    // it so. This marker is queued behind the three requests.
    platform::RunLoop::post([&] { handedOver = true; });
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return handedOver; }, 2000));
    EXPECT_EQ(app->activityView(), nullptr);
    EXPECT_TRUE(window().findChildren<platform::ActivityIndicator*>().isEmpty());
}

} // namespace
