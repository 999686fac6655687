/*
 * Tells the site double to spoil its answers and checks what the site client then returns, logs
 * and reports to the controller. A FaultCase becomes a SiteFault in faultOn, is injected just
 * before the request it is meant for, and expectOutcome judges the text that comes back, while
 * isPage decides whether a failure must be counted. Sign-in sends a request of its own, so a test
 * that needs a session signs in before it injects. The time-out scale and the log path are
 * process-wide, so they are put back after use.
 */
#include "net/SiteClientTest.h"

#include "messaging/model/FriendMenuStructure.h"

#include <thread>

using nettest::site;
using nettest::SiteClientTest;
using testsupport::SiteFault;

namespace {

// NoAnswer leaves getSyncData with empty text. ErrorPage still hands over the error text there,
// yet counts as a failure. Replaced and Huge are ordinary pages with unusual content.
enum class Outcome { NoAnswer, ErrorPage, Replaced, Huge };

// The name labels the test and its log file, so it must be unique; the kind is what the double is
// told to do. They differ for status503 and status404, which use the kind "status500" with another
// status.
struct FaultCase {
    const char* name;
    const char* kind;
    Outcome outcome;
    int status = 500;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// What reaches the caller as a page: an answer with a success status.
bool isPage(Outcome outcome)
{
    return outcome == Outcome::Replaced || outcome == Outcome::Huge;
}

// The delay of 3 s outlasts every time-out once they are scaled by 0.02 (20 s: 0.4 s, 60 s: 1.2 s).
constexpr double shortTimeouts = 0.02;
constexpr int pastTimeOutMs = 3000;
constexpr qsizetype hugePage = 10 * 1024 * 1024;

// The fault is used up by one request, so every fetch under test needs its own injection. The
// delay and the status are filled in whatever the kind.
SiteFault faultOn(const FaultCase& c, const QString& path)
{
    SiteFault fault;
    fault.kind = QString::fromLatin1(c.kind);
    fault.path = path;
    fault.count = 1;
    fault.ms = pastTimeOutMs;
    fault.status = c.status;
    return fault;
}

void expectOutcome(const FaultCase& c, const QString& page)
{
    switch (c.outcome) {
    case Outcome::NoAnswer:
        EXPECT_TRUE(page.isEmpty()) << page.left(200).toStdString();
        break;
    case Outcome::ErrorPage:
        EXPECT_TRUE(page.contains("Внутренняя ошибка сервера.")) << page.toStdString();
        break;
    case Outcome::Replaced:
        // Bytes that are not UTF-8 cost only themselves: each bad sequence decodes to U+FFFD and
        // the markup around it survives.
        EXPECT_TRUE(page.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(page.contains("<wml>"));
        break;
    case Outcome::Huge:
        // Encoded again to compare bytes: QString::size() counts UTF-16 units, where a Cyrillic
        // letter is one unit but two bytes.
        EXPECT_GE(page.toUtf8().size(), hugePage);
        EXPECT_TRUE(page.contains("<wml>"));
        break;
    }
}

class FaultyAnswer : public SiteClientTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        // The base comes first because it sets the time-out scale to 1.0 and would undo the short
        // one chosen below.
        SiteClientTest::SetUp();
        platform::Log::setFilePath(testsupport::scratchRoot() + "/faults-" + GetParam().name + ".log");
        // Wrapped in QByteArray to compare the text; two plain char pointers would compare
        // addresses. Only the delay needs short time-outs, so the huge page keeps the full time
        // for its transfer.
        if (QByteArray(GetParam().kind) == "delay")
            platform::HttpClient::setTimeoutScaleForTesting(shortTimeouts);
    }
    void TearDown() override
    {
        platform::Log::setFilePath(QString());
        // Also brings back the scale of 1.0 after the delay case and clears a fault that was not
        // used up.
        SiteClientTest::TearDown();
    }
};

TEST_P(FaultyAnswer, GivesThePageFetchWhatTheSiteSentOrNothingAndReportsWhatIsNoPage)
{
    signInAsDemo();
    // The path keeps the fault for the page fetch.
    ASSERT_TRUE(site().injectFault(faultOn(GetParam(), "/dk?st.cmd=userMain")));
    const QString page = client().getSyncData("/dk?st.cmd=userMain");
    expectOutcome(GetParam(), page);
    // The activity viewer must be taken down after a failure too, or it would stay on the screen.
    EXPECT_EQ(navigator->hidden(), navigator->shown());
    EXPECT_EQ(navigator->fetchFailures(), isPage(GetParam().outcome) ? 0 : 1);
    const auto sent = requestsTo("site");
    // Shows that the double really applied the fault to a request, so the outcome above is due to
    // it.
    EXPECT_TRUE(
        std::any_of(sent.begin(), sent.end(), [](const auto& r) { return r.fault == GetParam().kind; }));

    // The fetch for a caller that leaves its screen as it was when no page came.
    ASSERT_TRUE(site().injectFault(faultOn(GetParam(), "/dk?st.cmd=userMain")));
    // Here an error page gives no value at all, whereas getSyncData returned its text.
    const std::optional<QString> fetched = client().getSyncPage("/dk?st.cmd=userMain");
    EXPECT_EQ(fetched.has_value(), isPage(GetParam().outcome));
    if (fetched)
        expectOutcome(GetParam(), *fetched);
    // The counter runs on from the first fetch, so a second failure makes 2.
    EXPECT_EQ(navigator->fetchFailures(), isPage(GetParam().outcome) ? 0 : 2);
}

TEST_P(FaultyAnswer, GivesTheControllerTheLoginAnswerOnlyWhenAPageArrived)
{
    ASSERT_TRUE(site().injectFault(faultOn(GetParam(), "/dk?bk=GuestMainRB")));
    // The return value is the same under every fault; the outcome comes later, through the
    // controller, while the run loop runs.
    EXPECT_EQ(client().login(site().demoLogin(), site().demoPassword(), QString(), false),
              "Wait for the response");

    // Either the answer reaches the controller or the failure does; both are the transfer's end.
    ASSERT_TRUE(platform::RunLoop::runUntil(
        [&] { return !navigator->results().empty() || navigator->loginFailures() > 0; }, 30000));
    // The wait ends at the first callback. These 20 ms let a second one arrive, which the exact
    // counts below would then catch.
    platform::RunLoop::runFor(20); // nothing more follows
    const auto results = navigator->results();
    // Unlike a page fetch, a login never passes an error page on: the controller gets the failure
    // alone.
    if (!isPage(GetParam().outcome)) {
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(navigator->loginFailures(), 1);
        // The log names the cause.
        EXPECT_TRUE(logText().contains(
            GetParam().outcome == Outcome::ErrorPage
                ? QStringLiteral("login : the site answered with status %1").arg(GetParam().status)
                : QStringLiteral("login : no answer from ")))
            << logText().toStdString();
    } else {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].onMainThread);
        EXPECT_EQ(navigator->loginFailures(), 0);
        expectOutcome(GetParam(), results[0].page);
    }
}

