/*
 * Holds the changeable copy of the site's data and the signed-in sessions, and applies sign-ins,
 * posts, closed notices and visits to them. login checks the account and hands out a random
 * cookie, which session later turns back into the person until logout or reset forgets it. The
 * methods share one non-recursive lock, so none may be called from inside another.
 */
#include "Site.h"

#include "Text.h"

#include <algorithm>
#include <cctype>

namespace site {
namespace {

// Bounds that keep a long test run or a flood of posts from growing the double without end.
constexpr size_t maxSessions = 10000;
constexpr size_t maxMessages = 20000;
constexpr size_t maxNotices = 1000;
constexpr size_t maxGuests = 5000;
constexpr size_t maxMessageBytes = 4000;

// What the site accepts as a login at all: letters, digits and a few marks, no blanks.
bool wellFormedLogin(const std::string& login)
{
    // The UTF-8 test comes before the loop, which lets bytes from 0x80 up pass; the limit of 64
    // counts bytes.
    if (login.empty() || login.size() > 64 || !isUtf8(login))
        return false;
    for (unsigned char c : login) {
        if (c >= 0x80)
            continue; // letters of other alphabets
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-' && c != '@' && c != '+')
            return false;
    }
    return true;
}

template <typename T> void keepAtMost(std::vector<T>& list, size_t count)
{
    // New items go to the back, so the surplus leaves from the front: 1001 notices with a count of
    // 1000 lose the first.
    if (list.size() > count)
        list.erase(list.begin(), list.begin() + long(list.size() - count));
}

} // namespace

// m_data copies m_initial, which is declared and so built before it; the argument has been moved
// from by then.
Site::Site(SiteData initial) : m_initial(std::move(initial)), m_data(m_initial)
{
}

LoginOutcome Site::login(const std::string& login, const std::string& password)
{
    std::lock_guard guard(m_lock);
    if (!wellFormedLogin(login))
        return {LoginVerdict::BadLoginForm, {}};
    const Person* person = m_data.accountByLogin(login);
    if (!person)
        return {LoginVerdict::Wrong, {}};
    // The order decides the answer: a picture-code account gets this verdict whatever the
    // password, a blocked one gets its own only with the right password.
    if (person->account->pictureCode)
        return {LoginVerdict::PictureCode, {}};
    if (person->account->password != password)
        return {LoginVerdict::Wrong, {}};
    if (person->account->blocked)
        return {LoginVerdict::Blocked, {}};
    // The map is ordered by cookie value, so at the limit the smallest cookie goes, not the oldest
    // session.
    if (m_sessions.size() >= maxSessions)
        m_sessions.erase(m_sessions.begin());
    const std::string cookie = randomHex(32);
    m_sessions[cookie] = Session{person->id, randomDigits(6)};
    return {LoginVerdict::Accepted, cookie};
}

std::optional<Session> Site::session(const std::string& cookie) const
{
    std::lock_guard guard(m_lock);
    const auto it = m_sessions.find(cookie);
    if (it == m_sessions.end())
        return std::nullopt;
    return it->second;
}

void Site::logout(const std::string& cookie)
{
    std::lock_guard guard(m_lock);
    m_sessions.erase(cookie);
}

bool Site::closeNotice(const std::string& personId, long long eventId, long long eventExt)
{
    std::lock_guard guard(m_lock);
    auto& notices = m_data.notices;
    const auto it = std::find_if(notices.begin(), notices.end(), [&](const Notice& n) {
        return n.to == personId && n.eventId == eventId && n.eventExt == eventExt;
    });
    if (it == notices.end())
        return false;
    notices.erase(it);
    return true;
}

PostOutcome Site::post(const std::string& from, const std::string& to, const std::string& text,
                       const std::string& picture, std::optional<Notice>* made)
{
    std::lock_guard guard(m_lock);
    const Person* recipient = m_data.person(to);
    if (!recipient || !m_data.person(from))
        return PostOutcome::NoRecipient;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos && picture.empty())
        return PostOutcome::Empty;
    // Bytes are counted, so 4000 hold about 2000 Cyrillic letters; malformed UTF-8 gets the same
    // verdict.
    if (text.size() > maxMessageBytes || !isUtf8(text))
        return PostOutcome::TooLong;
    m_data.dialogs.push_back(Message{from, to, todayTime(), text, picture});
    keepAtMost(m_data.dialogs, maxMessages);
    if (recipient->account) {
        Notice n;
        n.eventId = m_data.nextEventId++;
        // Stays within 100 to 999 for a non-negative id: event 1234 gives 100 + 334 = 434.
        n.eventExt = 100 + n.eventId % 900;
        n.from = from;
        n.to = to;
        n.text = text;
        n.picture = picture;
        if (made)
            *made = n;
        m_data.notices.push_back(std::move(n));
        keepAtMost(m_data.notices, maxNotices);
    }
    return PostOutcome::Stored;
}

void Site::recordVisit(const std::string& host, const std::string& guest)
{
    std::lock_guard guard(m_lock);
    if (host == guest || !m_data.person(host) || !m_data.person(guest))
        return;
    auto& guests = m_data.guests;
    // An earlier visit by the same guest is dropped first, so a pair is listed once, at the end,
    // with its latest time.
    guests.erase(std::remove_if(guests.begin(), guests.end(),
                                [&](const Visit& v) { return v.host == host && v.guest == guest; }),
                 guests.end());
    guests.push_back(Visit{host, guest, todayTime()});
    keepAtMost(guests, maxGuests);
}

void Site::read(const std::function<void(const SiteData&)>& fn) const
{
    std::lock_guard guard(m_lock);
    // fn runs with the lock held: it must not call back into Site, nor keep references to the data
    // after it returns.
    fn(m_data);
}

void Site::reset()
{
    std::lock_guard guard(m_lock);
    // nextEventId goes back as well, so event numbers repeat after a reset.
    m_data = m_initial;
    m_sessions.clear();
}

} // namespace site
