#pragma once

#include "messaging/model/WaitingMessages.h"

#include <QString>

#include <optional>

class MyMessage;

// The application controller as the screens and the site client see it, and their only way to
// it. The controller implements it; current() finds it through the platform's application object,
// so a test can put its own in place. A screen sets the status its request needs, then asks:
//
//     Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsChosen);
//     Navigator::current().loadaboutscreen();
//
// and a section the controller shows is opened with its status and link in one call:
//
//     Navigator::current().openSection(Globals::Status::FriendsChosen, globals.friendsLink());
class Navigator {
public:
    virtual ~Navigator() = default;

    // The running controller; before launch, one that drops every call with a line in the log.
    static Navigator& current();

    // An answer page, dispatched under the session status as it stands. Main thread.
    virtual void gotResult(const QString& page) = 0;
    // The login post got no page to judge: no answer, an error page, or it could not be sent.
    // Main thread.
    virtual void loginFailed() = 0;
    // A page fetch that the main thread waited for did not bring the page. Main thread.
    virtual void fetchFailed() = 0;
    // Fetches the main page (under a new-message notice its dismiss path) and dispatches it.
    virtual void loadmainmenu() = 0;
    // The settings screen (Status::SettingsChosen) and the login screen again
    // (Status::LoginScreenChosen), under the status the caller set.
    virtual void loadaboutscreen() = 0;
    virtual void loadloginscreen() = 0;
    // The guests list and the photo ratings list: each reads its section's page and goes on the
    // stack on display. Main thread.
    virtual void loadguests() = 0;
    virtual void loadmarks() = 0;
    // The on-line friends list, as the last main page gave it, in the main stack's place.
    virtual void loadonlinefriends() = 0;
    // Signs out: the site's cookies and the session state are forgotten, the login screen shows
    // again (Status::LoginScreen); the remembered login and password stay. Main thread.
    virtual void sitelogout() = 0;
    // The activity overlay around a synchronous fetch. From any thread.
    virtual void showActivityViewer() = 0;
    virtual void hideActivityViewer() = 0;

    // The message view with its answer field, pushed on the stack on display; the message
    // waits no more. Main thread.
    virtual void openMessage(const MyMessage& message) = 0;
    // The tile main menu, from the strip in the banner area.
    virtual void showMainMenu() = 0;
    // The settings chose another check period (m_nKeepAliveTimer): it counts from now.
    virtual void checkPeriodChanged() = 0;

    // Sets the status, fetches the section's page at link on the site and dispatches it; when
    // no page comes (the user is told), the status goes back to what it was.
    void openSection(int status, const std::optional<QString>& link);

    // The new messages the user has not opened, from every screen. Main thread.
    WaitingMessages& waitingMessages() { return m_waitingMessages; }

private:
    WaitingMessages m_waitingMessages;
};
