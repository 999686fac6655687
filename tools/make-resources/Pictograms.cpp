/*
 * Paints each pictogram from simple shapes at fixed coordinates in the 100 × 100 box; scaling to
 * the real size is already set on the painter by the caller. The helpers at the top build paths or
 * paint parts that several pictures share, and no state is kept between calls. Paint order matters
 * throughout: details such as eyes, flaps and text lines are drawn in the ground colour over a
 * filled shape, and overlapping figures go from back to front.
 */
#include "Pictograms.h"

#include <QTransform>
#include <QtMath>

#include <tuple>

namespace pictogram {
namespace {

// Head and shoulders whose shoulders end flat at `base`; s scales it (1 is a 24-unit-wide head).
QPainterPath bust(qreal cx, qreal base, qreal s)
{
    // For bust(50, 80, 1.15) the head's centre is at 80 - 50.6 = 29.4 with radius 13.8, so it ends
    // at 43.2. The shoulders start at 51.25, which leaves a neck gap of about 8 units (7 * s).
    const qreal headY = base - 44 * s;
    QPainterPath shoulders = ellipse(cx, base + 2 * s, 23 * s, 27 * s);
    QPainterPath above;
    // The ellipse reaches below base; intersecting it with this rectangle cuts it off there. The
    // rectangle is wider and taller than the part to be kept, so it trims nothing else.
    above.addRect(QRectF(cx - 30 * s, base - 30 * s, 60 * s, 30 * s));
    return disc(cx, headY, 12 * s).united(shoulders.intersected(above));
}

QPainterPath envelopeBody(qreal x, qreal y, qreal w, qreal h)
{
    return rounded(x, y, w, h, h * 0.12);
}

void envelopeFlap(const Glyph& g, qreal x, qreal y, qreal w, qreal h)
{
    // The V is given in fractions of the body, so it must get the same rectangle as
    // envelopeBody(). For (18, 28, 64, 44) it runs from (23.1, 34.2) down to (50, 52.6) and up to
    // (76.9, 34.2).
    g.line(QPolygonF{{x + w * 0.08, y + h * 0.14}, {x + w / 2, y + h * 0.56}, {x + w * 0.92, y + h * 0.14}},
           0.7, g.ground);
}

// A round face; a positive curve smiles, a negative one frowns.
void faceWith(const Glyph& g, qreal curve)
{
    g.fill(disc(50, 50, 31));
    g.painter.fillPath(disc(39, 42, 4.5).united(disc(61, 42, 4.5)), g.ground);
    QPainterPath mouth;
    // The mouth's middle lies 0.6 * curve from its ends, so the ends shift to keep both mouths at
    // a similar height: 12 gives ends at 58 and a middle at 65.2, while -12 gives 68 and 60.8.
    const qreal ends = curve > 0 ? 58 : 68;
    mouth.moveTo(36, ends);
    mouth.quadTo(50, ends + curve * 1.2, 64, ends);
    g.line(mouth, 0.75, g.ground);
}

// A chevron pointing right (direction 1) or left (-1) with its tip at x.
QPolygonF chevron(qreal x, qreal direction)
{
    return {{x - 17 * direction, 30}, {x, 50}, {x - 17 * direction, 70}};
}

void tray(const Glyph& g)
{
    g.line(QPolygonF{{22, 60}, {22, 78}, {78, 78}, {78, 60}}, 1.1);
}

QPainterPath check(QPointF start, QPointF corner, QPointF end)
{
    QPainterPath path(start);
    path.lineTo(corner);
    path.lineTo(end);
    return path;
}

} // namespace

void envelope(const Glyph& g)
{
    g.fill(envelopeBody(18, 28, 64, 44));
    envelopeFlap(g, 18, 28, 64, 44);
}

void envelopeWithBadge(const Glyph& g)
{
    envelope(g);
    // The larger disc goes first: the smaller one on top leaves a ring of ink 4 units wide.
    g.painter.fillPath(disc(76, 28, 15), g.ink);
    g.painter.fillPath(disc(76, 28, 11), palette::alarm);
}

void envelopeWithPencil(const Glyph& g)
{
    g.fill(envelopeBody(14, 24, 58, 40));
    envelopeFlap(g, 14, 24, 58, 40);
    // A pencil across the lower right corner, tip down to the left.
    QPainterPath pencil = rounded(-6, -34, 12, 40, 2).united(polygon({{-6, 6}, {6, 6}, {0, 18}}));
    // The calls act on points in reverse order: the pencil is turned about its own origin, then
    // moved. Its tip (0, 18) ends near (53, 75). Swapping the calls would swing the pencil around
    // the corner of the box.
    QTransform place;
    place.translate(66, 62);
    place.rotate(45);
    g.fillApart(place.map(pencil));
    g.painter.fillPath(place.map(rounded(-6, -20, 12, 3, 0)), g.ground);
}

void openLetter(const Glyph& g)
{
    g.fill(rounded(28, 14, 44, 50, 3));
    for (const qreal y : {24.0, 32.0, 40.0})
        g.line(QPolygonF{{35, y}, {y == 40.0 ? 56.0 : 65.0, y}}, 0.45, g.ground);
    // The sheet reaches down to y 64, and the envelope, starting at 46, has to be painted after it
    // to hide its lower part.
    const QPainterPath body = envelopeBody(16, 46, 68, 38);
    g.fillApart(body);
    g.line(QPolygonF{{18, 48}, {50, 70}, {82, 48}}, 0.6, g.ground);
}

void paperPlane(const Glyph& g)
{
    g.fill(polygon({{16, 50}, {84, 20}, {62, 80}, {48, 58}}));
    g.line(QPolygonF{{48, 58}, {80, 24}}, 0.5, g.ground);
}

void chat(const Glyph& g)
{
    g.fill(rounded(38, 18, 46, 32, 10).united(polygon({{66, 46}, {80, 62}, {58, 48}})));
    const QPainterPath front = rounded(16, 36, 52, 34, 11).united(polygon({{26, 66}, {20, 84}, {42, 68}}));
    g.fillApart(front);
    for (const qreal x : {30.0, 42.0, 54.0})
        g.painter.fillPath(disc(x, 53, 4), g.ground);
}

void person(const Glyph& g)
{
    g.fill(bust(50, 80, 1.15));
}

void personOnline(const Glyph& g)
{
    g.fill(bust(44, 80, 1.1));
    g.fillApart(disc(72, 70, 11));
}

void personWithHat(const Glyph& g)
{
    g.fill(bust(50, 88, 1.0));
    g.fillApart(rounded(36, 9, 28, 18, 4).united(rounded(27, 24, 46, 7, 3.5)));
}

void personSearch(const Glyph& g)
{
    g.fill(bust(40, 80, 1.05));
    // Clears a patch of the shoulder first, so that the lens is not lost against it.
    g.painter.fillPath(disc(67, 62, 15), g.ground);
    g.line(ellipse(67, 62, 10, 10), 0.8);
    g.line(QPolygonF{{75, 70}, {84, 79}}, 1.2);
}

void twoPeople(const Glyph& g)
{
    g.fill(bust(63, 76, 0.9));
    // The nearer figure comes last, since fillApart() cuts its outline out of the one already
    // painted.
    g.fillApart(bust(40, 80, 1.05));
}

void threePeople(const Glyph& g)
{
    g.fill(bust(27, 76, 0.8));
    g.fill(bust(73, 76, 0.8));
    g.fillApart(bust(50, 82, 1.0));
}

void footprints(const Glyph& g)
{
    // Shoe prints: a sole and, apart from it, a heel.
    const QPainterPath foot = ellipse(0, -7, 9.5, 14.5).united(ellipse(0, 17, 7, 7));
    // The two prints lean outwards by the same angle, the left one set lower as in a stride. Each
    // is scaled, turned and then moved into place.
    for (const auto& [x, y, angle] : {std::tuple{35.0, 58.0, -14.0}, std::tuple{65.0, 42.0, 14.0}}) {
        QTransform place;
        place.translate(x, y);
        place.rotate(angle);
        place.scale(1.15, 1.15);
        g.fill(place.map(foot));
    }
}

void gear(const Glyph& g)
{
    QPainterPath wheel = disc(50, 50, 24);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(50, 50);
        turn.rotate(i * 45.0);
        // A tooth spans radius 19 to 35, so it sinks 5 units into the wheel of radius 24 and joins
        // it without a seam. Eight turns of 45 degrees close the circle.
        wheel = wheel.united(turn.map(rounded(-7, -35, 14, 16, 3)));
    }
    g.fill(wheel.subtracted(disc(50, 50, 10)));
}

