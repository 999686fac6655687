/*
 * Draws and animates a two-state button whose truth is the checked flag of QAbstractButton. The
 * knob animation holds a position from 0 to 1, and the paint code derives track colour, mark and
 * knob place from that position alone. A click and setOn() both end in slideKnob(), but only the
 * click emits valueChanged.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {
namespace {

constexpr int kSlideMs = 150;

// Linear mix of the colour components: t = 0 gives a, t = 1 gives b. Alpha is not carried over, so
// the result is opaque.
QColor mixed(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    m_knob.setDuration(kSlideMs);
    m_knob.setEasingCurve(QEasingCurve::OutCubic);
    m_knob.setStartValue(0.0);
    m_knob.setEndValue(0.0);
    connect(&m_knob, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Qt sends clicked for a click but not for setChecked, which is what keeps setOn() silent. The
    // checked flag has already flipped by then, so slideKnob() reads the new target.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        slideKnob(true);
        emit valueChanged(on);
    });
}

void Switch::setOn(bool on, bool animated)
{
    setChecked(on);
    slideKnob(animated);
}

void Switch::onValueChanged(std::function<void(bool on)> action)
{
    connect(this, &Switch::valueChanged, this, std::move(action));
}

void Switch::slideKnob(bool animated)
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    m_knob.stop();
    // Starting from the present position lets a flip in mid-slide turn back without a jump.
    // Without animation start and end are equal, so the knob stands at the target at once.
    m_knob.setStartValue(animated ? m_knob.currentValue().toReal() : target);
    m_knob.setEndValue(target);
    m_knob.start();
    update();
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = std::min<qreal>(28, height());
    const qreal w = std::min<qreal>(52, width());
    // The half-point inset keeps the one-point outline inside the widget. At full size the track
    // is 51 × 27, the knob 25 and its travel 24, so the knob's left edge goes from 1.5 to 25.5.
    const QRectF track(0.5, 0.5, w - 1, h - 1);
    const qreal t = m_knob.currentValue().toReal();
    const qreal radius = track.height() / 2;

    const QColor offColour(255, 255, 255);
    const QColor onColour = Style::appGreen();
    painter.setPen(QPen(mixed(QColor(190, 192, 196), onColour.darker(115), t), 1));
    painter.setBrush(mixed(offColour, onColour, t));
    painter.drawRoundedRect(track, radius, radius);

    // The mark of the side that shows: a bar when on, a ring when off.
    painter.setPen(Qt::NoPen);
    const qreal knob = track.height() - 2;
    const qreal markHeight = knob * 0.38;
    // Each mark fades to nothing at the halfway point, so they swap without a jump: at t = 0.75
    // the bar has alpha 127, at t = 0.25 the ring has the same.
    if (t > 0.5) {
        painter.setBrush(QColor(255, 255, 255, int(255 * (t - 0.5) * 2)));
        const qreal cx = track.left() + (track.width() - knob) / 2 - 1;
        painter.drawRoundedRect(QRectF(cx, track.center().y() - markHeight / 2, 2, markHeight), 1, 1);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(170, 172, 176, int(255 * (0.5 - t) * 2)), 1.5));
        const qreal cx = track.right() - (track.width() - knob) / 2 + 1;
        painter.drawEllipse(QPointF(cx, track.center().y()), markHeight / 2, markHeight / 2);
    }

    const qreal travel = track.width() - knob - 2;
    const QRectF knobRect(track.left() + 1 + travel * t, track.top() + 1, knob, knob);
    QLinearGradient shade(knobRect.topLeft(), knobRect.bottomLeft());
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(1, QColor(236, 237, 239));
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.setBrush(shade);
    painter.drawEllipse(knobRect);
}

} // namespace platform
