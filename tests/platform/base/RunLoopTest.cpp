#include "platform/base/RunLoop.h"
#include "support/LoopTurns.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using platform::RunLoop;

namespace {

using namespace std::chrono_literals;

TEST(RunLoop, AWaitWithNothingToDoSleepsUntilItsDeadline)
{
    // A spinning wait looks at its predicate and turns the loop tens of thousands of times in
    // 200 ms; one that sleeps between events, a few dozen at most.
    int looks = 0;
    QElapsedTimer clock;
    {
        const LoopTurns turns;
        clock.start();
        EXPECT_FALSE(RunLoop::runUntil(
            [&] {
                ++looks;
                return false;
            },
            200));
        EXPECT_GE(clock.elapsed(), 200);
        EXPECT_LT(looks, 100);
        EXPECT_LT(turns.count(), 100);
    }
    {
        const LoopTurns turns;
        clock.start();
        RunLoop::runFor(200);
        EXPECT_GE(clock.elapsed(), 200);
        EXPECT_LT(turns.count(), 100);
    }
}

TEST(RunLoop, APredicateMadeTrueByAnotherThreadEndsTheWait)
{
    // No event comes with the change: the wait sees it by looking again now and then.
    std::atomic<bool> set = false;
    std::thread setter([&] {
        std::this_thread::sleep_for(50ms);
        set = true;
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(RunLoop::runUntil([&] { return set.load(); }, 20000));
    EXPECT_LT(clock.elapsed(), 10000) << "ended well before its deadline";
    setter.join();
}

TEST(RunLoop, TimersAndPostedWorkRunDuringTheWait)
{
    bool timerFired = false;
    bool postedRan = false;
    std::atomic<bool> postedFromThreadRan = false;
    const auto expectAll = [&] {
        timerFired = postedRan = false;
        postedFromThreadRan = false;
        QTimer::singleShot(20, [&] { timerFired = true; });
        RunLoop::post([&] { postedRan = true; });
        std::thread([&] { RunLoop::post([&] { postedFromThreadRan = true; }); }).join();
    };

    expectAll();
    EXPECT_TRUE(RunLoop::runUntil([&] { return timerFired && postedRan && postedFromThreadRan; }, 5000));

    // A timed wait goes on to its end whatever runs meanwhile.
    expectAll();
    QElapsedTimer clock;
    clock.start();
    RunLoop::runFor(100);
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_TRUE(timerFired && postedRan && postedFromThreadRan);
}

TEST(RunLoop, AWaitInsideAnotherLoopEndsAndLeavesThatLoopRunning)
{
    // As under a modal dialog or a blocking call: the wait turns the loop from inside it.
    std::atomic<bool> set = false;
    std::thread setter;
    bool waited = false;
    bool outerTurnedOn = false;
    QEventLoop outer;
    QTimer::singleShot(0, [&] {
        setter = std::thread([&] {
            std::this_thread::sleep_for(20ms);
            set = true;
        });
        waited = RunLoop::runUntil([&] { return set.load(); }, 20000);
        QTimer::singleShot(0, [&] {
            outerTurnedOn = true;
            outer.quit();
        });
    });
    QTimer::singleShot(30000, &outer, &QEventLoop::quit); // a stuck wait fails, not hangs
    outer.exec();
    setter.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(outerTurnedOn);
}

} // namespace
