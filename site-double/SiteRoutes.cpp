/*
 * Answers a request by its path: pictures first, then the front page and "/dk", where the session
 * cookie decides between the login page and the page named by "st.cmd". signedIn makes any change
 * through Site first and then builds the page in a separate read, so the page shows the state
 * after the change. Builders run under the site's lock and return a finished reply, because
 * pointers into the data are good only during that read.
 */
#include "SiteRoutes.h"

#include "Pages.h"
#include "Pictures.h"

namespace site {
namespace {

constexpr const char* sessionCookie = "session";
constexpr const char* visitorCookie = "visitor";

Reply wml(std::string body, int status = 200)
{
    return Reply{status, wmlType, std::move(body), {}};
}

Reply notFound(std::string_view text = "Такой страницы нет.")
{
    return wml(messagePage("Не найдено", text), 404);
}

// These prefixes are answered without a session. Paths under "/pics/" or "/images/" are not among
// them, so handle treats those as unknown pages.
bool isPicturePath(const std::string& path)
{
    return path.starts_with("/avatar/") || path.starts_with("/photo/") || path.starts_with("/p/") ||
           path.starts_with("/res/");
}

} // namespace

Reply SiteRoutes::handle(const Incoming& in)
{
    if (isPicturePath(in.path)) {
        if (auto image = picture(in.path))
            return *image;
        return Reply{404, "text/plain; charset=UTF-8", "no such picture\n", {}};
    }

    const auto cookie = in.cookie(sessionCookie);
    // A session can exist only when the cookie does, which is why *cookie may be used below
    // wherever session is set.
    const auto session = cookie ? m_site.session(*cookie) : std::nullopt;

    if (in.path == "/") {
        // The front page: the visitor cookie for a newcomer, the main page for a signed-in user.
        Reply reply = session ? signedIn(in, *cookie, *session) : wml(loginPage(LoginNote::None));
        // Added to whichever page was built, signed in or not; a visitor who already has the
        // cookie keeps its value.
        if (!in.cookie(visitorCookie))
            reply.headers.emplace_back("Set-Cookie", lastingCookie(visitorCookie, randomHex(24)));
        return reply;
    }
    if (in.path != "/dk")
        return notFound();
    // Must come before the session test, since a visitor who is signing in has no session yet. One
    // who has a session may sign in again and gets a second one.
    if (in.param("st.cmd") == "main" && in.method == "POST" && valueOf(in.form, "fr.posted"))
        return login(in);
    if (!session)
        return wml(loginPage(LoginNote::None));
    return signedIn(in, *cookie, *session);
}

Reply SiteRoutes::login(const Incoming& in)
{
    const auto outcome =
        m_site.login(valueOf(in.form, "fr.login").value_or(""), valueOf(in.form, "fr.password").value_or(""));
    // Refused sign-ins are ordinary pages with status 200; only the note on the login page tells
    // them apart.
    switch (outcome.verdict) {
    case LoginVerdict::Accepted:
        break;
    case LoginVerdict::BadLoginForm:
        return wml(loginPage(LoginNote::BadLoginForm));
    case LoginVerdict::Wrong:
        return wml(loginPage(LoginNote::Wrong));
    case LoginVerdict::PictureCode:
        return wml(loginPage(LoginNote::PictureCode));
    case LoginVerdict::Blocked:
        return wml(loginPage(LoginNote::Blocked));
    }
    // Site gives back just the cookie, so the session is looked up under a second lock; a reset or
    // an eviction in between can have removed it already.
    const auto session = m_site.session(outcome.cookie);
    if (!session)
        return wml(loginPage(LoginNote::Wrong));
    // The main page is built from a copy of the request without the login form and with its query
    // replaced, so none of the posted fields can steer signedIn. Host, headers and method stay as
    // they were.
    Incoming main = in;
    main.form.clear();
    main.query = {{"st.cmd", "userMain"}};
    Reply reply = signedIn(main, outcome.cookie, *session);
    // No lifetime is given, so a browser drops the cookie when its own session ends.
    reply.headers.emplace_back("Set-Cookie",
                               std::string(sessionCookie) + "=" + outcome.cookie + "; Path=/; HttpOnly");
    return reply;
}

Reply SiteRoutes::signedIn(const Incoming& in, const std::string& cookie, const Session& session)
{
    const std::string cmd = in.param("st.cmd").value_or("userMain");
    const std::string& me = session.personId;
    // An absent value and one that is not all digits both become an empty string, which the
    // branches below pass on as an id like any other.
    const auto id = [&](const char* name) {
        const auto value = in.param(name);
        return value && isId(*value) ? *value : std::string();
    };

    // Builds a page from the data under the site's lock.
    const auto render = [&](const auto& build) {
        // read returns nothing, so the reply is carried out of the callback in this variable. It
        // stays empty when the session's person is not in the data, and the login page is sent
        // instead. build must not call m_site, whose lock is already held.
        std::optional<Reply> reply;
        m_site.read([&](const SiteData& data) {
            if (const Person* self = data.person(me))
                reply = build(PageContext{data, *self, session, m_urls});
        });
        return reply ? *reply : wml(loginPage(LoginNote::None));
    };
    const auto page = [&](std::string (*fn)(const PageContext&)) {
        return render([&](const PageContext& c) { return wml(fn(c)); });
    };
    const auto personPage = [&](const std::string& personId,
                                std::string (*fn)(const PageContext&, const Person&)) {
        // The person is looked up in the same read that builds the page, so the reference given to
        // fn stays valid throughout.
        return render([&](const PageContext& c) {
            const Person* person = c.data.person(personId);
            return person ? wml(fn(c, *person)) : notFound("Пользователь не найден.");
        });
    };

    if (cmd == "logoff") {
        // The session is removed on the server as well as in the browser, so a client that keeps
        // sending the old cookie still gets the login page.
        m_site.logout(cookie);
        Reply reply = wml(loginPage(LoginNote::SignedOut));
        reply.headers.emplace_back("Set-Cookie", expiredCookie(sessionCookie));
        return reply;
    }
    if (cmd == "userMain" || cmd == "main") {
        if (in.param("eds.action") == "button_close") {
            // Closing comes before the page is built, so the notice is already gone from the data
            // mainPage reads. Both values must be numbers, and zero counts as one; a notice that
            // does not match is passed over silently and the main page is shown all the same.
            const auto eventId = toNumber(in.param("eds.eventId").value_or(""));
            const auto eventExt = toNumber(in.param("eds.eventExt").value_or(""));
            if (eventId && eventExt)
                m_site.closeNotice(me, *eventId, *eventExt);
        }
        return page(mainPage);
    }
    if (cmd == "userDlgs") {
        const std::string with = id("st.friendId");
        return render([&](const PageContext& c) { return wml(dialogsPage(c, with)); });
    }
    if (cmd == "friendMsgWrite") {
        const std::string to = id("st_friendId");
        if (in.method == "POST" && in.param("fr_send")) {
            // post releases the lock before the confirmation page takes it again. An unknown
            // recipient gives status 404, while empty and overlong texts give a message page with
            // status 200. A GET, or a form without "fr_send", falls through to the writing page.
            switch (m_site.post(me, to, in.param("fr_msg").value_or(""))) {
            case PostOutcome::Stored:
                return personPage(to, postedPage);
            case PostOutcome::NoRecipient:
                return notFound("Получатель не найден.");
            case PostOutcome::Empty:
                return wml(messagePage("Ошибка", "Сообщение не может быть пустым."));
            case PostOutcome::TooLong:
                return wml(messagePage("Ошибка", "Сообщение слишком длинное."));
            }
        }
        return personPage(to, writePage);
    }
    if (cmd == "userFriends") {
        const auto number = toNumber(in.param("st_page").value_or("1"));
        // Page numbers run from 1 to 99999, which also fits the int: "25" gives 25, while "0",
        // "-3", "abc" and "100000" give 1.
        const int n = number && *number > 0 && *number < 100000 ? int(*number) : 1;
        return render([&](const PageContext& c) { return wml(friendsPage(c, n)); });
    }
    if (cmd == "userFriendsOnline")
        return page(onlineFriendsPage);
    if (cmd == "userFriendsBirthday")
        return page(birthdaysPage);
    if (cmd == "userGuests")
        return page(guestsPage);
    if (cmd == "userPhotoMarks")
        return page(ratingsPage);
    if (cmd == "userAltGroups")
        return page(groupsPage);
    if (cmd == "userMenuPhoto")
        return personPage(me, albumPage);
    if (cmd == "usersSearch") {
        std::string query = in.param("st.query").value_or("");
        // A query over 200 bytes or with malformed UTF-8 is searched as an empty one, not refused.
        if (query.size() > 200 || !isUtf8(query))
            query.clear();
        return render([&](const PageContext& c) { return wml(searchPage(c, query)); });
    }
    if (cmd == "userPhoto") {
        const std::string photoId = id("st.photoId");
        return render([&](const PageContext& c) {
            // Both look-ups must succeed, since photoPage takes references to the owner and the
            // photo.
            const Person* owner = c.data.ownerOfPhoto(photoId);
            const Photo* photo = c.data.photo(photoId);
            return owner && photo ? wml(photoPage(c, *owner, *photo)) : notFound("Фотография не найдена.");
        });
    }
    if (cmd == "altGroupMain") {
        const std::string groupId = id("st.groupId");
        return render([&](const PageContext& c) {
            // Groups are stored inside the people who belong to them, so everyone is searched and
            // the first entry with this id supplies the page.
            for (const auto& p : c.data.people)
                for (const auto& g : p.groups)
                    if (g.id == groupId)
                        return wml(groupPage(c, g));
            return notFound("Группа не найдена.");
        });
    }
    if (cmd == "friendMain") {
        const std::string personId = id("st.friendId");
        // Recorded before the page is built. Site itself ignores a visit to one's own page and
        // unknown people, so no test is needed here.
        m_site.recordVisit(personId, me);
        return personPage(personId, friendMainPage);
    }
    if (cmd == "friendProfile")
        return personPage(id("st.friendId"), questionnairePage);
    if (cmd == "friendFriends")
        return personPage(id("st.friendId"), friendFriendsPage);
    if (cmd == "friendForum")
        return personPage(id("st.friendId"), forumPage);
    if (cmd == "friendPhotos")
        return personPage(id("st.friendId"), albumPage);
    return notFound();
}

// Needs no Site and reads no cookies: a fresh visitor value goes out on each call, unlike in
// handle, which leaves an existing one alone.
Reply SiteRoutes::firstCookiePage(const Incoming& in, const Urls& urls)
{
    std::string body = "<html><head><meta charset=\"UTF-8\"><title>Добро пожаловать</title></head>"
                       "<body>\n<h1>Добро пожаловать!</h1>\n<p>Мобильная версия: <a href=\"" +
                       urls.site + "/\">" + urls.site + "/</a></p>\n</body></html>\n";
    // Other paths get the same body and cookies, but with status 404.
    Reply reply{in.path == "/" ? 200 : 404, "text/html; charset=UTF-8", std::move(body), {}};
    reply.headers.emplace_back("Set-Cookie", lastingCookie(visitorCookie, randomHex(24)));
    reply.headers.emplace_back("Set-Cookie", "lang=ru; Path=/");
    return reply;
}

} // namespace site
