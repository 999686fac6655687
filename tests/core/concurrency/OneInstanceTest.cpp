// The shared objects of the analyser under several threads (run under ThreadSanitizer too).

#include "core/ParserTestSupport.h"
#include "core/model/Parser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

template <typename Shared> class OneInstance : public testing::Test {
};

using SharedClasses = testing::Types<Globals, Parser, FriendMenuStructure>;
TYPED_TEST_SUITE(OneInstance, SharedClasses);

// Each test runs in a process of its own, so this is the class's first use.
TYPED_TEST(OneInstance, TwoThreadsAskingFirstAtOnceGetTheSameInstance)
{
    std::latch start(2);
    const TypeParam* seen[2] = {};
    std::thread other([&] {
        start.arrive_and_wait();
        seen[1] = &TypeParam::sharedInstance();
    });
    start.arrive_and_wait();
    seen[0] = &TypeParam::sharedInstance();
    other.join();
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
}

// An analysis on a background thread replaces fields that the main thread reads meanwhile: every
// read is the old value or the new one, whole.
TEST(ParserConcurrency, ReadersSeeOldOrNewFieldsWhole)
{
    const QString page = parsertest::page("main-notice.wml");
    const QString write = QStringLiteral("/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;tkn=8841");
    const QString dismiss = QStringLiteral("/dk?st.cmd=userMain&amp;st.evt=close&amp;tkn=8841"
                                           "&eds.eventId=90211&eds.eventExt=3&eds.action=button_close");
    const QString closeOnly = QStringLiteral("/dk?st.cmd=userMain&amp;st.evt=close&amp;tkn=8841");
    auto& menu = FriendMenuStructure::sharedInstance();
    auto& globals = Globals::sharedInstance();

    std::atomic<bool> done = false;
    std::thread analysis([&] {
        for (int i = 0; i < 300; ++i)
            Parser::sharedInstance().extractNewMessagesAfterLogin(page);
        done = true;
    });
    int torn = 0;
    while (!done) {
        const auto link = menu.mWriteMessage();
        const auto path = globals.globalGotoMainHtml();
        torn += link && *link != write;
        // The close path alone is stored a moment before the whole dismiss path.
        torn += path && *path != dismiss && *path != closeOnly;
    }
    analysis.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(globals.globalGotoMainHtml(), dismiss);
}

// The compiled patterns are shared by every thread; each call has its own matcher.
TEST(ParserConcurrency, PatternsServeConcurrentAnalyses)
{
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong, t] {
            const QString text = QStringLiteral("a tkn=%1 b").arg(t);
            for (int i = 0; i < 2000; ++i)
                wrong += Parser::sharedInstance().findTkn(text) != QString::number(t);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
