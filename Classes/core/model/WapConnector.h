#pragma once

#include "platform/base/Guarded.h"

#include <QString>

#include <atomic>
#include <optional>

// The one client of the social network's mobile site: the cookie bootstrap, the login post (its
// answer goes to the controller's gotResult on the main thread), page fetches by path, the
// message post and the picture sites' pages. Safe from any thread; the session lives in the
// process's one cookie store. Every fetch blocks its caller; on the main thread it goes through
// platform::BlockingCall, so the window stays alive meanwhile.
class WapConnector {
    LUMIKO_ONE_INSTANCE(WapConnector)

public:
    // Fetches the site's first cookies (the first time from the first-cookie host, afterwards
    // from the site) and keeps them for the site's address. The page's text; empty when none.
    QString getFirstCookie();

    // Posts the login form; the answer reaches the controller's gotResult on the main thread.
    // "Wait for the response", or "Error" when the post cannot be started. The cookie and
    // relogin arguments are not used.
    QString login(const QString& login, const QString& andPass, const QString& cookie, bool relogin);

    // The page at path on the site ("&amp;" read as "&"), with the overlay shown meanwhile; the
    // empty text when no answer arrives. A fetch the main thread waits for that brings no page
    // (no answer, or an error status) is reported to the controller, which tells the user.
    QString getSyncData(const QString& path);
    // The same fetch, absent when it brought no page: for a caller that then leaves the screen
    // as it was.
    std::optional<QString> getSyncPage(const QString& path);

    // Posts text to the friend through the last friend menu card's write-message form.
    void postMessage(const QString& text, const QString& toFriend);

    // A picture site's page at a full address, read as Windows-1251 and else as UTF-8; absent
    // when no answer arrives.
    std::optional<QString> getNextPic(const QString& address);

    // Signing out: every cookie is forgotten, the first cookies too, so the next bootstrap (to the
    // site itself, as every one after the first) brings fresh ones.
    void forgetSession();

    // The site's base address, as it was when the client was made.
    QString constatntHttpPrefix() const { return constatntHttpPrefix_; }

private:
    const QString constatntHttpPrefix_;
    std::atomic<bool> m_firstCookieSent{false};
};
