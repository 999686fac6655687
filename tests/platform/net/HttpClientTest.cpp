/*
 * Runs HttpClient against a loopback server in the same process, so a test can compare the answer
 * the client gives with the requests that reached the server. The fixture registers the common
 * routes and starts the server; a test then sends through the blocking send(), or through
 * sendAsync() with callbacks, and checks both ends. Cookies and the time-out scale are static
 * settings that outlive a test, so the fixture puts them back. The async tests gather their
 * results in shared objects and turn the main loop until the awaited callback has come.
 */
#include "platform/net/HttpClient.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"

#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using platform::CookieStore;
using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::LoopbackServer;

namespace {

// Gives the first value when a field comes more than once and an empty one when it is absent,
// because value(0) on an empty list returns a default instead of failing. A test can therefore
// check for absence with isEmpty().
QByteArray headerValue(const HttpResponse& r, const char* field)
{
    return platform::fieldValues(r.headers, field).value(0);
}

// Sets only the address. The method stays at its default, which the first test sees arrive as GET;
// the POST tests start from here too and then fill in method and body.
HttpRequest get(const QString& url)
{
    HttpRequest r;
    r.url = url;
    return r;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cookies do not tell ports apart, so one left by an earlier test would also go to this
        // test's new server on the same host.
        CookieStore::clear();
        site.get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Answer", "yes");
            res.set_content("the page", "text/html");
        });
        // Counts down through the address: /hop/3 leads to /hop/2, then /hop/1, then /page. N hops
        // therefore cost N + 1 requests, four for /hop/3.
        site.get("/hop/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            res.set_redirect(n > 1 ? "/hop/" + std::to_string(n - 1) : "/page");
        });
        // Points to itself, so only the client's own limit on redirects can end the chain.
        site.get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        site.post("/form", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("posted", "text/html");
        });
        // The redirect has a body of its own, so a client that mixed it into the final answer
        // would be noticed.
        site.post("/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/page");
            res.set_content("redirect page", "text/html");
        });
        site.get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server error page", "text/html");
        });
        // The handler does not return before the server stops, so no byte of an answer is sent
        // while the client waits.
        site.get("/silent", [this](const httplib::Request&, httplib::Response&) { site.holdUntilStopped(); });
        site.get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // The announced length is 1000 bytes, but the provider writes 11 and gives up. The
            // missing 989 bytes are what tells the client that the body is not whole.
            res.set_content_provider(1000, "text/html", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("only a part", 11);
                return false; // drops the connection
            });
        });
        // The exact size matters: the limit test tries 300000 and 299999, and the async test
        // compares its gathered pieces with it.
        site.get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "text/html");
        });
        // 600 kB of zeros, sent deflated in a few hundred bytes.
        site.get("/deflated", [](const httplib::Request&, httplib::Response& res) {
            // qCompress puts four bytes of length before a zlib stream. HTTP's deflate coding is
            // the zlib stream alone, so a client could not unpack the body with those bytes in
            // front.
            const QByteArray packed = qCompress(QByteArray(600000, '0')).mid(4); // without Qt's length
            res.set_header("Content-Encoding", "deflate");
            res.set_content(packed.toStdString(), "text/html");
        });
        // The server decodes the query before the handler reads it: cookie=sid%3Dabc becomes the
        // field value sid=abc. Each test can thus choose its cookie through the address.
        site.get("/set", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", req.get_param_value("cookie"));
            res.set_content("set", "text/plain");
        });
        site.get("/see", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("seen", "text/plain");
        });
        site.start();
    }

    void TearDown() override
    {
        // Without this, a test that shrinks the time-out would leave its 300 ms limit to the tests
        // that run after it.
        HttpClient::setTimeoutScaleForTesting(1.0);
        CookieStore::clear();
    }

    LoopbackServer site;
};

TEST_F(HttpClientTest, SendsTheRequestAsGivenAndReadsTheAnswer)
{
    HttpRequest request = get(site.url("/page?a=1&b=2#"));
    request.headers = {{"Content-Type", "text/html;charset=UTF-8"}, {"X-One", "1"}};
    const HttpResponse answer = HttpClient::send(request);

    ASSERT_TRUE(answer.received) << answer.error.toStdString();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "the page");
    EXPECT_EQ(headerValue(answer, "X-Answer"), "yes");
    const auto sent = site.requests();
    // An ASSERT, because the checks below index the list and must not run on an empty one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/page?a=1&b=2"); // the fragment stays with the client
    EXPECT_EQ(sent[0].header("Content-Type"), "text/html;charset=UTF-8");
    EXPECT_EQ(sent[0].header("X-One"), "1");
    // A GET must not announce a body, not even one of zero bytes.
    EXPECT_EQ(sent[0].count("Content-Length"), 0u);
    EXPECT_TRUE(sent[0].body.empty());
}

