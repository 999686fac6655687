// The signed-in app as a place to live in, with the controller launched: the tile menu's check
// from sign-in to signing out, the waiting messages behind the strip and the window's title,
// the strip's shortcuts, and a sign-in whose notice cannot be closed.
#include "app/LaunchedAppTest.h"

#include "home/HubStrip.h"
#include "home/MainMenuView.h"
#include "home/NewMainView.h"
#include "messaging/MessageDetailedView.h"
#include "messaging/MessagesTable.h"
#include "people/FirstTable.h"
#include "people/GuestsTable.h"
#include "people/MarksTable.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Picker.h"
#include "settings/FlipView.h"

#include <QJsonArray>

using apptest::LaunchedAppTest;

namespace {

class Hub : public LaunchedAppTest {
protected:
    void signInAsDemo()
    {
        signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
        ASSERT_TRUE(platform::RunLoop::runUntil([&] { return home() != nullptr; }, 20000));
        settle();
    }

    NewMainView* home() const { return qobject_cast<NewMainView*>(mainStack().topScreen()); }
    MainMenuView& menu() const { return *app->mainScreen(); }
};

TEST_F(Hub, TheCheckRunsFromSignInAtTheStoredPeriodTakesANewOneAtOnceAndStopsOnSigningOut)
{
    launch();
    EXPECT_FALSE(menu().isViewLoaded());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko"));
    signInAsDemo();
    // The menu's view is built, its timer runs; the user is on the home with status 3.
    EXPECT_TRUE(menu().isViewLoaded());
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::MainPage);
    ASSERT_TRUE(menu().isTimerRunning());
    EXPECT_EQ(menu().timerIntervalMs(), Globals::sharedInstance().m_nKeepAliveTimer() * 60000);
    EXPECT_NE(mainStack().topScreen(), &menu());

    // The settings' picker, as a user's choice reports it: the third row is 3 minutes, the last
    // one never.
    auto settings = std::make_shared<FlipView>();
    mainStack().push(settings, false);
    settle();
    emit settings->pickerView()->rowSelected(2);
    EXPECT_EQ(menu().timerIntervalMs(), 3 * 60000);
    emit settings->pickerView()->rowSelected(10);
    EXPECT_FALSE(menu().isTimerRunning());
    emit settings->pickerView()->rowSelected(0);
    EXPECT_EQ(menu().timerIntervalMs(), 60000);

    // Signing out through the settings: the login screen, and no check.
    settings->flip();
    settle();
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_FALSE(menu().isTimerRunning());
    EXPECT_FALSE(menu().isChecking());
}

