/*
 * Keeps a mutex-guarded table of delegate factories and the one current delegate. Launching looks
 * a factory up by name, installs what it makes, then notifies it.
 */
#include "platform/base/Application.h"

#include <QHash>

#include <mutex>

namespace platform {
namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, Application::Factory> factories;
    std::unique_ptr<ApplicationDelegate> delegate;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

bool Application::registerDelegateClass(const QString& className, Factory factory)
{
    std::lock_guard guard(registry().lock);
    registry().factories.insert(className, std::move(factory));
    return true;
}

bool Application::launch(const QString& className)
{
    Factory factory;
    {
        // The factory is copied out and called unlocked, since one that calls back into
        // Application would deadlock on this non-recursive mutex.
        std::lock_guard guard(registry().lock);
        factory = registry().factories.value(className);
    }
    if (!factory)
        return false;
    setDelegate(factory());
    delegate()->applicationDidFinishLaunching();
    return true;
}

ApplicationDelegate* Application::delegate()
{
    std::lock_guard guard(registry().lock);
    return registry().delegate.get();
}

void Application::setDelegate(std::unique_ptr<ApplicationDelegate> d)
{
    // Outlives the lock below, so the old delegate's destructor can call delegate() without
    // deadlocking.
    std::unique_ptr<ApplicationDelegate> old;
    {
        std::lock_guard guard(registry().lock);
        old = std::exchange(registry().delegate, std::move(d));
    }
}

} // namespace platform
