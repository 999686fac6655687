/*
 * Checks what the site client sends, by calling one operation and then reading the requests the
 * site double recorded: method, target, header fields, cookies and body. The answers are followed
 * back to the return value or to the controller. Login and message posts share one set of form
 * cases, so both must encode alike. Tests that expect an exact number of requests clear the record
 * after signing in, and the write link has to be set before a message is posted, as it is shared
 * by the whole process.
 */
#include "net/SiteClientTest.h"

#include "messaging/model/FriendMenuStructure.h"

using nettest::site;
using nettest::SiteClientTest;
using testsupport::RecordedRequest;

namespace {

// Counts fields instead of reading a value, which tells an absent field (0) from a repeated one
// (2). HTTP field names have no case, hence the comparison.
int fieldCount(const RecordedRequest& r, const QString& name)
{
    return int(std::count_if(r.headers.begin(), r.headers.end(), [&](const auto& pair) {
        return pair.first.compare(name, Qt::CaseInsensitive) == 0;
    }));
}

// Every request of a plain page fetch: a GET with the page content type and nothing else of ours.
void expectPlainGet(const RecordedRequest& r)
{
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.header("Content-Type"), "text/html;charset=UTF-8");
    // A length or a body here would mean that something of an earlier POST had stuck to the fetch.
    EXPECT_EQ(fieldCount(r, "Content-Length"), 0);
    EXPECT_TRUE(r.body.isEmpty());
}

// The two values are login and password for one suite, message and friend id for the other. The
// encoded forms are written out by hand, so they don't depend on the encoder under test.
struct FormCase {
    const char* name;
    QString first;
    QString second;
    QByteArray firstEncoded;
    QByteArray secondEncoded;
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << c.name;
}

// In "a&b+c=d e" a bare & would end the field and a bare + would be read as a space, so they
// become %26 and %2B, while the space becomes +. Cyrillic goes as UTF-8 bytes: "А" is %D0%90. Of
// the marks, *-._ stay as they are and ~ does not. Empty values keep their field names.
const auto formCases =
    ::testing::Values(FormCase{"reserved", "a&b+c=d e", "p&a+s=s w", "a%26b%2Bc%3Dd+e", "p%26a%2Bs%3Ds+w"},
                      FormCase{"cyrillic", "Анна", "пароль", "%D0%90%D0%BD%D0%BD%D0%B0",
                               "%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C"},
                      FormCase{"marks", "~*-._!'()", "%/?#", "%7E*-._%21%27%28%29", "%25%2F%3F%23"},
                      FormCase{"empty", "", "", "", ""});

// Generic, so it serves every case struct here that has a name. GoogleTest needs names that are
// unique and made of letters, digits and underscores.
auto caseName = [](const auto& info) { return std::string(info.param.name); };

class LoginPost : public SiteClientTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(LoginPost, SendsTheEncodedFormAndHandsTheAnswerToTheControllerOnTheMainThread)
{
    const FormCase& c = GetParam();
    const QString page = signIn(c.first, c.second);

    const auto posts = requestsTo("site");
    // An assertion and not an expectation, because the next line would index an empty list.
    ASSERT_EQ(posts.size(), 1);
    const RecordedRequest& post = posts[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/dk?bk=GuestMainRB&st.cmd=main&tkn=");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    const QByteArray body = "fr.posted=set&fr.login=" + c.firstEncoded + "&fr.password=" + c.secondEncoded;
    EXPECT_EQ(post.body, body);
    // The length is that of the encoded body in bytes: for the empty case
    // "fr.posted=set&fr.login=&fr.password=" gives 36.
    EXPECT_EQ(post.header("Content-Length"), QString::number(body.size()));
    EXPECT_EQ(post.formValue("fr.login"), c.first);
    EXPECT_EQ(post.formValue("fr.password"), c.second);

    const auto results = navigator->results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].onMainThread);
    // These are not the demo user's credentials; a refused login is still a page and reaches the
    // controller as a result.
    EXPECT_TRUE(page.contains("<wml>")) << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WapConnector, LoginPost, formCases, caseName);

