#pragma once

#include "core/model/Navigator.h"
#include "platform/base/Application.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class FirstTable;
class FlipView;
class FriendsTable;
class MessagesTable;
class MyView;
class MainMenuView;
class MyMessage;
class Parser;

namespace platform {
class NavigationStack;
class Screen;
class Window;
} // namespace platform

// The application controller: builds the window and the long-lived screens at start-up and is
// the app's navigator; screens reach it through Navigator only. An answer page goes through
// gotResult, which judges a login answer and looks for a new-message notice, and flipViews turns
// the session status into a screen. It also owns the activity overlay the site client shows
// around each synchronous fetch.
class MyAppDel2 : public platform::ApplicationDelegate, public Navigator {
public:
    MyAppDel2();
    ~MyAppDel2() override;
    MyAppDel2(const MyAppDel2&) = delete;
    MyAppDel2& operator=(const MyAppDel2&) = delete;

    void applicationDidFinishLaunching() override;

    // An answer page; under Status::LoginScreen a login answer. Main thread.
    void gotResult(const QString& page) override;
    // The login post brought no page: the site is in trouble; the login screen can be used again.
    void loginFailed() override;
    // A fetch the main thread waited for brought no page: the site is in trouble.
    void fetchFailed() override;
    // The session status as it stands, turned into a screen.
    void flipViews(const QString& page);
    void loadmainmenu() override;
    void loadaboutscreen() override;
    void loadloginscreen() override;
    void loadguests() override;
    void loadmarks() override;
    void loadonlinefriends() override;
    void sitelogout() override;
    void openMessage(const MyMessage& message) override;
    void showMainMenu() override;
    void checkPeriodChanged() override;

    // From any thread; asked elsewhere than on the main thread, handed to it in order.
    void showActivityViewer() override;
    void hideActivityViewer() override;

    platform::Window* window() const { return window_.get(); }
    std::shared_ptr<MyView> myView() const { return myView_; }
    std::shared_ptr<FlipView> myFlipView() const { return myFlipView_; }
    std::shared_ptr<FirstTable> mytableView() const { return mytableView_; }
    std::shared_ptr<platform::NavigationStack> navController() const { return navController_; }
    std::shared_ptr<platform::NavigationStack> mainViewController() const { return mainViewController_; }
    std::shared_ptr<platform::NavigationStack> friendsViewController() const
    {
        return friendsViewController_;
    }
    std::shared_ptr<FriendsTable> myfriendsTable() const { return myfriendsTable_; }
    std::shared_ptr<platform::NavigationStack> navmsgsController() const { return navmsgsController_; }
    std::shared_ptr<MessagesTable> mymsgsTable() const { return mymsgsTable_; }
    // The tile main menu: handed the message of a notice read at sign-in, and from sign-in on
    // the new-message check.
    std::shared_ptr<MainMenuView> mainScreen() const { return mainScreen_; }
    // The overlay while it is shown; null otherwise.
    QWidget* activityView() const { return activityView_; }

private:
    void showActivityViewerNow();
    void hideActivityViewerNow();
    // Runs fn on the main thread: now when called there, else handed over, and dropped should
    // the controller be gone by then.
    void onMainThread(void (MyAppDel2::*fn)());
    // The alert for a site in trouble, once while it is on display.
    void showSiteTrouble();
    // The window's title counts the waiting messages; each new one is a desktop notification.
    void waitingChanged();
    void messageWaits(const MyMessage& message);
    // The list screen List over the section's page at link, on the stack on display; nothing
    // when there is no link yet or no page came.
    template <class List> void pushSectionList(const std::optional<QString>& link);
    // Puts screen on the stack on display, animated.
    void pushOnDisplayedStack(std::shared_ptr<platform::Screen> screen);

    std::unique_ptr<platform::Window> window_;
    std::shared_ptr<MyView> myView_;
    std::shared_ptr<FlipView> myFlipView_;
    std::shared_ptr<FirstTable> mytableView_;
    std::shared_ptr<platform::NavigationStack> navController_;
    std::shared_ptr<platform::NavigationStack> navmsgsController_;
    std::shared_ptr<platform::NavigationStack> mainViewController_;
    std::shared_ptr<platform::NavigationStack> friendsViewController_;
    std::shared_ptr<MessagesTable> mymsgsTable_;
    std::shared_ptr<FriendsTable> myfriendsTable_;
    Parser* mParser = nullptr;
    std::shared_ptr<MainMenuView> mainScreen_;
    // The dismiss paths the status-9 road under way has fetched, one per notice.
    QList<std::optional<QString>> m_dismissPathsFetched;
    QPointer<QWidget> activityView_;
    QPointer<QWidget> m_siteTroubleAlert;

    // Work handed to the main thread checks it before touching the controller.
    const std::shared_ptr<MyAppDel2*> m_alive;
};
