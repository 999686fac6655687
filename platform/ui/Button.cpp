/*
 * Implements a push button whose title, colour, picture and background can differ by state, with
 * the normal state's value as the usual fallback. state() derives the present state, lookWith()
 * picks the values for it, and paintEvent() draws them. Changes to a title, a picture or the state
 * pass through refresh(), which also keeps the base class text and the picture mark in step with
 * what is shown. Code that changes the state by a new route must call it too.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {

const QColor kRoundedTitle(50, 79, 133);

void paintBezel(QPainter& painter, const QRectF& frame, bool touched)
{
    const QRectF shape = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height caps the radius, so a shape less than 18 high gets fully round ends.
    const qreal radius = std::min<qreal>(9, shape.height() / 2);
    QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
    if (touched) {
        fill.setColorAt(0, QColor(72, 146, 242));
        fill.setColorAt(1, QColor(24, 92, 214));
    } else {
        fill.setColorAt(0, QColor(255, 255, 255));
        fill.setColorAt(1, QColor(240, 241, 243));
    }
    painter.setPen(QPen(touched ? QColor(31, 72, 150) : QColor(142, 148, 155), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
}

// Shrinks a size in proportion to fit the room but does not enlarge it: 40 x 20 in a room of 20 x
// 20 becomes 20 x 10. Negative room, left by the insets of a tiny button, counts as zero.
QSizeF fitted(QSizeF size, const QSizeF& room)
{
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.expandedTo(QSizeF(0, 0)), Qt::KeepAspectRatio);
    return size;
}

} // namespace

Button::Button(Type type, QWidget* parent) : QAbstractButton(parent), m_type(type)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(Style::boldSystemFont(15));
    connect(this, &QAbstractButton::clicked, this, &Button::touchUpInside);
    // state() reads isDown(), so a press or a release can change the title and picture and needs a
    // refresh.
    connect(this, &QAbstractButton::pressed, this, &Button::refresh);
    connect(this, &QAbstractButton::released, this, &Button::refresh);
    refresh();
}

void Button::setTitle(const QString& title, State state)
{
    // An empty title counts as set: the state then shows no text instead of falling back to the
    // normal title.
    look(state).title = title;
    refresh();
}

void Button::setTitleColor(const QColor& color, State state)
{
    look(state).titleColor = color;
    update();
}

void Button::setTitleFont(const QFont& font)
{
    setFont(font);
    update();
}

void Button::setPicture(const QString& name, State state)
{
    setPicture(Resources::image(name), state);
    // The image overload clears the name, so it is stored afterwards, and the second refresh()
    // marks the button with it. A picture that did not load leaves no name.
    look(state).pictureName = look(state).picture ? name : QString();
    refresh();
}

void Button::setPicture(const QImage& image, State state)
{
    Look& target = look(state);
    // A null image removes the state's own picture, which brings back the normal one.
    target.picture = image.isNull() ? std::nullopt : std::optional<QImage>(image);
    target.pictureName.clear();
    refresh();
}

void Button::setBackgroundPicture(const QString& name, State state)
{
    setBackgroundPicture(Resources::image(name), state);
    look(state).backgroundName = look(state).background ? name : QString();
    refresh();
}

void Button::setBackgroundPicture(const QImage& image, State state)
{
    Look& target = look(state);
    target.background = image.isNull() ? std::nullopt : std::optional<QImage>(image);
    target.backgroundName.clear();
    refresh();
}

// The order of the tests is the precedence: a selected button counts as highlighted while pressed,
// and a disabled one as disabled whatever else holds.
Button::State Button::state() const
{
    if (!isEnabled())
        return State::Disabled;
    if (isDown())
        return State::Highlighted;
    if (m_selected)
        return State::Selected;
    return State::Normal;
}

// The choice is made per part, so a state may set its own picture and borrow the normal title. The
// name getters ask by the image, so a state's unnamed image gives an empty name and not that of
// the normal picture.
template <typename Part> const Button::Look& Button::lookWith(Part part) const
{
    const Look& own = look(state());
    return (own.*part).has_value() ? own : look(State::Normal);
}

QString Button::currentTitle() const
{
    return lookWith(&Look::title).title.value_or(QString());
}

QColor Button::currentTitleColor() const
{
    const State now = state();
    const Look& own = look(now);
    if (own.titleColor)
        return *own.titleColor;
    // The bezel turns blue under a press, so white goes before the normal title colour here; a
    // colour set for the highlighted state still wins.
    if (m_type == Type::RoundedRect && now == State::Highlighted)
        return Qt::white;
    if (const auto& normal = look(State::Normal).titleColor)
        return *normal;
    return m_type == Type::RoundedRect ? kRoundedTitle : QColor(Qt::white);
}

QImage Button::currentPicture() const
{
    return lookWith(&Look::picture).picture.value_or(QImage());
}

QImage Button::currentBackgroundPicture() const
{
    return lookWith(&Look::background).background.value_or(QImage());
}

QString Button::currentPictureName() const
{
    return lookWith(&Look::picture).pictureName;
}

QString Button::currentBackgroundPictureName() const
{
    return lookWith(&Look::background).backgroundName;
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsWhenHighlighted = adjusts;
    update();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    m_adjustsWhenDisabled = adjusts;
    update();
}

void Button::setContentAlignment(Qt::Alignment alignment)
{
    m_contentAlignment = alignment;
    update();
}

void Button::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    refresh();
}

void Button::setHighlighted(bool highlighted)
{
    setDown(highlighted);
    // setDown() emits neither pressed() nor released(), so the refresh is made directly.
    refresh();
}

void Button::onTouchUpInside(std::function<void()> action)
{
    // Connections add up: a second call keeps the first action, and a tap runs both.
    connect(this, &Button::touchUpInside, this, std::move(action));
}

QSize Button::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSizeF picture = currentPicture().deviceIndependentSize();
    const qreal titleWidth = currentTitle().isEmpty() ? 0 : metrics.horizontalAdvance(currentTitle());
    const qreal margin = m_type == Type::RoundedRect ? 24 : 0;
    return QSizeF(picture.width() + titleWidth + margin, std::max(picture.height(), metrics.height() + 20))
        .toSize();
}

void Button::changeEvent(QEvent* event)
{
    // Disabling a parent also arrives here, which a setter on the button alone would miss.
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QAbstractButton::changeEvent(event);
}

QImage Button::adjusted(const QImage& image) const
{
    if (state() != State::Highlighted || !m_adjustsWhenHighlighted)
        return image;
    QImage darker = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&darker);
    // SourceAtop keeps the picture's alpha, so the black darkens what is drawn and leaves
    // transparent parts clear. A picture set for the highlighted state is darkened as well.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(QPointF(0, 0), darker.deviceIndependentSize()), QColor(0, 0, 0, 100));
    return darker;
}

void Button::refresh()
{
    QAbstractButton::setText(currentTitle());
    const QString picture = currentPictureName();
    markPicture(this, picture.isEmpty() ? currentBackgroundPictureName() : picture);
    update();
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(size()));
    const State now = state();
    const qreal pictureOpacity = now == State::Disabled && m_adjustsWhenDisabled ? 0.45 : 1.0;

    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(frame, m_backgroundColor);
    const QImage background = currentBackgroundPicture();
    if (!background.isNull()) {
        painter.setOpacity(pictureOpacity);
        painter.drawImage(frame, adjusted(background));
        painter.setOpacity(1);
    } else if (m_type == Type::RoundedRect) {
        paintBezel(painter, frame, now == State::Highlighted);
    }

    // The picture keeps its own size unless the frame is too small for it; the title takes what
    // is left beside it and ends in an ellipsis when it is longer.
    const QRectF content = m_type == Type::RoundedRect ? frame.adjusted(6, 3, -6, -3) : frame;
    const QImage picture = currentPicture();
    const QSizeF pictureSize =
        picture.isNull() ? QSizeF(0, 0) : fitted(picture.deviceIndependentSize(), content.size());
    const QString title = currentTitle();
    const QFontMetricsF metrics(font());
    const qreal gap = !picture.isNull() && !title.isEmpty() ? 5 : 0;
    // A rounded button 100 wide has 88 for its content; a picture of 20 and the gap of 5 leave 63.
    // A title of 40 makes a group of 65, which when centred starts at 17.5, with the title at
    // 42.5.
    const qreal room = std::max<qreal>(0, content.width() - pictureSize.width() - gap);
    QString shown = title;
    if (metrics.horizontalAdvance(title) > room)
        shown = metrics.elidedText(title, Qt::ElideRight, room);
    const qreal titleWidth = shown.isEmpty() ? 0 : std::min(room, metrics.horizontalAdvance(shown));
    const qreal groupWidth = pictureSize.width() + gap + titleWidth;

    qreal x = content.left() + (content.width() - groupWidth) / 2;
    if (m_contentAlignment & Qt::AlignLeft)
        x = content.left();
    else if (m_contentAlignment & Qt::AlignRight)
        x = content.right() - groupWidth;
    const auto top = [&](qreal height) {
        if (m_contentAlignment & Qt::AlignTop)
            return content.top();
        if (m_contentAlignment & Qt::AlignBottom)
            return content.bottom() - height;
        return content.top() + (content.height() - height) / 2;
    };

    painter.setClipRect(frame);
    if (!picture.isNull()) {
        painter.setOpacity(pictureOpacity);
        painter.drawImage(QRectF(QPointF(x, top(pictureSize.height())), pictureSize), adjusted(picture));
        painter.setOpacity(1);
        x += pictureSize.width() + gap;
    }
    if (!shown.isEmpty()) {
        QColor colour = currentTitleColor();
        // A disabled title fades unless that state has a colour of its own;
        // setAdjustsImageWhenDisabled() has no part in it.
        if (now == State::Disabled && !look(State::Disabled).titleColor)
            colour.setAlphaF(colour.alphaF() * 0.45f);
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(QRectF(x, top(metrics.height()), titleWidth + 1, metrics.height()),
                         int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
}

} // namespace platform
