/*
 * A timer advances m_step and asks for a repaint, and paintEvent hands that step to paintSpinner,
 * which keeps no state of its own. Stopping leaves m_step alone, so the next start goes on from
 * the same spoke.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>

#include <algorithm>

namespace platform {
namespace {

constexpr int kStepMs = 80; // about one turn a second

} // namespace

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent) : QWidget(parent), m_style(style)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setInterval(kStepMs);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpinnerSpokes;
        update();
    });
    setVisible(!m_hidesWhenStopped);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    update();
}

void ActivityIndicator::startAnimating()
{
    m_turn.start();
    show();
}

void ActivityIndicator::stopAnimating()
{
    m_turn.stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // A running spinner is already shown and stays so; the new setting then takes effect at the
    // next stop.
    if (!isAnimating())
        setVisible(!hides);
}

void paintSpinner(QPainter& painter, const QPointF& centre, qreal diameter, const QColor& colour, int step)
{
    const qreal radius = diameter / 2;
    const qreal thickness = std::max<qreal>(1.5, diameter / 9);
    QPen pen(colour, thickness, Qt::SolidLine, Qt::RoundCap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
        // Counts how many steps ago this spoke was the brightest; adding the spoke count keeps the
        // remainder from going negative. At step 2, spoke 11 gives (2 - 11 + 12) % 12 = 3, an
        // alpha of about 0.8, and the oldest spoke keeps 0.25.
        const int behind = (step - spoke + kSpinnerSpokes) % kSpinnerSpokes;
        QColor shade = colour;
        shade.setAlphaF(float(1.0 - 0.75 * behind / (kSpinnerSpokes - 1)));
        pen.setColor(shade);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * spoke / kSpinnerSpokes);
        // The outer end stops half a thickness short because the round cap adds that much, which
        // keeps the spoke within the diameter.
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius + thickness / 2));
        painter.restore();
    }
    painter.restore();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const qreal diameter = std::min<qreal>(naturalSize(), std::min(width(), height()));
    const QColor colour = m_style == Style::Gray ? QColor(102, 102, 102) : QColor(Qt::white);
    paintSpinner(painter, QPointF(width() / 2.0, height() / 2.0), diameter, colour, m_step);
}

} // namespace platform