TEST_F(SiteClientTest, LoginAnswerOfTheSiteReachesTheController)
{
    const QString page = signInAsDemo();
    EXPECT_TRUE(page.contains("Анна Смирнова")) << page.toStdString();
    // No bootstrap ran here, so the cookie comes from the login's answer.
    EXPECT_FALSE(platform::CookieStore::cookieHeaderFor(client().constatntHttpPrefix()).isEmpty());
}

TEST_F(SiteClientTest, TwoLoginPostsAtOnceEachPassOnTheirOwnAnswer)
{
    EXPECT_EQ(client().login(site().demoLogin(), site().demoPassword(), QString(), false),
              "Wait for the response");
    // Sent before the run loop has run, so the first post's answer has not been handled yet.
    EXPECT_EQ(client().login(site().demoLogin(), "wrong", QString(), false), "Wait for the response");
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return navigator->results().size() == 2; }, 30000));

    int accepted = 0;
    int refused = 0;
    for (const auto& result : navigator->results()) {
        EXPECT_TRUE(result.onMainThread);
        // One opening tag, and the closing tag at the end, show that pieces of the two answers
        // were not joined into one page.
        EXPECT_EQ(result.page.count("<wml>"), 1) << result.page.toStdString();
        EXPECT_TRUE(result.page.trimmed().endsWith("</wml>"));
        // The answers may come in either order, so they are counted by content. A bool adds 0 or
        // 1, and totals of 1 and 1 mean that neither was lost or delivered twice.
        accepted += result.page.contains("Анна Смирнова");
        refused += result.page.contains("Неверный логин или пароль");
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(refused, 1);
}

// The path is a link as it is written in a page, with & escaped; the target is what the site must
// receive.
struct PathCase {
    const char* name;
    QString path;
    QString target;
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.name;
}

class PageFetch : public SiteClientTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PageFetch, GetsTheSitesPageAtThePath)
{
    signInAsDemo();
    ASSERT_TRUE(site().clearRequests());
    const int shownBefore = navigator->shown();

    const QString page = client().getSyncData(GetParam().path);

    const auto fetched = requestsTo("site");
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].target, GetParam().target); // "#" ends the address but is never sent
    expectPlainGet(fetched[0]);
    EXPECT_TRUE(fetched[0].cookies.contains("session"));
    EXPECT_TRUE(page.contains("<wml>")) << page.toStdString();
    // Compared with the count before the fetch, so that only this fetch matters.
    EXPECT_EQ(navigator->shown(), shownBefore + 1);
    EXPECT_EQ(navigator->hidden(), navigator->shown());
    // SetUp turns this indicator off; unlike the activity viewer it is still on when the fetch has
    // returned.
    EXPECT_TRUE(platform::NetworkActivity::isVisible());
}

// Escapes are undone once only: in "&amp;amp;x" the first "&amp;" becomes "&", leaving "&amp;x",
// which is not decoded again.
INSTANTIATE_TEST_SUITE_P(WapConnector, PageFetch,
                         ::testing::Values(PathCase{"plain", "/dk?st.cmd=userMain", "/dk?st.cmd=userMain"},
                                           PathCase{"amp", "/dk?st.cmd=friendMain&amp;st.friendId=200001",
                                                    "/dk?st.cmd=friendMain&st.friendId=200001"},
                                           PathCase{"amps", "/dk?st.cmd=userFriends&amp;st_page=2&amp;amp;x",
                                                    "/dk?st.cmd=userFriends&st_page=2&amp;x"},
                                           PathCase{"friends", "/dk?st.cmd=userFriends",
                                                    "/dk?st.cmd=userFriends"}),
                         caseName);

