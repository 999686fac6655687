#pragma once

#include "Data.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The site's live state: the data, the signed-in sessions, and the changes that sign-ins, posts,
// closed notices and page visits make. Every host thread goes through its one lock.
namespace site {

struct Session {
    std::string personId;
    std::string tkn; // the page token the site puts in its links
};

enum class LoginVerdict { Accepted, BadLoginForm, Wrong, PictureCode, Blocked };

struct LoginOutcome {
    LoginVerdict verdict = LoginVerdict::Wrong;
    std::string cookie; // the new session's cookie value when accepted
};

enum class PostOutcome { Stored, NoRecipient, Empty, TooLong };

class Site {
public:
    explicit Site(SiteData initial);

    LoginOutcome login(const std::string& login, const std::string& password);
    std::optional<Session> session(const std::string& cookie) const;
    void logout(const std::string& cookie);

    // Closes a waiting notice of the person when both event values match; false otherwise.
    bool closeNotice(const std::string& personId, long long eventId, long long eventExt);

    // A message from one person to another; a recipient with an account also gets the notice,
    // copied to made when given.
    PostOutcome post(const std::string& from, const std::string& to, const std::string& text,
                     const std::string& picture = {}, std::optional<Notice>* made = nullptr);

    void recordVisit(const std::string& host, const std::string& guest);

    // Runs fn with the data under the lock; page building reads through this.
    void read(const std::function<void(const SiteData&)>& fn) const;

    // Back to the data file's content, with no session.
    void reset();

private:
    mutable std::mutex m_lock;
    const SiteData m_initial;
    SiteData m_data;
    std::map<std::string, Session> m_sessions;
};

} // namespace site