TEST_F(Hub, AMessageAtSignInWaitsInTheStripAndTheTitleUntilItIsOpenedAndAnswered)
{
    launch();
    ASSERT_TRUE(screentest::site().friendWrites(QStringLiteral("200001"), QStringLiteral("Встречаемся?")));
    signInAsDemo();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko (1)"));
    HubStrip* strip = home()->hubStrip();
    ASSERT_TRUE(strip->messageButton()->isVisible());
    EXPECT_TRUE(platform::topmostViewWithText(&window(), QStringLiteral("Олег Петров: Встречаемся?")));
    EXPECT_EQ(strip->countLabel()->text(), QStringLiteral("1"));
    for (const platform::Button* shortcut : strip->shortcuts())
        EXPECT_FALSE(shortcut->isVisible());
    EXPECT_EQ(menu().messageButton()->currentPictureName(), "mainmenumsgsscr1.png");

    // The same notice read again waits once.
    app->waitingMessages().add(app->waitingMessages().messages().first());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko (1)"));

    tap(strip->messageButton());
    auto* view = qobject_cast<MessageDetailedView*>(mainStack().topScreen());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Олег Петров"));
    EXPECT_EQ(view->myMessage().msgbody(), QStringLiteral("Встречаемся?"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko"));
    EXPECT_EQ(app->waitingMessages().count(), 0);

    view->myAnswerField()->setText(QStringLiteral("Да, в семь"));
    view->textFieldShouldReturn(view->myAnswerField()); // the keyboard goes, the button shows
    settle();
    tap(view->button1());
    EXPECT_NE(home(), nullptr);
    bool answered = false;
    for (const QJsonValue d : screentest::site().state().value(QStringLiteral("dialogs")).toArray())
        answered =
            answered || d.toObject().value(QStringLiteral("text")).toString() == QStringLiteral("Да, в семь");
    EXPECT_TRUE(answered);
    // Nothing waits: the strip shows its shortcuts again.
    EXPECT_FALSE(strip->messageButton()->isVisible());
    for (const platform::Button* shortcut : strip->shortcuts())
        EXPECT_TRUE(shortcut->isVisible());
}

TEST_F(Hub, TheStripsShortcutsOpenTheMenuTheOnlineFriendsTheMessagesTheGuestsAndTheRatings)
{
    launch();
    signInAsDemo();
    const QList<platform::Button*> shortcuts = home()->hubStrip()->shortcuts();
    ASSERT_EQ(shortcuts.size(), 5);

    // The guests and the ratings go on the stack on display, over the home.
    tap(shortcuts[3]);
    EXPECT_NE(qobject_cast<GuestsTable*>(displayed()), nullptr);
    mainStack().pop(false);
    settle();
    tap(shortcuts[4]);
    EXPECT_NE(qobject_cast<MarksTable*>(displayed()), nullptr);
    mainStack().pop(false);
    settle();

    tap(shortcuts[0]);
    EXPECT_EQ(displayed(), &menu());
    EXPECT_EQ(menu().navigationStack(), &mainStack());
    // The menu's own strip has no way to itself.
    EXPECT_EQ(menu().hubStrip()->shortcuts().size(), 4);

    tap(menu().hubStrip()->shortcuts()[0]);
    EXPECT_EQ(displayed(), app->mytableView().get());
    EXPECT_EQ(mainStack().replacement(), app->navController().get());

    // From a friend's page, pushed over the on-line list, the menu again: it leaves the main
    // stack's place to the stack itself.
    app->showMainMenu();
    settle();
    EXPECT_EQ(displayed(), &menu());
    EXPECT_EQ(mainStack().replacement(), nullptr);
    EXPECT_EQ(mainStack().screens().count(&menu()), 1);

    tap(menu().hubStrip()->shortcuts()[1]);
    EXPECT_EQ(displayed(), app->mymsgsTable().get());
    EXPECT_FALSE(app->mymsgsTable()->myMessages().isEmpty());
}

TEST_F(Hub, SigningOutStopsTheCheckAndForgetsWhatWaited)
{
    launch();
    ASSERT_TRUE(screentest::site().friendWrites(QStringLiteral("200001"), QStringLiteral("Встречаемся?")));
    signInAsDemo();
    ASSERT_EQ(window().windowTitle(), QStringLiteral("Lumiko (1)"));
    app->sitelogout();
    settle();
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_FALSE(menu().isTimerRunning());
    EXPECT_EQ(app->waitingMessages().count(), 0);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Lumiko"));
}

// The known road: the notice of a sign-in is read, but its dismiss path brings no page. The
// login screen stays, and the next tap is judged as a sign-in again.
TEST_F(Hub, ASignInWhoseNoticeCannotBeClosedLeavesTheLoginScreenReadyForTheNextTap)
{
    launch();
    ASSERT_TRUE(screentest::site().friendWrites(QStringLiteral("200001"), QStringLiteral("Встречаемся?")));
    testsupport::SiteFault fault;
    fault.kind = QStringLiteral("status500");
    fault.path = QStringLiteral("/dk?st.cmd=userMain&st.evt=close"); // the dismiss path only
    fault.count = 1;
    ASSERT_TRUE(screentest::site().injectFault(fault));
    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return shownAlert() != nullptr; }, 20000));
    settle();
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::LoginScreen);
    EXPECT_TRUE(login().button()->isEnabled());
    shownAlert()->dismiss(0);
    settle();

    signInAsDemo();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::MainPage);
    EXPECT_TRUE(screentest::site().state().value(QStringLiteral("notices")).toArray().isEmpty());
}

} // namespace
