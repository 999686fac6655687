#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>
#include <QWindow>

#include <ostream>

// Touches as the window system hands them over: to the top-level window, so that Qt finds the
// widget under the finger itself (views that take no touches are passed over) and keeps sending
// the moves and the release to the widget the press went to.

// Readable failure messages.
inline void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace touches {

// The time the touches carry, in milliseconds: each touch comes a millisecond after the one before
// (a quick finger) unless the test lets time pass with wait(), so a test chooses the finger's speed
// whatever the machine's load.
inline quint64& clock()
{
    static quint64 now = 1000;
    return now;
}

inline void wait(quint64 ms)
{
    clock() += ms;
}

inline void send(QWidget* window, QEvent::Type type, const QPointF& at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
    event.setTimestamp(clock()++);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

inline void down(QWidget* window, const QPointF& at)
{
    send(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
}

inline void move(QWidget* window, const QPointF& at)
{
    send(window, QEvent::MouseMove, at, Qt::LeftButton);
}

inline void up(QWidget* window, const QPointF& at)
{
    send(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

inline void tap(QWidget* window, const QPointF& at)
{
    down(window, at);
    up(window, at);
}

// A drag in a few steps, released where it ends.
inline void drag(QWidget* window, const QPointF& from, const QPointF& to, int steps = 5)
{
    down(window, from);
    for (int i = 1; i <= steps; ++i)
        move(window, from + (to - from) * (qreal(i) / steps));
    up(window, to);
}

// A plain 320 × 480 window to put controls in; shown once they are in it, so that touches reach
// them.
class Window : public QWidget {
public:
    Window()
    {
        resize(320, 480);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        setAutoFillBackground(true);
    }
};

} // namespace touches
