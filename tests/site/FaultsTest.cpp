// Faults on command and the record of requests.
#include "SiteFixture.h"

#include <QElapsedTimer>

#include <httplib.h>

namespace {

// A raw fetch that tells a cut answer from a whole one.
struct Raw {
    // True once the client hands over a whole response. A dropped or cut one leaves it false, with
    // the reason in error and the status at 0.
    bool answered = false;
    httplib::Error error = httplib::Error::Success;
    int status = 0;
    std::string body;
    std::string location;
};

// Redirects aren't followed unless asked for, so by default a redirect comes back as its own
// status and Location. After a failed request just the error is filled in.
Raw fetch(const QString& base, const QString& target, bool followRedirects = false)
{
    httplib::Client client(base.toStdString());
    // In seconds. It leaves ample time for the delayed and the very large answer.
    client.set_read_timeout(30);
    client.set_follow_location(followRedirects);
    Raw raw;
    const httplib::Result result = client.Get(target.toStdString());
    raw.error = result.error();
    if (!result)
        return raw;
    raw.answered = true;
    raw.status = result->status;
    raw.body = result->body;
    raw.location = result->get_header_value("Location");
    return raw;
}

// Builds a fault from the parts a test cares about. With a count of 0, the tests below expect a
// fault without a path to meet one request, and a fault with a path to last until it is cleared.
testsupport::SiteFault fault(const QString& kind, const QString& path = {}, const QString& host = {},
                             int count = 0)
{
    testsupport::SiteFault f;
    f.kind = kind;
    f.path = path;
    f.host = host;
    f.count = count;
    return f;
}

// Decodes and encodes again. An invalid byte turns into the replacement character, which encodes
// to three other bytes, so the result differs from the input.
bool isUtf8(const std::string& bytes)
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    return QString::fromUtf8(data).toUtf8() == data;
}

} // namespace

