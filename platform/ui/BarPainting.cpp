/*
 * Paints an opaque glossy bar from one tint, using the default blue-grey when the tint is invalid.
 */
#include "platform/ui/BarPainting.h"

#include <QLinearGradient>
#include <QPainter>

namespace platform {

QColor defaultBarTint()
{
    return QColor(109, 132, 162);
}

void paintBar(QPainter& painter, const QRectF& rect, const QColor& tint)
{
    QColor base = tint.isValid() ? tint : defaultBarTint();
    base.setAlpha(255);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, base.lighter(138));
    fill.setColorAt(0.5, base.lighter(114));
    // This stop just past the middle makes the colour jump there, so the gloss ends in a sharp
    // line.
    fill.setColorAt(0.5001, base.lighter(104));
    fill.setColorAt(1, base);
    painter.fillRect(rect, fill);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), base.lighter(160));
    painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), base.darker(160));
}

} // namespace platform