TEST_F(SiteClientTest, APathWithoutASlashIsJoinedToTheHostAsItIs)
{
    // No request reaches the double in this test, so the log is where the joined address can be
    // seen. A host ending in :8080 would give ":8080dk".
    platform::Log::setFilePath(testsupport::scratchRoot() + "/join.log");
    const QString page = client().getSyncData("dk?st.cmd=userMain");

    // The port runs into the path, so the address names no reachable site.
    EXPECT_TRUE(logText().contains("getSyncData : " + site().siteUrl() + "dk?st.cmd=userMain#"));
    EXPECT_TRUE(page.isEmpty());
    EXPECT_TRUE(requestsTo("site").isEmpty());
    EXPECT_EQ(navigator->hidden(), navigator->shown());
    platform::Log::setFilePath(QString());
}

class MessagePost : public SiteClientTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(MessagePost, SendsTheEncodedFormWithTheStoresCookies)
{
    const FormCase& c = GetParam();
    signInAsDemo();
    ASSERT_TRUE(site().clearRequests());
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    // Read before the post, since the answer may change the store and the request must carry what
    // was in it beforehand.
    const QByteArray cookies = platform::CookieStore::cookieHeaderFor(client().constatntHttpPrefix());
    ASSERT_TRUE(cookies.contains("session="));
    const int shownBefore = navigator->shown();

    client().postMessage(c.first, c.second);

    const auto posts = requestsTo("site");
    ASSERT_EQ(posts.size(), 1);
    const RecordedRequest& post = posts[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/dk?st.cmd=friendMsgWrite");
    // Exactly one field: the cookies must not be added once by the client and again by the
    // transfer.
    EXPECT_EQ(fieldCount(post, "Cookie"), 1);
    EXPECT_EQ(post.header("Cookie"), QString::fromUtf8(cookies));
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    // The message form joins its field names with underscores where the login form has dots.
    const QByteArray body =
        "fr_send=submit&fr_button=on&fr_msg=" + c.firstEncoded + "&st_friendId=" + c.secondEncoded;
    EXPECT_EQ(post.body, body);
    EXPECT_EQ(post.header("Content-Length"), QString::number(body.size()));
    EXPECT_EQ(post.formValue("fr_msg"), c.first);
    EXPECT_EQ(post.formValue("st_friendId"), c.second);
    // Posting a message does not bring up the activity viewer, which getSyncData does.
    EXPECT_EQ(navigator->shown(), shownBefore);

    // A page fetched after the post is a plain GET again.
    client().getSyncData("/dk?st.cmd=userMain");
    // requestsTo returns a copy, so the earlier list still ends at the post and the record is
    // asked again.
    const auto later = requestsTo("site");
    ASSERT_EQ(later.size(), 2);
    expectPlainGet(later[1]);
}

INSTANTIATE_TEST_SUITE_P(WapConnector, MessagePost, formCases, caseName);

// Follows a message through the site and back: the dialogs page must show the same text, so a +
// turned into a space would fail it. The & may come back escaped or bare.
TEST_F(SiteClientTest, AMessageReachesTheFriendThroughTheWriteLink)
{
    signInAsDemo();
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    client().postMessage("Привет & пока + = всё", "200001");
    const QString dialogs = client().getSyncData("/dk?st.cmd=userDlgs&amp;st.friendId=200001");
    EXPECT_TRUE(dialogs.contains("Привет &amp; пока + = всё") || dialogs.contains("Привет & пока + = всё"))
        << dialogs.toStdString();
}

TEST_F(SiteClientTest, AMessagePostWithNoCookieStoredCarriesNoCookieField)
{
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    client().postMessage("hello", "200001");
    const auto posts = requestsTo("site");
    ASSERT_EQ(posts.size(), 1);
    // SetUp emptied the store and nobody signed in. The field must be absent, not present with no
    // value.
    EXPECT_EQ(fieldCount(posts[0], "Cookie"), 0);
    EXPECT_EQ(posts[0].method, "POST");
}

// The address is a function called inside the test, so the double's URL is asked for when the site
// is up and not while the cases are being registered.
struct PictureCase {
    const char* name;
    QString (*address)();
    QString expected; // a text the decoded page holds
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

class PictureFetch : public SiteClientTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureFetch, ReadsWindows1251FirstAndUtf8WhenThatFails)
{
    signInAsDemo();
    ASSERT_TRUE(site().clearRequests());
    const QString address = GetParam().address();