TEST_F(HttpClientTest, PostSendsItsBodyWithItsOwnByteCount)
{
    HttpRequest request = get(site.url("/form"));
    request.method = "POST";
    // The body is already form-encoded and goes out byte for byte. Encoding it again would turn
    // %26 into %2526.
    request.body = "fr.login=%D0%AF+b&x=%26";
    // The length given here is wrong. The client must replace it with the real 23 bytes, and send
    // one field, not two that disagree.
    request.headers = {{"Content-Length", "999"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    ASSERT_TRUE(HttpClient::send(request).received);

    const auto sent = site.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, request.body.toStdString());
    EXPECT_EQ(sent[0].count("Content-Length"), 1u);
    EXPECT_EQ(sent[0].header("Content-Length"), std::to_string(request.body.size()));
    // An Expect field would ask the server for permission before the body is sent and could hold
    // up the request.
    EXPECT_EQ(sent[0].count("Expect"), 0u);
}

// The second request must lose everything that belonged to the body, including the Content-Length
// the caller gave. A GET that still announced three bytes would leave the server waiting for them.
TEST_F(HttpClientTest, APostAnsweredWithARedirectGoesOnAsAPlainGet)
{
    HttpRequest request = get(site.url("/login"));
    request.method = "POST";
    request.body = "a=b";
    request.headers = {{"Content-Length", "3"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    const HttpResponse answer = HttpClient::send(request);

    ASSERT_TRUE(answer.received) << answer.error.toStdString();
    EXPECT_EQ(answer.body, "the page");
    EXPECT_TRUE(answer.finalUrl.endsWith("/page"));
    const auto sent = site.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].count("Content-Length"), 0u);
    EXPECT_TRUE(sent[1].body.empty());

    // The thread's handle forgets the post: the next request is a GET without a body.
    ASSERT_TRUE(HttpClient::send(get(site.url("/see"))).received);
    const auto after = site.requests().back();
    EXPECT_EQ(after.method, "GET");
    EXPECT_EQ(after.count("Content-Length"), 0u);
    EXPECT_EQ(after.count("Content-Type"), 0u);
}

TEST_F(HttpClientTest, FollowsRedirectsToTheFinalAnswer)
{
    const HttpResponse answer = HttpClient::send(get(site.url("/hop/3")));
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "the page");
    EXPECT_EQ(headerValue(answer, "X-Answer"), "yes");
    // The fields come from the last answer alone: each redirect had a Location, the page has none.
    EXPECT_TRUE(headerValue(answer, "Location").isEmpty());
    EXPECT_EQ(answer.finalUrl, site.url("/page"));
    EXPECT_EQ(site.requests().size(), 4u);
}

// The received flag says that a whole answer came, not that the server was content. Callers must
// look at the status for that.
TEST_F(HttpClientTest, AnErrorStatusIsAnAnswerLikeAnyOther)
{
    const HttpResponse answer = HttpClient::send(get(site.url("/error")));
    ASSERT_TRUE(answer.received);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, "server error page");
}

TEST_F(HttpClientTest, FailuresGiveNoAnswer)
{
    QString closedPort;
    {
        // This server lives only for the block. Its address is kept and used afterwards as one
        // where nobody listens any more.
        LoopbackServer gone;
        gone.start();
        closedPort = gone.url("/page");
    }
    struct Case {
        const char* name;
        QString url;
        platform::HttpFailure failure;
    };
    using platform::HttpFailure;
    // A silent site ends only by the time-out: 60 s scaled down to 300 ms.
    HttpClient::setTimeoutScaleForTesting(0.005);
    for (const Case& c : {Case{"refused", closedPort, HttpFailure::Unreachable},
                          Case{"time-out", site.url("/silent"), HttpFailure::TimedOut},
                          Case{"truncated", site.url("/truncated"), HttpFailure::Cut},
                          Case{"redirect loop", site.url("/loop"), HttpFailure::TooManyRedirects},
                          Case{"malformed address", "http://", HttpFailure::BadAddress},
                          Case{"not http", "ftp://127.0.0.1/page", HttpFailure::BadAddress}}) {
        const HttpResponse answer = HttpClient::send(get(c.url));
        EXPECT_FALSE(answer.received) << c.name;
        // No partial body is handed out: in the truncated case 11 bytes were written, yet the
        // answer must stay empty.
        EXPECT_TRUE(answer.body.isEmpty()) << c.name;
        EXPECT_FALSE(answer.error.isEmpty()) << c.name;
        EXPECT_EQ(answer.failure, c.failure) << c.name;
    }
}

