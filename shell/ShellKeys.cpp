/*
 * Application-wide key filter that turns two key presses into a click on the back button and a
 * rotation of the window. A press it handles is swallowed; other events travel on unchanged.
 */
#include "shell/ShellKeys.h"

#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <QKeyEvent>

namespace shell {
namespace {

platform::Orientation quarterRight(platform::Orientation o)
{
    using platform::Orientation;
    // Four presses come back to the start: Portrait, LandscapeRight, PortraitUpsideDown,
    // LandscapeLeft, then Portrait from the return below the switch.
    switch (o) {
    case Orientation::Portrait:
        return Orientation::LandscapeRight;
    case Orientation::LandscapeRight:
        return Orientation::PortraitUpsideDown;
    case Orientation::PortraitUpsideDown:
        return Orientation::LandscapeLeft;
    case Orientation::LandscapeLeft:
        break;
    }
    return Orientation::Portrait;
}

} // namespace

bool ShellKeys::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // Escape is consumed even when there is no back button, so the focused view never receives
        // it.
        if (QAbstractButton* back = m_window.backButton())
            back->click();
        return true;
    }
    // The modifiers must be exactly Ctrl; Ctrl+Shift+R passes through.
    if (key->key() == Qt::Key_R && key->modifiers() == Qt::ControlModifier) {
        m_window.rotate(quarterRight(platform::StatusBar::shared().orientation()));
        return true;
    }
    return false;
}

} // namespace shell
