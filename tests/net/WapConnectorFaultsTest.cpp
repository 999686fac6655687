#include "net/SiteClientTest.h"

#include "messaging/model/FriendMenuStructure.h"

using nettest::site;
using nettest::SiteClientTest;
using testsupport::SiteFault;

namespace {

enum class Outcome { NoAnswer, ErrorPage, Replaced, Huge };

struct FaultCase {
    const char* kind;
    Outcome outcome;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.kind;
}

// The delay of 3 s outlasts every time-out once they are scaled by 0.02 (20 s: 0.4 s, 60 s: 1.2 s).
constexpr double shortTimeouts = 0.02;
constexpr int pastTimeOutMs = 3000;
constexpr qsizetype hugePage = 10 * 1024 * 1024;

SiteFault faultOn(const char* kind, const QString& path)
{
    SiteFault fault;
    fault.kind = QString::fromLatin1(kind);
    fault.path = path;
    fault.count = 1;
    fault.ms = pastTimeOutMs;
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
        EXPECT_TRUE(page.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(page.contains("<wml>"));
        break;
    case Outcome::Huge:
        EXPECT_GE(page.toUtf8().size(), hugePage);
        EXPECT_TRUE(page.contains("<wml>"));
        break;
    }
}

class FaultyAnswer : public SiteClientTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        SiteClientTest::SetUp();
        platform::Log::setFilePath(testsupport::scratchRoot() + "/faults-" + GetParam().kind + ".log");
        if (QByteArray(GetParam().kind) == "delay")
            platform::HttpClient::setTimeoutScaleForTesting(shortTimeouts);
    }
    void TearDown() override
    {
        platform::Log::setFilePath(QString());
        SiteClientTest::TearDown();
    }
};

TEST_P(FaultyAnswer, GivesThePageFetchWhatTheSiteSentOrNothing)
{
    signInAsDemo();
    ASSERT_TRUE(site().injectFault(faultOn(GetParam().kind, "/dk?st.cmd=userMain")));
    const QString page = client().getSyncData("/dk?st.cmd=userMain");
    expectOutcome(GetParam(), page);
    EXPECT_EQ(navigator->hidden(), navigator->shown());
    const auto sent = requestsTo("site");
    EXPECT_TRUE(
        std::any_of(sent.begin(), sent.end(), [](const auto& r) { return r.fault == GetParam().kind; }));
}

TEST_P(FaultyAnswer, GivesTheControllerTheLoginAnswerOnlyWhenOneArrived)
{
    ASSERT_TRUE(site().injectFault(faultOn(GetParam().kind, "/dk?bk=GuestMainRB")));
    EXPECT_EQ(client().login(site().demoLogin(), site().demoPassword(), QString(), false),
              "Wait for the response");

    // Either the answer reaches the controller or the failure is logged; both are the transfer's end.
    ASSERT_TRUE(platform::RunLoop::runUntil(
        [&] { return !navigator->results().empty() || logText().contains("login : no answer"); }, 30000));
    const auto results = navigator->results();
    if (GetParam().outcome == Outcome::NoAnswer) {
        EXPECT_TRUE(results.empty());
    } else {
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].onMainThread);
        expectOutcome(GetParam(), results[0].page);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WapConnector, FaultyAnswer,
    ::testing::Values(FaultCase{"delay", Outcome::NoAnswer}, FaultCase{"drop", Outcome::NoAnswer},
                      FaultCase{"truncate", Outcome::NoAnswer}, FaultCase{"redirectLoop", Outcome::NoAnswer},
                      FaultCase{"status500", Outcome::ErrorPage}, FaultCase{"invalidUtf8", Outcome::Replaced},
                      FaultCase{"huge", Outcome::Huge}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST_F(SiteClientTest, EveryOperationEndsWhenTheConnectionDrops)
{
    signInAsDemo();
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    platform::CookieStore::clear();
    ASSERT_TRUE(site().clearRequests());
    SiteFault drop;
    drop.kind = "drop";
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
    platform::HttpClient::setTimeoutScaleForTesting(0.05);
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
    const size_t before = navigator->results().size();
    client().login(site().demoLogin(), site().demoPassword(), QString(), false);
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