// The limit is inclusive and counts unpacked bytes. A body of 300000 passes a limit of 300000 and
// fails at 299999; /deflated sends far less than 100000 bytes, but fails that limit because 600000
// come out of them.
TEST_F(HttpClientTest, ABodyPastTheLimitEndsTheTransferWithoutAnAnswer)
{
    struct Case {
        const char* path;
        qsizetype limit;
        bool received;
    };
    for (const Case& c : {Case{"/big", 300000, true}, Case{"/big", 299999, false},
                          Case{"/deflated", 600000, true}, Case{"/deflated", 100000, false}}) {
        HttpRequest request = get(site.url(QString::fromLatin1(c.path)));
        request.maxBodyBytes = c.limit;
        const HttpResponse answer = HttpClient::send(request);
        EXPECT_EQ(answer.received, c.received) << c.path << " " << c.limit;
        if (c.received) {
            // In the rows that succeed the limit equals the body's exact size, so it serves as the
            // expected size too.
            EXPECT_EQ(answer.body.size(), c.limit) << c.path;
        } else {
            EXPECT_TRUE(answer.body.isEmpty()) << c.path;
            EXPECT_EQ(answer.failure, platform::HttpFailure::TooLarge) << c.path;
            EXPECT_TRUE(answer.error.contains(QString::number(c.limit))) << answer.error.toStdString();
        }
    }
}

TEST_F(HttpClientTest, AnswersCookiesGoWithLaterRequestsToTheSameHostOnly)
{
    // The second server needs another host address. Another port on the first host would not do,
    // because it would rightly get the cookie as well.
    LoopbackServer other("127.0.0.2");
    other.get("/see",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    other.start();

    ASSERT_TRUE(HttpClient::send(get(site.url("/set?cookie=sid%3Dabc%3B%20Path%3D%2F"))).received);
    ASSERT_TRUE(HttpClient::send(get(site.url("/see"))).received);
    ASSERT_TRUE(HttpClient::send(get(other.url("/see"))).received);

    // Only name and value go back to the server. The Path attribute in the Set-Cookie field is for
    // the store.
    EXPECT_EQ(site.requests().back().header("Cookie"), "sid=abc");
    EXPECT_EQ(other.requests().back().count("Cookie"), 0u);
}

TEST_F(HttpClientTest, ARequestWithItsOwnCookieFieldCarriesOnlyThatOne)
{
    ASSERT_TRUE(HttpClient::send(get(site.url("/set?cookie=sid%3Dabc"))).received);

    // This request sends a cookie of its own and also receives one, so it shows both halves: the
    // stored sid=abc is held back on the way out, while fresh=2 is still stored on the way in.
    HttpRequest own = get(site.url("/set?cookie=fresh%3D2"));
    own.headers = {{"Cookie", "mine=1"}};
    ASSERT_TRUE(HttpClient::send(own).received);
    const auto withOwn = site.requests().back();
    EXPECT_EQ(withOwn.count("Cookie"), 1u);
    EXPECT_EQ(withOwn.header("Cookie"), "mine=1");

    // The store kept that answer's cookie, and later requests carry the store's cookies again.
    ASSERT_TRUE(HttpClient::send(get(site.url("/see"))).received);
    const auto later = site.requests().back();
    EXPECT_EQ(later.count("Cookie"), 1u);
    QStringList pairs = QString::fromStdString(later.header("Cookie")).split("; ");
    // The order of the pairs is left open, so they are sorted before the comparison.
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{"fresh=2", "sid=abc"}));
}

TEST_F(HttpClientTest, AThreadKeepsItsConnectionBetweenRequests)
{
    ASSERT_TRUE(HttpClient::send(get(site.url("/see"))).received);
    ASSERT_TRUE(HttpClient::send(get(site.url("/page"))).received);
    const auto sent = site.requests();
    ASSERT_EQ(sent.size(), 2u);
    // The client's port stays the same only if both requests went over one TCP connection.
    EXPECT_EQ(sent[0].remotePort, sent[1].remotePort);
}

// One callback as it was seen: its name and whether it ran on the main thread. The order in the
// vector is the order of the calls.
struct Event {
    std::string what;
    bool onMainThread;
};

