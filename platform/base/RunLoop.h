#pragma once

#include <functional>

namespace platform {

// The main thread's run loop: Qt's GUI-thread event loop, seen the way the app's screens use it.
class RunLoop {
public:
    // Hands fn to the main thread without waiting; from the main thread it runs on a later turn.
    static void post(std::function<void()> fn);

    // True on the thread that runs the main loop.
    static bool isMainThread();

    // Runs the main loop until predicate() holds or timeoutMs pass; answers the predicate's last
    // value. The thread sleeps between events; the predicate is looked at after each turn of the
    // loop and every few milliseconds besides, so a change made by another thread ends the wait
    // too. For tests and the script driver only: the app itself never spins the loop.
    static bool runUntil(const std::function<bool()>& predicate, int timeoutMs);

    // Runs the main loop for ms milliseconds, sleeping between events.
    static void runFor(int ms);

    // How long a minute of the app's periodic timers lasts: 60000 ms, shorter for tests that
    // cannot wait minutes (the headless shell's --minute-ms).
    static int minuteMs();
    static void setMinuteForTesting(int ms);
};

// Starts fn on a new detached thread, one per operation, as the app's background work asks.
void startDetachedThread(std::function<void()> fn);

} // namespace platform
