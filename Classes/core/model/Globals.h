#pragma once

#include "platform/base/Guarded.h"

#include <QString>

#include <optional>

// The session state: the status code that is the app's only navigation state, the section paths,
// the dismiss path of the new-message notice and a few settings. Every field is read and replaced
// whole; a getter returns a copy.
class Globals {
    LUMIKO_ONE_INSTANCE(Globals)

public:
    // The session status codes: the site flow's own numbers and the app's only navigation state.
    // Each line says what the status means and who sets it; any other value selects nothing.
    struct Status {
        // Until the login screen is built.
        static constexpr int Unset = 0;
        // Login screen on display, the next answer is a login answer: MyView, the dispatch of 19.
        static constexpr int LoginScreen = 1;
        // Login accepted, only inside MyAppDel2::gotResult.
        static constexpr int LoginAccepted = 2;
        // The main page asked for or read: gotResult after a login, loadmainmenu before its fetch.
        static constexpr int MainPage = 3;
        // Friends section chosen: the list toolbars' and the tile menu's loadfriends.
        static constexpr int FriendsChosen = 5;
        // Messages section chosen: the list toolbars' and the tile menu's loadmessages.
        static constexpr int MessagesChosen = 7;
        // Messages list on display in its dialogs layout: MessagesTable as it builds its view.
        static constexpr int DialogsShown = 8;
        // The last answer shows a new-message notice: gotResult.
        static constexpr int NewMessage = 9;
        // Messages list on display in its new-messages layout: MessagesTable as it builds its view.
        static constexpr int NewMessagesShown = 10;
        // The user's own photo album chosen: the list toolbars' loadphotos.
        static constexpr int OwnAlbumChosen = 13;
        // A friend's photo album chosen: the friend page's loadphotos.
        static constexpr int FriendAlbumChosen = 15;
        // Settings asked for: the login screen's and the list screens' flip.
        static constexpr int SettingsChosen = 17;
        // Settings screen or tile menu on display: the dispatch of 17, FlipView, the tile menu.
        static constexpr int SettingsShown = 18;
        // Back to the login screen asked for: the settings screen's flip.
        static constexpr int LoginScreenChosen = 19;
        // Guests section chosen: the tile menu's loadguests.
        static constexpr int GuestsChosen = 20;
        // Photo ratings section chosen: the tile menu's loadmarks.
        static constexpr int RatingsChosen = 22;
        // A site section on display in the embedded browser: the tile menu's section tiles.
        static constexpr int SectionInBrowser = 24;
    };

    int globalCurrentStatus() const { return globalCurrentStatus_.get(); }
    void setGlobalCurrentStatus(int value) { globalCurrentStatus_.set(value); }
    std::optional<QString> globalGotoMainHtml() const { return globalGotoMainHtml_.get(); }
    void setGlobalGotoMainHtml(std::optional<QString> value) { globalGotoMainHtml_.set(std::move(value)); }
    std::optional<QString> eds_eventId() const { return eds_eventId_.get(); }
    void setEds_eventId(std::optional<QString> value) { eds_eventId_.set(std::move(value)); }
    std::optional<QString> eds_eventExt() const { return eds_eventExt_.get(); }
    void setEds_eventExt(std::optional<QString> value) { eds_eventExt_.set(std::move(value)); }
    std::optional<QString> eds_action() const { return eds_action_.get(); }
    void setEds_action(std::optional<QString> value) { eds_action_.set(std::move(value)); }
    int m_nKeepAliveTimer() const { return m_nKeepAliveTimer_.get(); }
    void setM_nKeepAliveTimer(int value) { m_nKeepAliveTimer_.set(value); }
    bool m_bSaveLoginDetails() const { return m_bSaveLoginDetails_.get(); }
    void setM_bSaveLoginDetails(bool value) { m_bSaveLoginDetails_.set(value); }
    std::optional<QString> friendsLink() const { return friendsLink_.get(); }
    void setFriendsLink(std::optional<QString> value) { friendsLink_.set(std::move(value)); }
    std::optional<QString> messagesLink() const { return messagesLink_.get(); }
    void setMessagesLink(std::optional<QString> value) { messagesLink_.set(std::move(value)); }
    std::optional<QString> photosLink() const { return photosLink_.get(); }
    void setPhotosLink(std::optional<QString> value) { photosLink_.set(std::move(value)); }
    std::optional<QString> visitorsLink() const { return visitorsLink_.get(); }
    void setVisitorsLink(std::optional<QString> value) { visitorsLink_.set(std::move(value)); }
    std::optional<QString> markLink() const { return markLink_.get(); }
    void setMarkLink(std::optional<QString> value) { markLink_.set(std::move(value)); }
    std::optional<QString> nextpicturepagelink() const { return nextpicturepagelink_.get(); }
    void setNextpicturepagelink(std::optional<QString> value) { nextpicturepagelink_.set(std::move(value)); }
    std::optional<QString> userGroupsLink() const { return userGroupsLink_.get(); }
    void setUserGroupsLink(std::optional<QString> value) { userGroupsLink_.set(std::move(value)); }
    std::optional<QString> userFriendsBirthday() const { return userFriendsBirthday_.get(); }
    void setUserFriendsBirthday(std::optional<QString> value) { userFriendsBirthday_.set(std::move(value)); }
    std::optional<QString> onlineFriendsLink() const { return onlineFriendsLink_.get(); }
    void setOnlineFriendsLink(std::optional<QString> value) { onlineFriendsLink_.set(std::move(value)); }
    std::optional<QString> peopleSearchLink() const { return peopleSearchLink_.get(); }
    void setPeopleSearchLink(std::optional<QString> value) { peopleSearchLink_.set(std::move(value)); }

private:
    platform::Guarded<int> globalCurrentStatus_{Status::Unset};
    platform::Guarded<std::optional<QString>> globalGotoMainHtml_;
    platform::Guarded<std::optional<QString>> eds_eventId_;
    platform::Guarded<std::optional<QString>> eds_eventExt_;
    platform::Guarded<std::optional<QString>> eds_action_;
    platform::Guarded<int> m_nKeepAliveTimer_;
    platform::Guarded<bool> m_bSaveLoginDetails_;
    platform::Guarded<std::optional<QString>> friendsLink_;
    platform::Guarded<std::optional<QString>> messagesLink_;
    platform::Guarded<std::optional<QString>> photosLink_;
    platform::Guarded<std::optional<QString>> visitorsLink_;
    platform::Guarded<std::optional<QString>> markLink_;
    platform::Guarded<std::optional<QString>> nextpicturepagelink_;
    platform::Guarded<std::optional<QString>> userGroupsLink_;
    platform::Guarded<std::optional<QString>> userFriendsBirthday_;
    platform::Guarded<std::optional<QString>> onlineFriendsLink_;
    platform::Guarded<std::optional<QString>> peopleSearchLink_;
};