TEST_F(HttpClientTest, AsyncCallbacksRunOnTheMainLoopInOrder)
{
    site.get("/big-after-hop",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/big"); });
    // Shared objects instead of locals held by reference: a failed ASSERT leaves the test while
    // the transfer may still run, and a late callback would then write into variables that are
    // gone.
    auto events = std::make_shared<std::vector<Event>>();
    auto data = std::make_shared<QByteArray>();
    auto whole = std::make_shared<QByteArray>();
    auto note = [events](std::string what) {
        events->push_back({std::move(what), platform::RunLoop::isMainThread()});
    };
    HttpClient::Callbacks callbacks;
    callbacks.onHead = [note](const HttpResponse& head) { note("head " + std::to_string(head.status)); };
    callbacks.onData = [note, data](const QByteArray& piece) {
        note("data");
        data->append(piece);
    };
    callbacks.onComplete = [note, whole](const HttpResponse& answer) {
        note("complete");
        *whole = answer.body;
    };
    callbacks.onFailure = [note](const platform::HttpResponse&) { note("failure"); };
    ASSERT_TRUE(HttpClient::sendAsync(get(site.url("/big-after-hop")), callbacks));
    ASSERT_TRUE(platform::RunLoop::runUntil(
        [&] { return !events->empty() && events->back().what == "complete"; }, 10000));

    // The least possible is four: the head of the redirect, the head of the page, one piece of
    // data and the completion.
    ASSERT_GE(events->size(), 4u);
    EXPECT_EQ((*events)[0].what, "head 302");
    EXPECT_EQ((*events)[1].what, "head 200");
    // Stops before the last event, which the wait above has found to be "complete". The number of
    // pieces between depends on how the body arrives, so it is not checked.
    for (size_t i = 2; i + 1 < events->size(); ++i)
        EXPECT_EQ((*events)[i].what, "data");
    for (const Event& e : *events)
        EXPECT_TRUE(e.onMainThread) << e.what;
    // The pieces joined together and the body given to onComplete must both be the whole 300000
    // bytes.
    EXPECT_EQ(*data, QByteArray(300000, 'x'));
    EXPECT_EQ(*whole, *data);
}

TEST_F(HttpClientTest, AsyncFailureCallsOnlyTheFailureCallback)
{
    HttpClient::setTimeoutScaleForTesting(0.005);
    auto events = std::make_shared<std::vector<Event>>();
    auto note = [events](std::string what) {
        events->push_back({std::move(what), platform::RunLoop::isMainThread()});
    };
    HttpClient::Callbacks callbacks;
    callbacks.onHead = [note](const HttpResponse&) { note("head"); };
    callbacks.onComplete = [note](const HttpResponse&) { note("complete"); };
    callbacks.onFailure = [note](const platform::HttpResponse&) { note("failure"); };
    ASSERT_TRUE(HttpClient::sendAsync(get(site.url("/silent")), callbacks));
    // The failure is the transfer's last word: nothing can follow it.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return !events->empty(); }, 10000));
    // The server never sends a status line, so not even the head callback may have been called.
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].what, "failure");
    EXPECT_TRUE((*events)[0].onMainThread);
}

TEST_F(HttpClientTest, AsyncCallbacksEndOnTheMainThread)
{
    // The callbacks may hold objects of the main thread; they must not be destroyed elsewhere.
    struct Witness {
        // Shared with the test, so that a witness which ends after the test has returned still has
        // a list to write to.
        std::shared_ptr<std::vector<bool>> ends;
        ~Witness() { ends->push_back(platform::RunLoop::isMainThread()); }
    };
    auto ends = std::make_shared<std::vector<bool>>();
    for (const char* path : {"/big", "/page", "/missing"}) {
        // Built in place, so its destructor runs once. A temporary that was copied would note an
        // end of its own.
        std::shared_ptr<Witness> witness(new Witness{ends});
        HttpClient::Callbacks callbacks;
        callbacks.onHead = [witness](const HttpResponse&) {};
        callbacks.onData = [witness](const QByteArray&) {};
        callbacks.onComplete = [witness](const HttpResponse&) {};
        // Gives up the test's own share, so that only the callbacks keep the witness alive.
        // Otherwise the last share could end right here on the main thread, and the test would
        // pass without showing anything about the client.
        witness.reset();
        ASSERT_TRUE(HttpClient::sendAsync(get(site.url(QString::fromLatin1(path))), std::move(callbacks)));
    }
    // One witness for each of the three paths, and each notes its end once.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return ends->size() == 3; }, 10000));
    for (bool onMain : *ends)
        EXPECT_TRUE(onMain);
}

TEST_F(HttpClientTest, AsyncNeedsAnHttpAddress)
{
    // Here a bad address shows in the return value, before any transfer starts, whereas send()
    // reports it as BadAddress in its answer.
    for (const char* url : {"", "not an address", "ftp://127.0.0.1/file", "http://"})
        EXPECT_FALSE(HttpClient::sendAsync(get(QString::fromLatin1(url)), {})) << url;
}

} // namespace
