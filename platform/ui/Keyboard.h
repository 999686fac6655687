#pragma once

#include "platform/ui/StatusBar.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// The on-screen keyboard: up while an editable text field or text view of the window has the
// focus, 216 points high in portrait and 162 in landscape. What is typed comes from the
// computer's keyboard; the panel shows where the phone's keyboard would cover the screen.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static Keyboard& shared();

    static int height(Orientation orientation);
    // The height in the status bar's present orientation.
    static int currentHeight();

    bool isVisible() const { return m_visible; }
    // The panel's place in the window, in points; empty while the keyboard is down.
    QRect frame() const { return m_visible ? m_frame : QRect(); }

    // True for a widget the keyboard comes up for: an editable line edit or text edit.
    static bool takesText(const QWidget* widget);

signals:
    void shown(QRect frame);
    void hidden();

private:
    friend class KeyboardPanel;
    Keyboard() = default;
    void setShown(bool visible, const QRect& frame);

    bool m_visible = false;
    QRect m_frame;
};

// The panel the window draws at its bottom edge. It takes the touches that land on it, so the
// screen below is not touched through the keys.
class KeyboardPanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardPanel(QWidget* window);

    // The widget the keyboard types into, or null while it is down.
    QWidget* target() const { return m_target; }

    // Lays the panel out again for the window's present size (after a rotation).
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow(QWidget* focused);

    QPointer<QWidget> m_target;
};

} // namespace platform
