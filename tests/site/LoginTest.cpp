// Sign-in answers, sessions and the first cookies.
#include "SiteFixture.h"

#include "platform/base/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// One phrase for each reason to refuse a sign-in. A page that accepts the user carries none of
// them, so a new kind of refusal needs its phrase here to be noticed.
const QStringList verdictMarkers{"Неправильно указан логин", "Введите код на картинке",
                                 "Неверный логин или пароль", "заблокирован"};

// Returns every marker on the page and not just the first, so that a page with two of them fails
// the comparison with a single one.
QStringList markersIn(const QString& page)
{
    QStringList found;
    for (const QString& marker : verdictMarkers)
        if (page.contains(marker))
            found << marker;
    return found;
}

} // namespace

TEST_F(SiteTest, LoginAnswersCarryExactlyTheirMarker)
{
    struct Case {
        const char* name;
        QString login;
        QString password;
        QString marker; // empty: accepted
    };
    const Case cases[] = {
        {"accepted", site->demoLogin(), site->demoPassword(), {}},
        {"wrong password", site->demoLogin(), "not-the-password", "Неверный логин или пароль"},
        {"unknown login", "nobody.here", "whatever", "Неверный логин или пароль"},
        {"login with a blank", "anna demo", "whatever", "Неправильно указан логин"},
        {"empty login", "", "whatever", "Неправильно указан логин"},
        {"picture code asked", "code.user", "code-2009", "Введите код на картинке"},
        {"picture code asked before the password is checked", "code.user", "wrong",
         "Введите код на картинке"},
        {"blocked", "blocked.user", "blocked-2009", "заблокирован"},
        {"blocked but wrong password", "blocked.user", "wrong", "Неверный логин или пароль"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new browser for each case, so that the session from the accepted one can't reach the
        // next.
        SiteBrowser b = browser();
        const auto page = b.signIn(c.login, c.password);
        ASSERT_TRUE(page.received);
        // Refusals also come with 200; just the text and the missing session cookie tell them from
        // success.
        EXPECT_EQ(page.status, 200);
        if (c.marker.isEmpty()) {
            EXPECT_TRUE(markersIn(page.text).isEmpty()) << markersIn(page.text).join(", ").toStdString();
            // The signed-in user's name stands between this class attribute and the next <div>.
            // Finding it proves that the main page came back and not merely a page without
            // markers.
            EXPECT_EQ(firstCapture(page.text, R"(class="ctbI">(.*?)<div>)"), "Анна Смирнова");
            EXPECT_TRUE(b.cookie("session").has_value());
        } else {
            // Compares the whole list, so a second marker fails as well as a missing one.
            EXPECT_EQ(markersIn(page.text), QStringList{c.marker});
            EXPECT_FALSE(b.cookie("session").has_value());
        }
    }
}

TEST_F(SiteTest, ALoginPostWithoutItsPostedFieldIsNotJudged)
{
    SiteBrowser b = browser();
    // Login and password are right, but the form has nothing else in it. The site shows its login
    // form again and gives no session.
    const auto page = b.post("/dk?bk=GuestMainRB&st.cmd=main&tkn=",
                             {{"fr.login", site->demoLogin()}, {"fr.password", site->demoPassword()}});
    // The login field's name is how these tests recognise the login page.
    EXPECT_TRUE(page.text.contains("name=\"fr.login\""));
    EXPECT_FALSE(b.cookie("session").has_value());
}

TEST_F(SiteTest, EveryPageButTheLoginNeedsTheSession)
{
    // One path starts with two slashes on purpose: it has to be guarded like the others.
    const QString paths[] = {"/dk?st.cmd=userMain",       "/dk?st.cmd=userDlgs",
                             "/dk?st.cmd=userFriends",    "/dk?st.cmd=userGuests",
                             "/dk?st.cmd=userPhotoMarks", "/dk?st.cmd=userMenuPhoto",
                             "//dk?st.cmd=usersSearch",   "/dk?st.cmd=friendMain&st.friendId=200001"};
    // Three visitors ask for each page: one without a cookie, one with an invented session, and
    // one who has signed in. The first two must get the login form and the third must not.
    SiteBrowser anonymous = browser();
    SiteBrowser forged = browser();
    forged.setCookie("session", "0123456789abcdef0123456789abcdef");
    SiteBrowser user = demoUser();
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(anonymous.get(path).text.contains("name=\"fr.login\""));
        EXPECT_TRUE(forged.get(path).text.contains("name=\"fr.login\""));
        const auto page = user.get(path);
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(page.text.contains("name=\"fr.login\""));
    }
}

