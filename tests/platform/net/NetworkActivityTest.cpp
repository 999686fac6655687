/*
 * Checks that a change made on another thread reaches the observer through the main loop, that one
 * made on the main thread reaches it at once, and that setting the same value twice tells it only
 * once.
 */
#include "platform/net/NetworkActivity.h"
#include "platform/base/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::NetworkActivity;

TEST(NetworkActivity, TellsTheObserverOnTheMainLoopOncePerChange)
{
    struct Call {
        bool visible;
        bool onMainThread;
    };
    std::vector<Call> calls;
    NetworkActivity::setVisible(false);
    NetworkActivity::setObserver([&](bool visible) {
        calls.push_back({visible, platform::RunLoop::isMainThread()});
    });

    std::thread([] {
        NetworkActivity::setVisible(true);
        NetworkActivity::setVisible(true);
    }).join();
    EXPECT_TRUE(NetworkActivity::isVisible());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return !calls.empty(); }, 5000));
    NetworkActivity::setVisible(false); // on the main thread: at once

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].visible);
    EXPECT_TRUE(calls[0].onMainThread);
    EXPECT_FALSE(calls[1].visible);
    EXPECT_TRUE(calls[1].onMainThread);
    // The observer refers to calls, which ends with this test.
    NetworkActivity::setObserver(nullptr);
}
