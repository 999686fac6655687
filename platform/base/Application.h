#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// What the platform tells the application's controller.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() = 0;
};

// The one application object. The controller's class is chosen by name, as the app's entry asks;
// other parts of the app reach the controller through delegate().
class Application {
public:
    using Factory = std::function<std::unique_ptr<ApplicationDelegate>()>;

    // Makes className known to launch(); the entry registers the controller before launching.
    static bool registerDelegateClass(const QString& className, Factory factory);

    // Creates the delegate of className and tells it the app has launched. False when the name
    // is unknown. The caller owns the Qt application object and runs its loop.
    static bool launch(const QString& className);

    // The running controller; null before launch. Tests may put one of their own in place.
    static ApplicationDelegate* delegate();
    static void setDelegate(std::unique_ptr<ApplicationDelegate> delegate);
};

} // namespace platform