TEST_F(SiteTest, EachFaultMeetsTheNextRequestTheWayItSays)
{
    // Fetched without a session. The site still answers 200, which is what the checks compare
    // with.
    const QString main = "/dk?st.cmd=userMain";

    struct Case {
        const char* kind;
        std::function<void(const Raw&)> check;
    };
    const Case cases[] = {
        {"drop", [](const Raw& r) { EXPECT_FALSE(r.answered); }},
        {"truncate",
         [](const Raw& r) {
             EXPECT_FALSE(r.answered);
             // The cut shows up as a read error, not as a short body with a normal status.
             EXPECT_EQ(r.error, httplib::Error::Read);
         }},
        {"status500",
         [](const Raw& r) {
             EXPECT_EQ(r.status, 500);
             EXPECT_FALSE(r.body.empty());
         }},
        {"invalidUtf8",
         [](const Raw& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_FALSE(isUtf8(r.body));
         }},
        {"huge",
         [](const Raw& r) {
             EXPECT_EQ(r.status, 200);
             // At least 10 × 1024 × 1024 = 10,485,760 bytes.
             EXPECT_GE(r.body.size(), size_t(10) * 1024 * 1024);
         }},
        {"redirectLoop", [](const Raw& r) { EXPECT_EQ(r.error, httplib::Error::ExceedRedirectCount); }},
        {"delay", [](const Raw& r) { EXPECT_EQ(r.status, 200); }},
        {"badAddress",
         [](const Raw& r) {
             // Followed, the redirect meets a loopback port that refuses the connection.
             EXPECT_FALSE(r.answered);
             EXPECT_EQ(r.error, httplib::Error::Connection);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The record must start with this case's faulty request, as recorded.first() is checked
        // below.
        site->clearRequests();
        testsupport::SiteFault f = fault(c.kind);
        // Well below the client's read timeout, so the delayed answer still arrives and its status
        // can be checked.
        f.ms = 300;
        ASSERT_TRUE(site->injectFault(f));
        // Redirects are followed here: the loop has to run into the client's limit, and the bad
        // address has to be tried for the connection to be refused.
        c.check(fetch(site->siteUrl(), main, true));
        const auto after = fetch(site->siteUrl(), main);
        EXPECT_EQ(after.status, 200) << "a fault without a path meets one request only";
        const auto recorded = site->requests();
        ASSERT_FALSE(recorded.isEmpty());
        // Following redirects may add requests to the record, so the test looks at its two ends
        // and not at its size. The last entry is the plain fetch, which met no fault.
        EXPECT_EQ(recorded.first().fault, c.kind);
        EXPECT_EQ(recorded.last().fault, "");
    }
}

TEST_F(SiteTest, AFaultForAPathMeetsOnlyThatPathUntilCleared)
{
    ASSERT_TRUE(site->injectFault(fault("status500", "/dk?st.cmd=userGuests")));
    // The path matches despite a doubled leading slash, and in the next line despite an extra
    // parameter at the end. Another st.cmd is left alone.
    EXPECT_EQ(fetch(site->siteUrl(), "//dk?st.cmd=userGuests").status, 500);
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userGuests&x=1").status, 500);
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userMain").status, 200);
    ASSERT_TRUE(site->clearFaults());
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userGuests").status, 200);

    // The count limits a fault with a path: two requests get 500, and the third is answered
    // normally without a call to clearFaults.
    ASSERT_TRUE(site->injectFault(fault("status500", "/dk?st.cmd=userGuests", {}, 2)));
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userGuests").status, 500);
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userGuests").status, 500);
    EXPECT_EQ(fetch(site->siteUrl(), "/dk?st.cmd=userGuests").status, 200);
}

TEST_F(SiteTest, AFaultForAHostLeavesTheOthersAlone)
{
    ASSERT_TRUE(site->injectFault(fault("drop", {}, "images")));
    // Asked first, to show that a request to another host doesn't use up the fault. The image host
    // then drops one request and answers the next.
    EXPECT_EQ(fetch(site->siteUrl(), "/avatar/200001.jpg").status, 200);
    EXPECT_FALSE(fetch(site->imageHostUrl(), "/avatar/200001.jpg").answered);
    EXPECT_EQ(fetch(site->imageHostUrl(), "/avatar/200001.jpg").status, 200);
}

TEST_F(SiteTest, FaultsItCannotUnderstandAreRefused)
{
    EXPECT_FALSE(site->injectFault(fault("explode")));
    testsupport::SiteFault tooLong = fault("delay");
    // One hour, which the site refuses as a delay. An unknown kind and an unknown host are refused
    // too.
    tooLong.ms = 3600000;
    EXPECT_FALSE(site->injectFault(tooLong));
    EXPECT_FALSE(site->injectFault(fault("drop", {}, "elsewhere")));
    // A refused fault must not be left armed, so the next request gets a normal answer.
    EXPECT_EQ(fetch(site->siteUrl(), "/").status, 200);
}

TEST_F(SiteTest, EveryRequestIsRecordedWithItsHeadersFormAndCookies)
{
    SiteBrowser user = demoUser();
    // Signing in made requests of its own. They are cleared so that the post below is recorded[0].
    site->clearRequests();
    user.post("/dk?st.cmd=friendMsgWrite&amp;st_friendId=200001&amp;tkn=1",
              {{"fr_send", "submit"}, {"fr_button", "on"}, {"fr_msg", "a b&c"}, {"st_friendId", demo::oleg}});
    SiteBrowser(site->imageHostUrl()).get("/photo/501.jpg");
    fetch(site->siteUrl(), "/__admin/state"); // admin calls are not recorded

    const auto recorded = site->requests();
    ASSERT_EQ(recorded.size(), 2);
    const auto& post = recorded[0];
    EXPECT_EQ(post.host, "site");
    EXPECT_EQ(post.method, "POST");
    // The target is recorded as sent, with "&amp;" left in it, while queryValue two lines down
    // still finds st_friendId behind it.
    EXPECT_EQ(post.target, "/dk?st.cmd=friendMsgWrite&amp;st_friendId=200001&amp;tkn=1");
    EXPECT_EQ(post.path, "/dk");
    EXPECT_EQ(post.queryValue("st_friendId"), demo::oleg);
    EXPECT_EQ(post.formValue("fr_msg"), "a b&c");
    // Fields keep their order. A blank is sent as "+" and "&" as "%26", so "a b&c" becomes
    // "a+b%26c" and can't be taken for two fields.
    EXPECT_EQ(post.body, "fr_send=submit&fr_button=on&fr_msg=a+b%26c&st_friendId=200001");
    EXPECT_EQ(post.header("content-type"), "application/x-www-form-urlencoded");
    // The "?" stands in for a missing cookie. Without it, a lost cookie on both sides would
    // compare as two empty strings and pass.
    EXPECT_EQ(post.cookies.value("session"), user.cookie("session").value_or("?"));
    EXPECT_EQ(recorded[1].host, "images");
    // The sequence number rises across hosts, so it gives the order of requests to the site and
    // the image host together.
    EXPECT_GT(recorded[1].seq, post.seq);

    ASSERT_TRUE(site->clearRequests());
    EXPECT_TRUE(site->requests().isEmpty());
}

TEST_F(SiteTest, TheLatencyDelaysEveryAnswerOfEveryHostUntilSetAgain)
{
    const auto timed = [](const QString& base, const QString& target) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(fetch(base, target).status, 200);
        return clock.elapsed();
    };
    ASSERT_TRUE(site->setLatency(120));
    EXPECT_GE(timed(site->siteUrl(), "/dk?st.cmd=userMain"), 120);
    EXPECT_GE(timed(site->firstCookieUrl().chopped(1), "/"), 120); // its address ends with "/"
    EXPECT_GE(timed(site->imageHostUrl(), "/avatar/200001.jpg"), 120);
    ASSERT_TRUE(site->clearFaults());
    EXPECT_GE(timed(site->siteUrl(), "/"), 120) << "the latency is no fault to clear";
    ASSERT_TRUE(site->setLatency(0));
    EXPECT_FALSE(site->setLatency(-1));
    EXPECT_FALSE(site->setLatency(60001));
}

TEST_F(SiteTest, PagesGoOutGzippedWhenGzipIsAmongTheEncodingsAsked)
{
    SiteBrowser user = demoUser();
    const httplib::Headers session{
        {"Cookie", "session=" + user.cookie("session").value_or("").toStdString()}};
    httplib::Headers asked = session;
    asked.emplace("Accept-Encoding", "deflate, gzip, br, zstd");
    const auto get = [&](bool decompress, const httplib::Headers& headers) {
        httplib::Client client(site->siteUrl().toStdString());
        client.set_decompress(decompress);
        return client.Get("/dk?st.cmd=userMain", headers);
    };

    const httplib::Result packed = get(false, asked);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(packed->body.substr(0, 2), "\x1f\x8b");
    const httplib::Result unpacked = get(true, asked);
    ASSERT_TRUE(unpacked);
    EXPECT_TRUE(QString::fromStdString(unpacked->body).contains(QStringLiteral("Анна Смирнова")));
    EXPECT_GT(unpacked->body.size(), packed->body.size());

    const httplib::Result plain = get(false, session);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    EXPECT_TRUE(QString::fromStdString(plain->body).contains(QStringLiteral("Анна Смирнова")));
}
