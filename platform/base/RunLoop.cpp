#include "platform/base/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace platform {
namespace {

// A predicate may turn true without any event (set by another thread): it is looked at again
// after this long, then less and less often while nothing happens.
constexpr int kFirstRecheckMs = 1;
constexpr int kLastRecheckMs = 10;

// Turns the main loop until done() holds or timeoutMs pass, sleeping between events. Qt 6 drops
// WaitForMoreEvents from processEvents given a time limit, which made waits spin; without one it
// sleeps until an event, and a timer stands for the deadline (and for the rechecks, when asked).
bool turnUntil(const std::function<bool()>& done, int timeoutMs, bool recheck)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    int pause = kFirstRecheckMs;
    while (!done()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return done();
        if (!wake.isActive()) {
            wake.start(int(recheck ? std::min<qint64>(left, pause) : left));
            pause = std::min(pause * 2, kLastRecheckMs);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

void RunLoop::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

bool RunLoop::isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    return turnUntil(predicate, timeoutMs, true);
}

void RunLoop::runFor(int ms)
{
    turnUntil([] { return false; }, ms, false);
}

namespace {

std::atomic<int> minuteLength{60000};

} // namespace

int RunLoop::minuteMs()
{
    return minuteLength;
}

void RunLoop::setMinuteForTesting(int ms)
{
    minuteLength = ms;
}

void startDetachedThread(std::function<void()> fn)
{
    // Nothing can join this thread, so fn must own or share whatever it uses.
    std::thread(std::move(fn)).detach();
}

} // namespace platform
