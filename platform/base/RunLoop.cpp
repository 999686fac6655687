#include "platform/base/RunLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace platform {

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
    QElapsedTimer clock;
    clock.start();
    while (!predicate()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        static_cast<int>(std::min<qint64>(left, 10)));
    }
    return true;
}

void RunLoop::runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= ms; }, ms + 1);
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
    std::thread(std::move(fn)).detach();
}

} // namespace platform