TEST_F(SiteTest, SigningOutEndsTheSession)
{
    SiteBrowser user = demoUser();
    // Copied before signing out, since the answer to that may change the browser's own cookie.
    const QString session = user.cookie("session").value_or("");
    // An empty value would bring up the login form in any case, and the check at the end would
    // prove nothing.
    ASSERT_FALSE(session.isEmpty());
    EXPECT_TRUE(user.get("/dk?st.cmd=logoff").text.contains("Вы вышли"));
    // Another browser presents the old value. This shows that the site itself has ended the
    // session, not just that the first browser lost its cookie.
    SiteBrowser stale = browser();
    stale.setCookie("session", session);
    EXPECT_TRUE(stale.get("/dk?st.cmd=userMain").text.contains("name=\"fr.login\""));
}

TEST_F(SiteTest, TheFirstCookieHostAndTheFrontPageHandOutTheVisitorCookie)
{
    SiteBrowser first(site->firstCookieUrl());
    const auto answer = first.get("/");
    EXPECT_EQ(answer.status, 200);
    // Must hold before going on, because the cookie's value is dereferenced further down.
    ASSERT_TRUE(first.cookie("visitor").has_value());
    // With an expiry date the cookie outlives the browser session.
    EXPECT_TRUE(answer.setCookies.first().contains("Expires="));

    SiteBrowser newcomer = browser();
    newcomer.get("/");
    EXPECT_TRUE(newcomer.cookie("visitor").has_value());

    SiteBrowser returning = browser();
    // The value came from the first-cookie host, and the front page accepts it: a visitor who
    // brings a cookie isn't given another.
    returning.setCookie("visitor", *first.cookie("visitor"));
    EXPECT_TRUE(returning.get("/").setCookies.isEmpty());
}

TEST_F(SiteTest, ItsSettingsReachThisProcess)
{
    // Starting the site double has to point the app's settings at it, within this same process.
    // The environment variable must agree with them.
    EXPECT_EQ(platform::Settings::siteUrl(), site->siteUrl());
    EXPECT_EQ(qEnvironmentVariable("LUMIKO_SITE_URL"), site->siteUrl());
    EXPECT_EQ(platform::Settings::imageHostUrl(), site->imageHostUrl());
    EXPECT_EQ(platform::Settings::picturesAUrl(), site->picturesAUrl());
    EXPECT_EQ(platform::Settings::picturesBUrl(), site->picturesBUrl());
    EXPECT_EQ(platform::Settings::firstCookieUrl(), site->firstCookieUrl());
    EXPECT_TRUE(site->firstCookieUrl().endsWith('/'));
    // The paths requested from the site bring their own leading slash, so the base address must
    // not end in one.
    EXPECT_FALSE(site->siteUrl().endsWith('/'));
    // Another loopback host, so that its cookies belong to a host other than the site's.
    EXPECT_NE(QUrl(site->firstCookieUrl()).host(), QUrl(site->siteUrl()).host());
    EXPECT_EQ(site->demoLogin(), "anna.demo");
    EXPECT_FALSE(site->demoPassword().isEmpty());
}

TEST(SiteLoginForm, PasswordsWithFormCharactersArriveUnchanged)
{
    // Each special character could go wrong in a form: "&" would end the field, "+" would turn
    // into a blank, and "%41" would become "A" if it were decoded once too often.
    const QString password = "a&b+c=d ёж%41";
    QTemporaryDir dir;
    QFile file(dir.filePath("data.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QJsonObject person{
        {"id", "7"}, {"name", "Тест Тестов"}, {"login", "special"}, {"password", password}};
    // The "demo" entry names the login of the person whose password demoPassword() returns.
    file.write(QJsonDocument(QJsonObject{{"demo", "special"}, {"people", QJsonArray{person}}}).toJson());
    // Closing flushes the file, which has to be complete before the site below reads it.
    file.close();

    // A second site with its own data, separate from the fixture's, which is why this is a plain
    // TEST.
    testsupport::SiteDouble special(file.fileName());
    ASSERT_TRUE(special.isReady()) << special.startupError().toStdString();
    EXPECT_EQ(special.demoPassword(), password);
    SiteBrowser b(special.siteUrl());
    const auto page = b.signIn("special", password);
    EXPECT_EQ(firstCapture(page.text, R"(class="ctbI">(.*?)<div>)"), "Тест Тестов");
    const auto requests = special.requests();
    ASSERT_FALSE(requests.isEmpty());
    // The sign-in is the last request so far, and its decoded field must equal the password
    // character for character.
    EXPECT_EQ(requests.last().formValue("fr.password"), password);
}
