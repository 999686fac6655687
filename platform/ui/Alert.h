#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {

class Label;

// A modal alert: a card with a title, a message and one or more buttons, centred on the window
// (or shifted down from the centre) over a dimmed screen that takes every touch meanwhile. A
// button closes the alert and tells the callback which button it was. The alert frees itself
// once closed.
class Alert : public QWidget {
    Q_OBJECT
public:
    Alert(const QString& title, const QString& message, const QStringList& buttons);
    ~Alert() override;

    // Points below the window's centre the card is shown at (0 by default).
    void setOffset(int points);
    int offset() const { return m_offset; }

    // index is the position of the button in the list given.
    void onButton(std::function<void(int index)> callback) { m_callback = std::move(callback); }

    // Puts the alert on top of the current window. Main thread.
    void show();
    // Closes it as if button index had been pressed.
    void dismiss(int index);

    QString title() const;
    QString message() const;
    QList<QAbstractButton*> buttons() const { return m_buttons; }
    // The card, in the alert's (the window's) coordinates.
    QRect cardFrame() const;

    // How many alerts are on display now.
    static int visibleCount();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    Label* m_title;
    Label* m_message;
    QList<QAbstractButton*> m_buttons;
    std::function<void(int)> m_callback;
    int m_offset = 0;
    QRect m_card;
    bool m_closed = false;
};

// An alert's button: light on the dark card.
class AlertButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit AlertButton(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
