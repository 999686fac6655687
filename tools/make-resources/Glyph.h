#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// The app's colours: one green for every tile, a few accents that carry a meaning of their own.
namespace palette {
inline const QColor green(162, 196, 55);
inline const QColor deepGreen(112, 142, 28);
inline const QColor paleGreen(234, 241, 214);
inline const QColor ink(255, 255, 255);
inline const QColor alarm(221, 68, 52);
inline const QColor mute(146, 153, 158);
inline const QColor gold(246, 183, 20);
} // namespace palette

// What a pictogram draws with. Pictograms draw in a 100 × 100 box laid over their tile; `stroke`
// is the line width in box units, chosen per picture size so that thin lines stay visible on
// small icons.
struct Glyph {
    QPainter& painter;
    qreal stroke;
    QColor ink = palette::ink;
    QColor ground = palette::green; // the tile under the pictogram, for cut lines and gaps

    void fill(const QPainterPath& path) const;
    // Fills path after clearing a ring of ground around it, so that it stands apart from what
    // it overlaps.
    void fillApart(const QPainterPath& path) const;
    void line(const QPolygonF& points, qreal weight = 1, const QColor& colour = {}) const;
    void line(const QPainterPath& path, qreal weight = 1, const QColor& colour = {}) const;
};

QPainterPath disc(qreal cx, qreal cy, qreal r);
QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry);
QPainterPath rounded(qreal x, qreal y, qreal w, qreal h, qreal r);
QPainterPath polygon(const QPolygonF& points);
QPainterPath star(qreal cx, qreal cy, qreal outer, qreal inner);