INSTANTIATE_TEST_SUITE_P(WapConnector, FaultyAnswer,
                         ::testing::Values(FaultCase{"delay", "delay", Outcome::NoAnswer},
                                           FaultCase{"drop", "drop", Outcome::NoAnswer},
                                           FaultCase{"truncate", "truncate", Outcome::NoAnswer},
                                           FaultCase{"redirectLoop", "redirectLoop", Outcome::NoAnswer},
                                           FaultCase{"badAddress", "badAddress", Outcome::NoAnswer},
                                           FaultCase{"status500", "status500", Outcome::ErrorPage},
                                           FaultCase{"status503", "status500", Outcome::ErrorPage, 503},
                                           FaultCase{"status404", "status500", Outcome::ErrorPage, 404},
                                           FaultCase{"invalidUtf8", "invalidUtf8", Outcome::Replaced},
                                           FaultCase{"huge", "huge", Outcome::Huge}),
                         [](const auto& info) { return std::string(info.param.name); });

// Threads other than the main one deal with the empty text themselves: nothing is reported.
TEST_F(SiteClientTest, AFailedFetchOffTheMainThreadIsNotReported)
{
    signInAsDemo();
    SiteFault drop;
    drop.kind = "drop";
    drop.count = 1;
    ASSERT_TRUE(site().injectFault(drop));
    // Starts as non-empty text, so the empty text after the join proves that the fetch returned
    // it. Only the join makes it right to read the variable here.
    QString page = QStringLiteral("not fetched");
    std::thread fetching([&] { page = client().getSyncData("/dk?st.cmd=userMain"); });
    fetching.join();
    EXPECT_EQ(page, QString());
    // Gives a report queued for the main thread time to be delivered before the counter is read.
    platform::RunLoop::runFor(20);
    EXPECT_EQ(navigator->fetchFailures(), 0);
}

