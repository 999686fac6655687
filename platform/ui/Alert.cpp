/*
 * Shows a modal card of labels and buttons over a dimmed window and reports which button closed
 * it. show() hands the widget to the current window and records it in a static list; relayout()
 * then computes the card rectangle that paintEvent() draws. A click goes to dismiss(), which hides
 * the alert, runs the callback and schedules deletion. The alert must therefore be created with
 * new, and no pointer to it may be used once it has closed.
 */
#include "platform/ui/Alert.h"

#include "platform/base/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {

constexpr int kCardWidth = 284;
constexpr int kPadding = 12;
constexpr int kButtonHeight = 43;
constexpr int kButtonGap = 8;

// Holds the alerts on display without owning them. Both dismiss() and the destructor take an alert
// out, so no dangling pointer stays counted.
QList<const Alert*>& shownAlerts()
{
    static QList<const Alert*> list;
    return list;
}

int linesHeight(const Label* label, int width)
{
    // An empty text gives 0 rather than the height of a blank line, which lets relayout() drop the
    // message together with its 6-point gap.
    if (label->text().isEmpty())
        return 0;
    const QFontMetrics metrics(label->font());
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, label->text()).height() + 2;
}

} // namespace

AlertButton::AlertButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setFont(Style::boldSystemFont(18));
}

void AlertButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, isDown() ? QColor(60, 80, 140, 230) : QColor(170, 182, 210, 200));
    fill.setColorAt(0.5, isDown() ? QColor(40, 60, 120, 230) : QColor(105, 122, 162, 200));
    fill.setColorAt(0.51, isDown() ? QColor(30, 45, 100, 230) : QColor(72, 90, 136, 200));
    fill.setColorAt(1, isDown() ? QColor(30, 45, 100, 230) : QColor(76, 94, 140, 200));
    p.setPen(QPen(QColor(30, 40, 70, 220), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    p.setFont(font());
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(r.translated(0, -1), Qt::AlignCenter, text());
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text());
}

Alert::Alert(const QString& title, const QString& message, const QStringList& buttons)
    : m_title(new Label(title, this)), m_message(new Label(message, this))
{
    QWidget::hide();
    m_title->setFont(Style::boldSystemFont(18));
    m_title->setTextColor(Qt::white);
    m_title->setTextAlignment(Qt::AlignHCenter);
    m_title->setNumberOfLines(0);
    m_title->setLineBreak(Label::LineBreak::WordWrap);
    m_message->setFont(Style::systemFont(16));
    m_message->setTextColor(Qt::white);
    m_message->setTextAlignment(Qt::AlignHCenter);
    m_message->setNumberOfLines(0);
    m_message->setLineBreak(Label::LineBreak::WordWrap);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new AlertButton(buttons[i], this);
        // The index is captured by value, so a button reports its own position in the list.
        connect(button, &QAbstractButton::clicked, this, [this, i] { dismiss(i); });
        m_buttons.append(button);
    }
}

QString Alert::title() const
{
    return m_title->text();
}

QString Alert::message() const
{
    return m_message->text();
}

void Alert::setOffset(int points)
{
    m_offset = points;
    relayout();
}

void Alert::show()
{
    Window* window = Window::current();
    // Without a window the alert is freed unseen and show() makes no callback, so a caller must
    // not count on an answer.
    if (!window) {
        Log::line(QStringLiteral("Alert: no window to show \"%1\" in").arg(title()));
        deleteLater();
        return;
    }
    window->addModalLayer(this);
    if (!shownAlerts().contains(this))
        shownAlerts().append(this);
    relayout();
    QWidget::show();
    raise();
}

void Alert::dismiss(int index)
{
    // A second call, such as a tap after a dismissal from code, returns here, so the callback runs
    // at most once.
    if (std::exchange(m_closed, true))
        return;
    // Leaving the list and hiding come first, so a callback that reads visibleCount() or shows
    // another alert no longer finds this one up.
    shownAlerts().removeAll(this);
    QWidget::hide();
    if (m_callback)
        m_callback(index);
    // Deletion waits for the event loop because a click arrives from a child button, which an
    // immediate delete would destroy while it is still emitting.
    deleteLater();
}

Alert::~Alert()
{
    shownAlerts().removeAll(this);
}

int Alert::visibleCount()
{
    return int(shownAlerts().size());
}

QRect Alert::cardFrame() const
{
    return m_card;
}

void Alert::resizeEvent(QResizeEvent*)
{
    relayout();
}

// Fills the parent, then places everything from the top of the card down. On a visible alert
// setGeometry() can re-enter this method through resizeEvent(); the nested call finds the geometry
// already set and goes no deeper.
void Alert::relayout()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
    const int inner = kCardWidth - 2 * kPadding;
    const int titleH = linesHeight(m_title, inner);
    const int messageH = linesHeight(m_message, inner);
    // Two buttons share a row; more stand one under another.
    const bool sideBySide = m_buttons.size() == 2;
    const int buttonRows = sideBySide ? 1 : int(m_buttons.size());
    // Three buttons need 3 * 43 + 2 * 8 = 145 points; with none, max() keeps the gap count from
    // being -1.
    const int buttonsH = buttonRows * kButtonHeight + std::max(0, buttonRows - 1) * kButtonGap;
    const int height =
        kPadding + titleH + (messageH ? 6 + messageH : 0) + (buttonsH ? 14 + buttonsH : 0) + kPadding;

    // QRect::center() rounds down, to 159 for a width of 320. The added 1 gives 160, so the card
    // runs from 18 to 302 with equal margins.
    const QPoint centre = rect().center() + QPoint(1, 1 + m_offset);
    m_card = QRect(centre.x() - kCardWidth / 2, centre.y() - height / 2, kCardWidth, height);

    int y = m_card.top() + kPadding;
    m_title->setGeometry(m_card.left() + kPadding, y, inner, titleH);
    y += titleH;
    if (messageH)
        y += 6;
    m_message->setGeometry(m_card.left() + kPadding, y, inner, messageH);
    y += messageH + 14;
    const int x = m_card.left() + kPadding;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (sideBySide) {
            const int w = (inner - kButtonGap) / 2;
            m_buttons[i]->setGeometry(x + i * (w + kButtonGap), y, w, kButtonHeight);
        } else {
            m_buttons[i]->setGeometry(x, y, inner, kButtonHeight);
            y += kButtonHeight + kButtonGap;
        }
    }
    update();
}

void Alert::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // the screen under the alert takes no touches while it is up
}

void Alert::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The screen dims most at the edges.
    QRadialGradient dim(m_card.center(), std::max(width(), height()) * 0.75);
    dim.setColorAt(0, QColor(0, 0, 0, 70));
    dim.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(rect(), dim);

    const QRectF card = QRectF(m_card).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(card, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(card.translated(0, 3), 10, 10);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, QColor(52, 70, 118, 238));
    fill.setColorAt(1, QColor(14, 28, 74, 238));
    p.setBrush(fill);
    p.drawPath(shape);
    // The gloss over the top of the card.
    p.save();
    p.setClipPath(shape);
    QLinearGradient gloss(card.topLeft(), card.topLeft() + QPointF(0, 40));
    gloss.setColorAt(0, QColor(255, 255, 255, 90));
    gloss.setColorAt(1, QColor(255, 255, 255, 15));
    p.setBrush(gloss);
    p.drawEllipse(QRectF(card.left() - 40, card.top() - 50, card.width() + 80, 90));
    // Drops the clip, which would cut off the outer half of the 2-point outline drawn next.
    p.restore();
    p.setPen(QPen(QColor(235, 235, 245), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

} // namespace platform