void camera(const Glyph& g)
{
    QPainterPath body = rounded(16, 32, 68, 46, 8).united(rounded(36, 23, 28, 14, 4));
    // Cutting radius 15 and then adding radius 9 leaves a gap 6 units wide around the lens. In the
    // opposite order the cut would remove the lens as well.
    body = body.subtracted(disc(50, 56, 15)).united(disc(50, 56, 9));
    g.fill(body.subtracted(rounded(68, 39, 9, 5, 2)));
}

void happyFace(const Glyph& g)
{
    faceWith(g, 12);
}

void sadFace(const Glyph& g)
{
    faceWith(g, -12);
}

void magnifier(const Glyph& g)
{
    g.line(ellipse(44, 44, 19, 19), 1.25);
    g.line(QPolygonF{{59, 59}, {77, 77}}, 2.0);
}

void star(const Glyph& g)
{
    // The :: is needed: inside this namespace, plain star finds the pictogram function and hides
    // the path builder.
    const QPainterPath shape = ::star(50, 53, 33, 14.5);
    g.fill(shape);
    g.line(shape, 0.5);
}

void globe(const Glyph& g)
{
    g.line(ellipse(50, 50, 29, 29), 1.0);
    g.line(ellipse(50, 50, 12, 29), 0.7);
    g.line(QPolygonF{{21, 50}, {79, 50}}, 0.7);
    // Half the chord of the radius-29 circle at 15 units from its centre: sqrt(841 - 225) is about
    // 24.8, so both lines end on the circle, at x 25.2 and 74.8.
    const qreal half = qSqrt(29.0 * 29.0 - 15.0 * 15.0);
    for (const qreal y : {35.0, 65.0})
        g.line(QPolygonF{{50 - half, y}, {50 + half, y}}, 0.6);
}

