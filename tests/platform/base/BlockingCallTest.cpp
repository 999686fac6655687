#include "platform/base/BlockingCall.h"
#include "platform/base/RunLoop.h"
#include "support/LoopTurns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::BlockingCall;
using platform::RunLoop;

namespace {

using namespace std::chrono_literals;

// Counts the events of each kind it receives.
class Recorder : public QObject {
public:
    std::vector<QEvent::Type> seen;

protected:
    bool event(QEvent* e) override
    {
        seen.push_back(e->type());
        return true;
    }
};

TEST(BlockingCall, OffTheMainThreadItIsAPlainCall)
{
    std::thread::id ranOn;
    std::thread caller([&] { ranOn = BlockingCall::run([] { return std::this_thread::get_id(); }); });
    const std::thread::id callerId = caller.get_id();
    caller.join();
    EXPECT_EQ(ranOn, callerId);
}

TEST(BlockingCall, OnTheMainThreadTheLoopTurnsUntilTheWorkEnds)
{
    // The work ends only once a timer and posted work have run on the main thread meanwhile.
    std::promise<void> timerFired;
    std::promise<void> postedRan;
    QTimer::singleShot(1, [&] { timerFired.set_value(); });
    RunLoop::post([&] { postedRan.set_value(); });
    std::thread::id ranOn;
    const int answer = BlockingCall::run([&] {
        ranOn = std::this_thread::get_id();
        const bool both = timerFired.get_future().wait_for(10s) == std::future_status::ready &&
                          postedRan.get_future().wait_for(10s) == std::future_status::ready;
        return both ? 42 : -1;
    });
    EXPECT_EQ(answer, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // A failure of the work reaches the caller.
    EXPECT_THROW(BlockingCall::run([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
}

TEST(BlockingCall, TheMainThreadSleepsWhileTheWorkRuns)
{
    // Woken by the work's end, not looking for it: a spinning wait turns the loop thousands of
    // times in 200 ms.
    const LoopTurns turns;
    BlockingCall::run([] { std::this_thread::sleep_for(200ms); });
    EXPECT_LT(turns.count(), 100);
}

TEST(BlockingCall, UserInputMeanwhileIsDroppedAndOtherEventsArrive)
{
    Recorder target;
    QTimer::singleShot(1, [&] {
        QEvent press(QEvent::MouseButtonPress);
        QCoreApplication::sendEvent(&target, &press);
        QCoreApplication::postEvent(&target, new QEvent(QEvent::KeyPress));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    });
    std::promise<void> sent;
    QTimer::singleShot(1, [&] { RunLoop::post([&] { sent.set_value(); }); });
    BlockingCall::run([&] { sent.get_future().wait_for(10s); });
    RunLoop::runFor(20);
    EXPECT_EQ(target.seen, std::vector<QEvent::Type>{QEvent::User});

    // Once the call has returned, input is delivered again.
    QEvent press(QEvent::MouseButtonPress);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_EQ(target.seen, (std::vector<QEvent::Type>{QEvent::User, QEvent::MouseButtonPress}));
}

TEST(BlockingCall, CallsAskedMeanwhileWaitTheirTurnAndWaitsNeverNest)
{
    // Five callbacks due at once, each asking for a blocking call: were waits to nest, each call
    // would turn the loop and the next callback would ask from inside it.
    std::mutex lock;
    std::vector<std::string> log;
    auto note = [&](std::string line) {
        std::lock_guard guard(lock);
        log.push_back(std::move(line));
    };
    constexpr int asking = 5;
    std::promise<void> asked;
    int inProgress = 0;
    int mostInProgress = 0;
    std::vector<int> answers;
    for (int n = 1; n <= asking; ++n)
        QTimer::singleShot(0, [&, n] {
            if (n == 1)
                asked.set_value();
            mostInProgress = std::max(mostInProgress, ++inProgress);
            answers.push_back(BlockingCall::run([&, n] {
                note("then " + std::to_string(n));
                return n;
            }));
            --inProgress;
        });

    ++inProgress;
    const int first = BlockingCall::run([&] {
        note("first begins");
        asked.get_future().wait_for(10s); // ends only once another call has been asked
        note("first ends");
        return 100;
    });
    --inProgress;
    ASSERT_TRUE(RunLoop::runUntil([&] { return answers.size() == asking; }, 5000));

    EXPECT_EQ(first, 100);
    EXPECT_EQ(mostInProgress, 2);
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 4, 5}));
    // Each call's work ran after the one asked before it had ended, in the order asked.
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "then 1", "then 2", "then 3",
                                             "then 4", "then 5"}));
}

} // namespace
