#pragma once

#include <QObject>

namespace platform {
class Window;
}

namespace shell {

// The keys the shells give the phone's buttons, in the window and in scripts alike: Escape is
// the back button of the navigation bar on display, Ctrl+R turns the phone a quarter to the
// right. Installed on the Qt application.
class ShellKeys : public QObject {
public:
    explicit ShellKeys(platform::Window& window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Window& m_window;
};

} // namespace shell
