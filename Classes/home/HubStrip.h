#pragma once

#include "messaging/model/MyMessage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Our own strip in the banner area, which no ad ever fills. While new messages wait it shows
// the oldest one ("Sender: text…") and how many wait; a tap opens it with its answer field.
// Otherwise it holds shortcuts to the native screens: the tile menu, the on-line friends, the
// messages list, the guests and the photo ratings. Outside its buttons a touch goes through to what lies
// below, as it does through the empty banner.
class HubStrip : public QWidget {
    Q_OBJECT
public:
    enum class Shortcut { None, Menu };

    // Placed at frame in parent, above what is there; without leaves out the shortcut to the
    // screen that shows the strip.
    HubStrip(QWidget* parent, const QRect& frame, Shortcut without = Shortcut::None);
    ~HubStrip() override;

    // A message's text as a person reads it: the page's entities decoded, any markup and the
    // picture's marker gone.
    static QString plainText(const MyMessage& message);

    // The message line's button and its count; hidden while nothing waits.
    platform::Button* messageButton() const { return m_messageButton; }
    platform::Label* countLabel() const { return m_count; }
    // The shortcuts' buttons, left to right; hidden while a message waits.
    QList<platform::Button*> shortcuts() const { return m_shortcuts; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    platform::Button* addShortcut(const QString& picture, const QString& caption, void (*open)());
    // Shows the oldest waiting message, or the shortcuts when none waits.
    void refresh();
    // Touches reach the strip only on its buttons.
    void updateMask();

    // Draws the strip's ground under the buttons; takes no touches.
    QPointer<QWidget> m_backdrop;
    QPointer<platform::Button> m_messageButton;
    QPointer<platform::Label> m_line;
    QPointer<platform::Label> m_count;
    QList<platform::Button*> m_shortcuts;
};
