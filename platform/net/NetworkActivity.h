#pragma once

#include <functional>

namespace platform {

// The status bar's network-activity indicator, as the app switches it. The status bar observes
// it; the value lives here so that code without a screen (the site client) can switch it.
class NetworkActivity {
public:
    // From any thread.
    static void setVisible(bool visible);
    static bool isVisible();

    // Called on the main loop with each new value (the status bar); none by default.
    static void setObserver(std::function<void(bool visible)> observer);
};

} // namespace platform
