/*
 * Builds and paints the shapes that pictograms are made of. The free functions return paths, and
 * the Glyph methods paint them through the shared painter, with line widths as multiples of stroke
 * so that they follow the picture size.
 */
#include "Glyph.h"

#include <QtMath>

void Glyph::fill(const QPainterPath& path) const
{
    painter.fillPath(path, ink);
}

void Glyph::fillApart(const QPainterPath& path) const
{
    // The pen is centred on the edge, so half its width, 0.45 stroke, shows as the gap; the fill
    // must come second to cover the inner half.
    painter.strokePath(path, QPen(ground, stroke * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    fill(path);
}

void Glyph::line(const QPolygonF& points, qreal weight, const QColor& colour) const
{
    QPainterPath path;
    path.addPolygon(points);
    line(path, weight, colour);
}

void Glyph::line(const QPainterPath& path, qreal weight, const QColor& colour) const
{
    // A default-constructed QColor is invalid, which here selects the ink.
    painter.strokePath(path, QPen(colour.isValid() ? colour : ink, stroke * weight, Qt::SolidLine,
                                  Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath disc(qreal cx, qreal cy, qreal r)
{
    return ellipse(cx, cy, r, r);
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath polygon(const QPolygonF& points)
{
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPainterPath star(qreal cx, qreal cy, qreal outer, qreal inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        // Starts at the top and steps 36 degrees clockwise, outer and inner points taking turns.
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        points << QPointF(cx + r * qCos(angle), cy + r * qSin(angle));
    }
    return polygon(points);
}
