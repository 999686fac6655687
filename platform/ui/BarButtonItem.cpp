/*
 * Provides the buttons of navigation bars and toolbars in two layers: a widget that draws one of
 * three shapes, and an item that holds the title, picture and action. The item makes its widget on
 * the first call of view(), and a click on it comes back through trigger() to the action. Setters
 * of the item's title and enabled state store the value and call refresh(), which copies it to the
 * widget, if there is one, and tells the bar when a new layout is due.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {

constexpr int kButtonHeight = 30;
constexpr int kTextPadding = 10;
constexpr int kArrowWidth = 10;

QFont itemFont()
{
    return Style::boldSystemFont(12);
}

} // namespace

BarButton::BarButton(Shape shape, QWidget* parent)
    : QAbstractButton(parent), m_shape(shape), m_tint(112, 136, 168)
{
    setFocusPolicy(Qt::NoFocus); // a tap on a bar must not take the focus from a text field
    setFont(itemFont());
}

void BarButton::setShape(Shape shape)
{
    m_shape = shape;
    updateGeometry();
    update();
}

void BarButton::setTint(const QColor& tint)
{
    // As the bars themselves: the tint's alpha is not used (a screen may give 0.001).
    m_tint = tint;
    m_tint.setAlpha(255);
    update();
}

void BarButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

void BarButton::setPictureLimit(int points)
{
    m_pictureLimit = points;
    updateGeometry();
    update();
}

// Gives the size in points, so a pixmap of double density counts half its pixels. A picture taller
// than the limit shrinks in proportion: 80 x 60 with a limit of 30 becomes 40 x 30. A smaller one
// is not enlarged.
QSizeF BarButton::pictureSize() const
{
    if (m_picture.isNull())
        return {};
    QSizeF size = m_picture.deviceIndependentSize();
    if (size.height() > m_pictureLimit)
        size = size * (m_pictureLimit / size.height());
    return size;
}

QSize BarButton::sizeHint() const
{
    const int arrow = m_shape == Shape::Back ? kArrowWidth : 0;
    const int padding = m_shape == Shape::Plain ? 4 : kTextPadding;
    int content = 0;
    int height = kButtonHeight;
    if (!m_picture.isNull()) {
        const QSizeF picture = pictureSize();
        content = int(picture.width() + 0.5);
        height = std::max(height, int(picture.height() + 0.5));
    } else {
        content = fontMetrics().horizontalAdvance(text());
    }
    // A back button with a text 40 wide asks for 40 + 2 * 10 + 10 = 70; a narrow glyph still gets
    // 32.
    return {std::max(content + 2 * padding + arrow, 32), height};
}

void BarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool down = isDown();

    if (m_shape != Shape::Plain) {
        // The drawn body is at most 30 high and centred: in a widget 44 high, r is 43 high and the
        // body starts 6.5 below its top.
        const double top = std::max(0.0, (r.height() - kButtonHeight) / 2);
        const QRectF body(r.left(), r.top() + top, r.width(), std::min<double>(r.height(), kButtonHeight));
        QPainterPath path;
        const double radius = 5;
        if (m_shape == Shape::Back) {
            const double mid = body.center().y();
            path.moveTo(body.left(), mid);
            path.lineTo(body.left() + kArrowWidth, body.top() + 1);
            // arcTo() first draws a line from the current point to the start of the arc, so these
            // two calls also make the top and right edges.
            path.arcTo(QRectF(body.right() - 2 * radius, body.top(), 2 * radius, 2 * radius), 90, -90);
            path.arcTo(QRectF(body.right() - 2 * radius, body.bottom() - 2 * radius, 2 * radius, 2 * radius),
                       0, -90);
            path.lineTo(body.left() + kArrowWidth, body.bottom() - 1);
            path.closeSubpath();
        } else {
            path.addRoundedRect(body, radius, radius);
        }
        const QColor base = down ? m_tint.darker(150) : m_tint.darker(118);
        QLinearGradient fill(body.topLeft(), body.bottomLeft());
        fill.setColorAt(0, base.lighter(135));
        fill.setColorAt(0.5, base.lighter(108));
        fill.setColorAt(0.51, base);
        fill.setColorAt(1, base.darker(105));
        p.setPen(QPen(m_tint.darker(190), 1));
        p.setBrush(fill);
        p.drawPath(path);
    } else if (down) {
        // A plain item glows while it is touched.
        QRadialGradient glow(r.center(), std::min(r.width(), r.height()) * 0.7);
        glow.setColorAt(0, QColor(255, 255, 255, 150));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(r.center(), r.width() * 0.6, r.height() * 0.6);
    }

    const double arrow = m_shape == Shape::Back ? kArrowWidth / 2.0 : 0;
    // Moving the left edge in by 5 shifts the centre of the content 2.5 points away from the
    // arrow's tip.
    const QRectF content = r.adjusted(arrow, 0, 0, 0);
    if (!m_picture.isNull()) {
        const QSizeF size = pictureSize();
        const QRectF target(content.center().x() - size.width() / 2, content.center().y() - size.height() / 2,
                            size.width(), size.height());
        p.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    } else {
        p.setFont(font());
        p.setPen(QColor(0, 0, 0, 110));
        p.drawText(content.translated(0, -1), Qt::AlignCenter, text());
        p.setPen(Qt::white);
        p.drawText(content, Qt::AlignCenter, text());
    }
}

BarButtonItem::BarButtonItem(Kind kind, Style style, QObject* parent)
    : QObject(parent), m_kind(kind), m_style(style)
{
}

BarButtonItem::~BarButtonItem()
{
    // The QPointer is null when a parent has already destroyed the widget, so nothing is freed
    // twice.
    delete m_view.data();
}

BarButtonItem* BarButtonItem::flexibleSpace(QObject* parent)
{
    return new BarButtonItem(Kind::FlexibleSpace, Style::Plain, parent);
}

BarButtonItem* BarButtonItem::withTitle(const QString& title, Style style, std::function<void()> action,
                                        QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Text, style, parent);
    item->m_title = title;
    item->m_action = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withPicture(const QString& pictureName, Style style,
                                          std::function<void()> action, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Picture, style, parent);
    item->m_pictureName = pictureName;
    item->m_action = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withCustomView(QWidget* view, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::CustomView, Style::Plain, parent);
    item->m_view = view;
    return item;
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    refresh();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void BarButtonItem::trigger()
{
    // The check also covers direct calls; a disabled widget sends no click to begin with.
    if (m_enabled && m_action)
        m_action();
}

QWidget* BarButtonItem::view()
{
    // A flexible space gives null here, and so does a custom view that was destroyed elsewhere. A
    // text or picture button that was destroyed is made anew below.
    if (m_view || m_kind == Kind::FlexibleSpace || m_kind == Kind::CustomView)
        return m_view;
    auto* button =
        new BarButton(m_style == Style::Bordered ? BarButton::Shape::Bordered : BarButton::Shape::Plain);
    if (m_kind == Kind::Picture) {
        button->setPicture(Resources::pixmap(m_pictureName));
        markPicture(button, m_pictureName);
    }
    connect(button, &QAbstractButton::clicked, this, [this] { trigger(); });
    // m_view must be set before refresh(), which does nothing without it. A listener of changed()
    // that calls view() then gets this button instead of making a second one.
    m_view = button;
    refresh();
    return m_view;
}

void BarButtonItem::refresh()
{
    if (!m_view)
        return;
    m_view->setEnabled(m_enabled);
    auto* button = qobject_cast<BarButton*>(m_view.data());
    // A custom view takes the enabled state but keeps its own text and size, even when it is
    // itself a BarButton, and changed() is not emitted for it.
    if (!button || m_kind == Kind::CustomView)
        return;
    if (m_kind == Kind::Text)
        button->setText(m_title);
    // The size hint depends on the text, so it is read after setText().
    button->resize(button->sizeHint());
    emit changed();
}

} // namespace platform
