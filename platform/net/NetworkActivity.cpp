/*
 * Keeps the flag in an atomic and passes its changes to one observer, directly on the main thread
 * and through the run loop from others.
 */
#include "platform/net/NetworkActivity.h"

#include "platform/base/RunLoop.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> visibleNow{false};

struct ObserverSlot {
    std::mutex lock;
    std::function<void(bool)> observer;
};

ObserverSlot& slot()
{
    static ObserverSlot s;
    return s;
}

void tellObserver()
{
    // Calling a copy after the lock is released lets the observer call setObserver without a
    // deadlock.
    std::function<void(bool)> observer;
    {
        std::lock_guard guard(slot().lock);
        observer = slot().observer;
    }
    if (observer)
        observer(visibleNow.load());
}

} // namespace

void NetworkActivity::setVisible(bool visible)
{
    // The exchange compares and stores in one step, so setting the same value twice tells the
    // observer once.
    if (visibleNow.exchange(visible) == visible || !QCoreApplication::instance())
        return;
    if (RunLoop::isMainThread())
        tellObserver();
    else
        RunLoop::post(tellObserver);
}

bool NetworkActivity::isVisible()
{
    return visibleNow.load();
}

void NetworkActivity::setObserver(std::function<void(bool visible)> observer)
{
    std::lock_guard guard(slot().lock);
    slot().observer = std::move(observer);
}

} // namespace platform
