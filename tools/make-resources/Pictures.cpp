#include "Pictures.h"

#include "Pictograms.h"

#include <QFont>
#include <QLinearGradient>

#include <algorithm>

namespace {

using Draw = std::function<void(QPainter&, QSizeF)>;
using Pictogram = void (*)(const Glyph&);

// Line width in box units: about 7.5 % of the icon, never under 1.6 or over 4 points.
qreal strokeFor(qreal side)
{
    return std::clamp(side * 0.075, 1.6, 4.0) * 100 / side;
}

// The pictogram on its rounded tile, filling a side × side square at the painter's origin.
void drawTile(QPainter& p, qreal side, Pictogram pictogram, const QColor& colour,
              const QColor& ink = palette::ink)
{
    const qreal inset = side * 0.03;
    p.fillPath(rounded(inset, inset, side - 2 * inset, side - 2 * inset, side * 0.22), colour);
    p.save();
    p.scale(side / 100, side / 100);
    pictogram(Glyph{p, strokeFor(side), ink, colour});
    p.restore();
}

Draw tiled(Pictogram pictogram, QColor colour = palette::green)
{
    return [=](QPainter& p, QSizeF size) {
        const qreal side = std::min(size.width(), size.height());
        p.translate((size.width() - side) / 2, (size.height() - side) / 2);
        drawTile(p, side, pictogram, colour);
    };
}

Draw checkbox(bool selected)
{
    return [=](QPainter& p, QSizeF) {
        const QPainterPath box = rounded(1.5, 1.5, 13, 13, 3);
        p.fillPath(box, selected ? palette::green : palette::ink);
        p.strokePath(box, QPen(selected ? palette::deepGreen : palette::mute, 1));
        if (selected) {
            QPainterPath tick({4.3, 8.2});
            tick.lineTo(7, 10.9);
            tick.lineTo(11.8, 5.3);
            p.strokePath(tick, QPen(palette::ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    };
}

// Five stars in a row, the first `filled` of them gold.
Draw stars(int filled)
{
    return [=](QPainter& p, QSizeF size) {
        const qreal pitch = size.width() / 5;
        for (int i = 0; i < 5; ++i) {
            const QPainterPath shape =
                star(pitch * (i + 0.5), size.height() * 0.53, pitch * 0.47, pitch * 0.2);
            const bool on = i < filled;
            p.fillPath(shape, on ? palette::gold : QColor(224, 226, 228));
            p.strokePath(shape, QPen(on ? QColor(214, 150, 0) : QColor(190, 194, 198), 0.8, Qt::SolidLine,
                                     Qt::RoundCap, Qt::RoundJoin));
        }
    };
}

void drawWord(QPainter& p, const QRectF& box, const QString& word, int points)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(points); // the painter's pixels are points
    p.setFont(font);
    p.setPen(palette::ink);
    p.drawText(box, Qt::AlignCenter, word);
}

void liteBadge(QPainter& p, QSizeF size)
{
    const QRectF band(2, size.height() * 0.2, size.width() - 4, size.height() * 0.6);
    p.fillPath(rounded(band.x(), band.y(), band.width(), band.height(), band.height() / 2), palette::green);
    drawWord(p, band, QStringLiteral("LITE"), 12);
}

void drawAppIcon(QPainter& p, QSizeF size)
{
    drawTile(p, std::min(size.width(), size.height()), pictogram::smilingBubble, palette::green);
}

void splash(QPainter& p, QSizeF size)
{
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(198, 224, 110));
    sky.setColorAt(1, palette::deepGreen);
    p.fillRect(QRectF(QPointF(0, 0), size), sky);
    const qreal side = 120;
    const QPointF corner((size.width() - side) / 2, size.height() * 0.3);
    p.fillPath(rounded(corner.x() + 3, corner.y() + 6, side - 6, side - 6, side * 0.22), QColor(0, 0, 0, 40));
    p.save();
    p.translate(corner);
    drawTile(p, side, pictogram::smilingBubble, palette::ink, palette::green);
    p.restore();
    drawWord(p, QRectF(0, corner.y() + side + 16, size.width(), 50), QStringLiteral("Lumiko"), 34);
}

// The background of the friend page's profile text: pale, so that black text reads on it.
void profilePanel(QPainter& p, QSizeF size)
{
    const QPainterPath panel = rounded(0.5, 0.5, size.width() - 1, size.height() - 1, 10);
    p.fillPath(panel, QColor(247, 250, 239));
    p.strokePath(panel, QPen(QColor(212, 226, 168), 1));
}

// The site's default portrait of a man or a woman, edge to edge: the friend page crops and
// rounds it itself.
Draw portrait(bool woman)
{
    return [=](QPainter& p, QSizeF size) {
        p.fillRect(QRectF(QPointF(0, 0), size), palette::paleGreen);
        p.scale(size.width() / 100, size.height() / 100);
        if (woman)
            p.fillPath(rounded(27, 22, 46, 62, 21), palette::deepGreen);
        p.fillPath(ellipse(50, 102, 38, 34), palette::green);
        p.fillPath(disc(50, 46, 19), palette::green);
        // Hair over the forehead, its fringe curving down at the temples.
        p.fillPath(ellipse(50, 45, 21, 21.5).subtracted(ellipse(50, 56, 23, 17)), palette::deepGreen);
    };
}

// An hourglass (the album's waiting picture) with most of its sand still on top.
void hourglass(QPainter& p, QSizeF size)
{
    p.scale(size.width() / 100, size.height() / 168);
    QPainterPath glass;
    glass.moveTo(26, 18);
    glass.cubicTo(26, 58, 45, 70, 45, 84);
    glass.cubicTo(45, 98, 26, 110, 26, 150);
    glass.lineTo(74, 150);
    glass.cubicTo(74, 110, 55, 98, 55, 84);
    glass.cubicTo(55, 70, 74, 58, 74, 18);
    glass.closeSubpath();
    p.fillPath(glass, QColor(240, 246, 226));
    const QColor sand(226, 186, 92);
    QPainterPath topSand;
    topSand.addRect(QRectF(0, 48, 100, 36));
    p.fillPath(glass.intersected(topSand), sand);
    QPainterPath pile;
    pile.moveTo(24, 151);
    pile.cubicTo(34, 128, 44, 122, 50, 120);
    pile.cubicTo(56, 122, 66, 128, 76, 151);
    pile.closeSubpath();
    p.fillPath(glass.intersected(pile), sand);
    p.setPen(QPen(sand, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 82), QPointF(50, 122));
    p.strokePath(glass, QPen(palette::deepGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const qreal x : {17.0, 83.0})
        p.fillPath(rounded(x - 2.5, 16, 5, 136, 2.5), palette::deepGreen);
    for (const qreal y : {6.0, 150.0})
        p.fillPath(rounded(10, y, 80, 12, 6), palette::green);
}

} // namespace

const std::vector<Picture>& shippedPictures()
{
    using namespace pictogram;
    static const std::vector<Picture> table = {
        // Navigation bar items.
        {"settings.png", {24, 24}, tiled(gear)},
        {"back.png", {24, 24}, tiled(backArrow)},
        {"reload.png", {24, 24}, tiled(reload)},
        // The home screen's first toolbar row (52-point buttons in a 50-point bar).
        {"msgs.png", {44, 44}, tiled(envelope)},
        {"friends.png", {44, 44}, tiled(twoPeople)},
        {"guests.png", {44, 44}, tiled(footprints)},
        {"friendsonline.png", {44, 44}, tiled(personOnline)},
        {"more.png", {44, 44}, tiled(forward)},
        // Its second row (32-point buttons) and the lists' toolbar items.
        {"funnyfoto.png", {30, 30}, tiled(happyFace)},
        {"search.png", {30, 30}, tiled(magnifier)},
        {"marks.png", {30, 30}, tiled(pictogram::star)},
        {"groups.png", {30, 30}, tiled(threePeople)},
        {"foto.png", {30, 30}, tiled(camera)},
        {"less.png", {30, 30}, tiled(backward)},
        {"msgs2.png", {30, 30}, tiled(envelope)},
        {"friends2.png", {30, 30}, tiled(twoPeople)},
        {"Home.png", {30, 30}, tiled(house)},
        // Pictures inside buttons with a title.
        {"bug.png", {30, 30}, tiled(bug)},
        {"sendmessage.png", {30, 30}, tiled(paperPlane)},
        // The tiles of the main menu and the friend page's big buttons.
        {"mainmenumsgsscr.png", {65, 65}, tiled(envelope)},
        {"mainmenumsgsscr1.png", {65, 65}, tiled(envelopeWithBadge)},
        {"mainscrfriends.png", {65, 65}, tiled(twoPeople)},
        {"mainphotos.png", {65, 65}, tiled(camera)},
        {"mainsettings.png", {65, 65}, tiled(gear)},
        {"mainscrfriendsonline.png", {65, 65}, tiled(personOnline)},
        {"mainscrgotoweb.png", {65, 65}, tiled(globe)},
        {"mainscrmarks.png", {65, 65}, tiled(pictogram::star)},
        {"mainscrguests.png", {65, 65}, tiled(footprints)},
        {"mainscrgroups.png", {65, 65}, tiled(threePeople)},
        {"Searchpeople.png", {65, 65}, tiled(personSearch)},
        {"sendmessageicon.png", {65, 65}, tiled(envelopeWithPencil)},
        {"chatwithuser.png", {65, 65}, tiled(chat)},
        // The strip in the banner area: its shortcuts, and the waiting message's line.
        {"hub-menu.png", {26, 26}, tiled(tileGrid)},
        {"hub-online.png", {26, 26}, tiled(personOnline)},
        {"hub-messages.png", {26, 26}, tiled(envelope)},
        {"hub-guests.png", {26, 26}, tiled(footprints)},
        {"hub-marks.png", {26, 26}, tiled(pictogram::star)},
        {"hub-message.png", {32, 32}, tiled(envelopeWithBadge)},
        // Save buttons of the album and the funny-pictures viewer.
        {"save.png", {52, 52}, tiled(save)},
        {"savedone.png", {52, 52}, tiled(savedInTray)},
        {"savedok.png", {52, 52}, tiled(savedCheck)},
        // People in the lists, shown at 30 × 30.
        {"hatred.png", {30, 30}, tiled(personWithHat, palette::alarm)},
        {"hatgreen.png", {30, 30}, tiled(personWithHat)},
        {"sadsmiley.png", {30, 30}, tiled(sadFace, palette::mute)},
        {"onlineuser.png", {30, 30}, tiled(personOnline)},
        {"guest.png", {30, 30}, tiled(footprints)},
        // The friend page.
        {"profile_he.png", {120, 120}, portrait(false)},
        {"profile_she.png", {120, 120}, portrait(true)},
        {"onefriendlabelbg.png", {170, 300}, profilePanel},
        // The login screen.
        {"icontrans.png", {100, 100}, drawAppIcon},
        {"lite.png", {52, 45}, liteBadge},
        {"checkbox.png", {16, 16}, checkbox(false)},
        {"checkbox-selected.png", {16, 16}, checkbox(true)},
        // The ratings list, one strip per number of stars.
        {"1stars.png", {90, 18}, stars(1)},
        {"2stars.png", {90, 18}, stars(2)},
        {"3stars.png", {90, 18}, stars(3)},
        {"4stars.png", {90, 18}, stars(4)},
        {"5stars.png", {90, 18}, stars(5)},
        // The rest.
        {"letter.png", {128, 128}, tiled(openLetter)},
        {"sanwatch2small.png", {100, 168}, hourglass},
        {"lumikotransparent.jpg", {320, 480}, splash},
    };
    return table;
}

QImage render(const Picture& picture, qreal scale)
{
    QImage image(qCeil(picture.size.width() * scale), qCeil(picture.size.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // 72 dpi per point, so that viewers show the picture at its size in points.
    const int dotsPerMeter = qRound(scale * 72 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    picture.draw(painter, picture.size);
    return image;
}

QImage appIcon(int size)
{
    return render(Picture{"icon", QSizeF(size, size), drawAppIcon}, 1);
}