TEST_F(SiteClientTest, EveryOperationEndsWhenTheConnectionDrops)
{
    signInAsDemo();
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    // Removes the sign-in's cookies, so the empty store checked below shows that the failed
    // bootstrap added none.
    platform::CookieStore::clear();
    ASSERT_TRUE(site().clearRequests());
    SiteFault drop;
    drop.kind = "drop";
    // Not used up by a request: the same fault has to meet all the operations below.
    drop.count = -1;
    drop.path = "/";
    drop.host = "";
    ASSERT_TRUE(site().injectFault(drop));

    EXPECT_EQ(bootstrap(), QString());
    EXPECT_TRUE(platform::CookieStore::allCookies().isEmpty());
    EXPECT_EQ(client().getSyncData("/dk?st.cmd=userMain"), QString());
    EXPECT_EQ(client().getNextPic(site().picturesAUrl() + "/"), std::nullopt);
    client().postMessage("hello", "200001");
    EXPECT_EQ(navigator->hidden(), navigator->shown());
    for (const auto& r : site().requests())
        EXPECT_EQ(r.fault, "drop") << r.target.toStdString();
}

// Each operation keeps the time-out of its row: 20 s for the bootstrap, the login and the
// message post, 60 s for page and picture fetches. Scaled by 0.05, a 2 s delay lies between.
TEST_F(SiteClientTest, EachRequestHasTheTimeOutOfItsKind)
{
    platform::Log::setFilePath(testsupport::scratchRoot() + "/timeouts.log");
    signInAsDemo();
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    // Lowered after the sign-in, which keeps its full time. Now 20 s becomes 1 s and 60 s becomes
    // 3 s, so a 2 s delay ends the first kind and not the second.
    platform::HttpClient::setTimeoutScaleForTesting(0.05);
    // Spoils one request and names no path, so it is called again before each operation.
    const auto delayNext = [] {
        SiteFault delay;
        delay.kind = "delay";
        delay.ms = 2000;
        delay.count = 1;
        return site().injectFault(delay);
    };

    ASSERT_TRUE(delayNext());
    EXPECT_EQ(bootstrap(), QString());

    ASSERT_TRUE(delayNext());
    // The sign-in has already delivered a result, so the check is that this count does not grow.
    const size_t before = navigator->results().size();
    client().login(site().demoLogin(), site().demoPassword(), QString(), false);
    // A login that times out adds no result to wait for, so the log line marks its end.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return logText().contains("login : no answer"); }, 30000));
    EXPECT_EQ(navigator->results().size(), before);

    ASSERT_TRUE(delayNext());
    client().postMessage("hello", "200001");
    EXPECT_TRUE(logText().contains("postMessage : no answer"));

    ASSERT_TRUE(delayNext());
    EXPECT_TRUE(client().getSyncData("/dk?st.cmd=userMain").contains("<wml>"));

    ASSERT_TRUE(delayNext());
    const auto picture = client().getNextPic(site().picturesBUrl() + "/prikolnie/1.html");
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(picture->contains("Прикол №1"));
    platform::Log::setFilePath(QString());
}

} // namespace
