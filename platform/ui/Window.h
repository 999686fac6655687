#pragma once

#include "platform/ui/StatusBar.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

class KeyboardPanel;
class NavigationStack;
class Screen;

// The phone's one window: 320 × 480 points (480 × 320 when turned), white, the status bar on
// top. The app adds its content (a navigation stack's view) and overlays (the activity overlay
// over the whole window); the keyboard, the modal layers (alerts) and the status bar always stay
// above them.
//
// Touches: plain labels take none, so a tap on one reaches the view below it (the app's own
// labels and picture views take none either). Qt draws a widget only inside its parent; a view
// that has to show outside its parent is placed with showUnclipped() (Unclipped.h).
class Window : public QWidget {
    Q_OBJECT
public:
    Window();
    ~Window() override;

    // The window made last and still alive: the one alerts and overlays go to.
    static Window* current();

    void setBackgroundColor(const QColor& color);

    // Adds content on top of what the app added before. A screen's view (a navigation stack's)
    // fills the window below the status bar, follows rotations, and its screen is told it appears.
    void addSubview(QWidget* view);
    void makeKeyAndVisible();

    // A layer over the whole window that stays above the content and the keyboard, below the
    // status bar (an alert puts itself here).
    void addModalLayer(QWidget* layer);

    StatusBarView* statusBarView() const { return m_statusBar; }
    KeyboardPanel* keyboardPanel() const { return m_keyboard; }

    // The phone turned. The screen on display decides whether the interface follows; when it
    // does, it is told before and after, the status bar takes the orientation (its listeners
    // hear of it) and the window takes the turned size. False when the screen declined.
    bool rotate(Orientation orientation);

    // The navigation stack whose bar is on display (the topmost one the app added, following
    // replacements), and the screen the user sees; null when there is none.
    NavigationStack* displayedStack() const;
    Screen* displayedScreen() const;
    // The back button of the displayed stack's bar, when it is shown.
    QAbstractButton* backButton() const;

    // The whole window drawn at scale pixels per point.
    QImage screenshot(double scale) const;

protected:
    void childEvent(QChildEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restack();
    bool isSystemLayer(const QObject* child) const;
    // The screen of the topmost shown child that is not a system layer and that accept() takes.
    Screen* topmostScreen(const std::function<bool(Screen*)>& accept) const;

    QColor m_background{Qt::white};
    StatusBarView* m_statusBar = nullptr;
    KeyboardPanel* m_keyboard = nullptr;
    QList<QPointer<QWidget>> m_screenViews;
    QList<QPointer<QWidget>> m_modalLayers;
};

} // namespace platform