void house(const Glyph& g)
{
    const QPainterPath roof = polygon({{14, 52}, {50, 18}, {86, 52}});
    g.fill(roof);
    g.line(roof, 0.5);
    g.fill(rounded(64, 22, 9, 18, 1));
    g.fill(rounded(26, 44, 48, 36, 2).subtracted(rounded(43, 58, 14, 22, 2)));
}

void tileGrid(const Glyph& g)
{
    // Nine small tiles, three by three, as the tile menu lays them out.
    for (const qreal x : {19.0, 42.0, 65.0})
        for (const qreal y : {19.0, 42.0, 65.0})
            g.fill(rounded(x, y, 16, 16, 4));
}

void backArrow(const Glyph& g)
{
    g.line(QPolygonF{{74, 50}, {30, 50}}, 1.3);
    g.line(QPolygonF{{48, 31}, {29, 50}, {48, 69}}, 1.3);
}

void reload(const Glyph& g)
{
    const QRectF circle(24, 24, 52, 52);
    QPainterPath arc;
    // Angles run counterclockwise from three o'clock: starting at 80 and sweeping 290 ends at 370,
    // that is 10 degrees, leaving a gap of 70 at the upper right. Without the move, arcTo() would
    // draw a line from the path's origin to the arc.
    arc.arcMoveTo(circle, 80);
    arc.arcTo(circle, 80, 290);
    g.line(arc, 1.2);
    // An arrowhead at the end of the arc, pointing the way it turns.
    const qreal end = qDegreesToRadians(10.0);
    // The sine is negated because y grows downwards. This is where the arc ends, near (75.6,
    // 45.5), and it is the middle of the arrowhead's base; the point lies 13 units further along.
    const QPointF tip = circle.center() + QPointF(26 * qCos(end), -26 * qSin(end));
    const QPointF along(-qSin(end), -qCos(end));
    const QPointF across(qCos(end), -qSin(end));
    g.fill(polygon({tip + along * 13, tip + across * 11, tip - across * 11}));
}

void forward(const Glyph& g)
{
    g.line(chevron(55, 1), 1.3);
    g.line(chevron(73, 1), 1.3);
}

void backward(const Glyph& g)
{
    g.line(chevron(45, -1), 1.3);
    g.line(chevron(27, -1), 1.3);
}

void bug(const Glyph& g)
{
    // side mirrors the legs and feelers about x = 50. They are painted before head and body, which
    // then cover their inner ends.
    for (const qreal side : {-1.0, 1.0}) {
        g.line(QPolygonF{{50 + 10 * side, 47}, {50 + 27 * side, 39}}, 0.6);
        g.line(QPolygonF{{50 + 12 * side, 58}, {50 + 30 * side, 58}}, 0.6);
        g.line(QPolygonF{{50 + 10 * side, 68}, {50 + 26 * side, 78}}, 0.6);
        g.line(QPolygonF{{50 + 4 * side, 26}, {50 + 12 * side, 16}}, 0.5);
    }
    g.fill(disc(50, 31, 9));
    g.fillApart(ellipse(50, 58, 16, 21));
    g.line(QPolygonF{{50, 42}, {50, 76}}, 0.45, g.ground);
}

void save(const Glyph& g)
{
    tray(g);
    g.line(QPolygonF{{50, 20}, {50, 60}}, 1.2);
    g.line(QPolygonF{{34, 45}, {50, 61}, {66, 45}}, 1.2);
}

void savedInTray(const Glyph& g)
{
    tray(g);
    g.line(check({32, 42}, {45, 55}, {69, 28}), 1.3);
}

void savedCheck(const Glyph& g)
{
    g.line(ellipse(50, 50, 29, 29), 1.0);
    g.line(check({36, 51}, {46, 61}, {65, 39}), 1.3);
}

void smilingBubble(const Glyph& g)
{
    g.fill(rounded(17, 20, 66, 48, 17).united(polygon({{28, 62}, {24, 82}, {46, 66}})));
    g.painter.fillPath(disc(40, 39, 4.5).united(disc(60, 39, 4.5)), g.ground);
    QPainterPath smile;
    smile.moveTo(37, 50);
    smile.quadTo(50, 62, 63, 50);
    g.line(smile, 0.9, g.ground);
}

} // namespace pictogram