    const std::optional<QString> page = client().getNextPic(address);

    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->contains(GetParam().expected)) << page->toStdString();
    // Looks at the requests of all hosts, because the picture pages do not come from the site's
    // own address.
    const auto sent = site().requests();
    ASSERT_EQ(sent.size(), 1);
    expectPlainGet(sent[0]);
    // The fixture makes a new controller for each test, so a total of 1 also shows that the
    // sign-in did not raise the viewer.
    EXPECT_EQ(navigator->shown(), 1);
    EXPECT_EQ(navigator->hidden(), 1);
}

// "И" is D0 98 in UTF-8, and 98 stands for no character in Windows-1251, so the first decoding
// fails and UTF-8 is tried.
INSTANTIATE_TEST_SUITE_P(
    WapConnector, PictureFetch,
    ::testing::Values(
        PictureCase{"windows1251_a", [] { return site().picturesAUrl() + "/index.php?r=2&pic=3"; },
                    "Раздел: <a href=\"/index.php?r=2\">Животные</a>, картинка №3"},
        PictureCase{"windows1251_b", [] { return site().picturesBUrl() + "/prikolnie/7.html"; }, "Прикол №7"},
        // The friend's name holds "И", whose UTF-8 bytes are not Windows-1251 text.
        PictureCase{"utf8", [] { return site().siteUrl() + "/dk?st.cmd=friendMain&st.friendId=200002"; },
                    "Мария Иванова"}),
    caseName);

TEST_F(SiteClientTest, CookieBootstrapGoesFirstToTheFirstCookieHostThenToTheSite)
{
    // The counter lives as long as the process and grows in the fixture's bootstrap(), so a test
    // that calls getFirstCookie directly would mislead this check.
    if (nettest::bootstrapsSoFar > 0)
        GTEST_SKIP() << "another test of this process made the first bootstrap; run this one alone";
    const QString first = bootstrap();
    const auto toFirstHost = requestsTo("firstCookie");
    ASSERT_EQ(toFirstHost.size(), 1) << "the process's first bootstrap must go to the first-cookie host";
    EXPECT_EQ(toFirstHost[0].method, "GET");
    EXPECT_EQ(toFirstHost[0].target, QUrl(site().firstCookieUrl()).path());
    EXPECT_EQ(toFirstHost[0].header("Content-Type"), "application/xhtml+xml; charset=UTF-8");
    EXPECT_TRUE(toFirstHost[0].body.isEmpty());
    EXPECT_TRUE(first.contains("Добро пожаловать")) << first.toStdString();
    EXPECT_TRUE(requestsTo("site").isEmpty());

    // The first host's cookies go with the next request to the site.
    QMap<QString, QString> given;
    for (const platform::Cookie& c : platform::CookieStore::cookiesFor(client().constatntHttpPrefix()))
        given.insert(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
    // Stops here when the cookie is absent; otherwise the later comparison would find two empty
    // values equal and pass.
    ASSERT_TRUE(given.contains("visitor"));
    EXPECT_EQ(given.value("lang"), "ru");
    client().getSyncData("/dk?st.cmd=userMain");
    const auto fetched = requestsTo("site");
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].cookies.value("visitor"), given.value("visitor"));
    EXPECT_EQ(fetched[0].cookies.value("lang"), "ru");
    // Both cookies travel in a single field.
    EXPECT_EQ(fieldCount(fetched[0], "Cookie"), 1);

    // A later bootstrap (another login attempt) goes to the site itself.
    ASSERT_TRUE(site().clearRequests());
    // With the record cleared, the checks below see this second bootstrap only.
    bootstrap();
    EXPECT_TRUE(requestsTo("firstCookie").isEmpty());
    const auto toSite = requestsTo("site");
    ASSERT_EQ(toSite.size(), 1);
    EXPECT_EQ(toSite[0].method, "GET");
    EXPECT_EQ(toSite[0].target, "/");
    EXPECT_EQ(toSite[0].header("Content-Type"), "application/xhtml+xml; charset=UTF-8");
}

} // namespace
