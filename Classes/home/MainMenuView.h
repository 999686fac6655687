#pragma once

#include "home/HubStrip.h"
#include "messaging/model/MyMessage.h"
#include "platform/ui/AdBanner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

class Parser;
class WapConnector;

// The tile main menu: ten picture tiles, each opening a section of the site in a web view of its
// own, or the settings. It also runs the new-message check: every m_nKeepAliveTimer minutes the
// main page is read in the background, and when it carries a notice the messages tile is marked,
// the notice is closed on the site, the section the status names is opened again and a sound
// plays. The controller keeps the one menu of the process.
class MainMenuView : public platform::Screen {
    Q_OBJECT
public:
    MainMenuView();
    ~MainMenuView() override;

    // The message of a notice read at sign-in.
    void setNewmessage(const MyMessage& message) { newmessage_ = message; }
    std::optional<MyMessage> newmessage() const { return newmessage_; }

    // The tiles: each sets its status and pushes the section's page in a new web view, titled,
    // with "Назад" at the right; loadweb opens the maker's page, loadsettings the settings.
    void loadmessages();
    void loadfriends();
    void loadphotos();
    void loadsettings();
    void loadonlinefriends();
    void loadweb();
    void loadmarks();
    void loadguests();
    void loadgroups();
    void loadpeoplesearch();

    // The check. onTick starts one in the background unless one still runs.
    void onTick(QTimer* timer);
    // On the main thread: a notice on page marks the tile, closes it and plays the sound.
    bool haveNewMessages(const QString& page);
    void closeMessage();
    void proceedafterclosingmessage();
    void playSound();

    // The timer: from sign-in every m_nKeepAliveTimer minutes, none for "never" (-1) or 0;
    // stopped when the login screen is shown again. A new period counts from when it is chosen.
    void startChecking();
    void stopChecking();
    void checkPeriodChanged();
    bool isChecking() const { return m_checking; }
    bool isTimerRunning() const { return mTimer.isActive(); }
    int timerIntervalMs() const { return mTimer.interval(); }

    void viewWillAppear(bool animated) override;

    platform::Button* messageButton() const { return messageButton_; }
    platform::Button* friendsbutton() const { return friendsbutton_; }
    platform::Button* myFotosButton() const { return myFotosButton_; }
    platform::AdBanner* adBanner() const { return m_adBanner; }
    HubStrip* hubStrip() const { return m_hubStrip; }

protected:
    void viewDidLoad() override;

private:
    // What a check's thread shares with the screen. The screen's pointer is read and cleared on
    // the main thread only.
    struct Check {
        std::atomic<bool> running{false};
        MainMenuView* screen = nullptr;
    };

    static void threadedCheckfornewMessages(std::shared_ptr<Check> check);

    platform::Button* tile(int x, int y, const QString& picture, void (MainMenuView::*operation)());
    // A new web view with the page at address on a screen of its own, pushed on this one's stack;
    // titled and with "Назад" unless title is absent.
    void openPage(const std::optional<QString>& title, const QString& address);
    // Sets the statuses in turn, then opens the site's section at link.
    void openSection(const QString& title, const std::optional<QString>& link,
                     std::initializer_list<int> statuses);
    bool isOnDisplay() const;

    std::optional<MyMessage> newmessage_;
    Parser& mParser;
    WapConnector& mWapConnector;
    QPointer<platform::Button> messageButton_;
    QPointer<platform::Button> friendsbutton_;
    QPointer<platform::Button> myFotosButton_;
    QPointer<platform::AdBanner> m_adBanner;
    QPointer<HubStrip> m_hubStrip;
    QTimer mTimer;
    bool m_checking = false;
    const std::shared_ptr<Check> m_check;
};
