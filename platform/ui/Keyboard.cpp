/*
 * Shows a drawn keyboard at the bottom of a window while an editable field there has the focus. A
 * focus change reaches KeyboardPanel::follow, which picks the target; relayout then places the
 * panel and reports to the shared Keyboard, which signals the rest of the program. A change of
 * orientation enters at relayout and keeps the target. The keys are only painted: a press on them
 * is swallowed and types nothing.
 */
#include "platform/ui/Keyboard.h"

#include "platform/ui/Style.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {
namespace {

constexpr int kPortraitHeight = 216;
constexpr int kLandscapeHeight = 162;

// One row of key captions; the last row holds the wide keys.
const char* const kRows[] = {"йцукенгшщзх", "фывапролджэ", "ячсмитьбю"};

} // namespace

Keyboard& Keyboard::shared()
{
    // Created on first use and never deleted, so it stays valid for widgets destroyed late at
    // exit.
    static Keyboard* keyboard = new Keyboard;
    return *keyboard;
}

int Keyboard::height(Orientation orientation)
{
    return isPortrait(orientation) ? kPortraitHeight : kLandscapeHeight;
}

int Keyboard::currentHeight()
{
    return height(StatusBar::shared().orientation());
}

bool Keyboard::takesText(const QWidget* widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

void Keyboard::setShown(bool visible, const QRect& frame)
{
    // The frame counts as well as the visibility, so a rotation with the keyboard up emits shown
    // again with the new frame. Both fields are stored before the signal, so that slots calling
    // frame() or isVisible() read the new state.
    const bool changed = visible != m_visible || frame != m_frame;
    m_visible = visible;
    m_frame = frame;
    if (!changed)
        return;
    if (visible)
        emit shown(frame);
    else
        emit hidden();
}

KeyboardPanel::KeyboardPanel(QWidget* window) : QWidget(window)
{
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    connect(&StatusBar::shared(), &StatusBar::orientationChanged, this, [this] { relayout(); });
}

void KeyboardPanel::follow(QWidget* focused)
{
    // A text view's focus lands on its viewport's owner; look up for the editable widget.
    QWidget* editable = focused;
    while (editable && !Keyboard::takesText(editable) && editable != parentWidget())
        editable = editable->parentWidget();
    // Reaching the window itself means that no editable widget was found on the way up. A field in
    // another window, such as a dialog, does not count either, and the panel goes down.
    if (editable == parentWidget() || (editable && editable->window() != window()))
        editable = nullptr;
    m_target = editable;
    relayout();
}

void KeyboardPanel::relayout()
{
    QWidget* w = parentWidget();
    const int h = Keyboard::currentHeight();
    // In a 320 x 480 window in portrait this is y 264, height 216. The panel is placed and shown
    // before setShown, so slots find it already in position.
    const QRect frame(0, w->height() - h, w->width(), h);
    setGeometry(frame);
    setVisible(m_target != nullptr);
    Keyboard::shared().setShown(m_target != nullptr, frame);
    update();
}

void KeyboardPanel::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would be passed on to the parent window by Qt.
    event->accept();
}

void KeyboardPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(148, 154, 166));
    bg.setColorAt(1, QColor(106, 112, 126));
    p.fillRect(r, bg);

    // The sizes scale with the width. At 320 x 216 the gap is 6, a row is (216 - 6) / 4 = 52.5
    // high and a key (320 - 6) / 11, about 28.5, wide.
    const double gap = r.width() / 320.0 * 6;
    const double rowHeight = (r.height() - gap) / 4;
    const double keyWidth = (r.width() - gap) / 11;
    const auto drawKey = [&](const QRectF& key, const QString& caption, bool dark) {
        const QRectF k = key.adjusted(gap / 2, gap / 2 + 2, -gap / 2, -gap / 2 - 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 62, 70));
        p.drawRoundedRect(k.translated(0, 1), 5, 5);
        p.setBrush(dark ? QColor(170, 176, 188) : QColor(252, 252, 252));
        p.drawRoundedRect(k, 5, 5);
        p.setPen(dark ? Qt::white : Qt::black);
        p.setFont(Style::systemFont(caption.size() > 1 ? 13 : 19));
        p.drawText(k, Qt::AlignCenter, caption);
    };

    for (int row = 0; row < 3; ++row) {
        // Decoded first, so that size() and mid() count letters; a Cyrillic letter takes two bytes
        // in UTF-8.
        const QString keys = QString::fromUtf8(kRows[row]);
        // Centres a short row: nine keys leave two key widths over, one on each side.
        const double left = gap / 2 + (11 - keys.size()) * keyWidth / 2;
        for (int i = 0; i < keys.size(); ++i)
            drawKey(QRectF(left + i * keyWidth, gap / 2 + row * rowHeight, keyWidth, rowHeight),
                    keys.mid(i, 1), false);
    }
    const double y = gap / 2 + 3 * rowHeight;
    // The wide keys take 2.5 + 6 + 2.5 = 11 key widths, so this row ends flush with the full rows
    // above.
    drawKey(QRectF(gap / 2, y, keyWidth * 2.5, rowHeight), QStringLiteral(".?123"), true);
    drawKey(QRectF(gap / 2 + keyWidth * 2.5, y, keyWidth * 6, rowHeight), QStringLiteral("пробел"), false);
    // A text field names its return key in its "returnKeyTitle" property.
    QString enter = m_target ? m_target->property("returnKeyTitle").toString() : QString();
    if (enter.isEmpty())
        enter = QStringLiteral("Ввод");
    drawKey(QRectF(gap / 2 + keyWidth * 8.5, y, keyWidth * 2.5, rowHeight), enter, true);
}

} // namespace platform
