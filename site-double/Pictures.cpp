/*
 * Draws the site's images on request and returns them encoded, with no image files behind them. A
 * path is checked against the known folders and name forms, hashed, and the hash picks the colours
 * and shapes, so a given path keeps its picture even after it has left the cache. The public
 * function holds one lock while it looks in the cache, draws and stores. Paths that match no form
 * give nullopt and are left to the caller to answer.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <random>

namespace site {
namespace {

// Mixes in one byte at a time by xor and multiplication; the unsigned product wraps at 64 bits,
// which is well defined. Reading bytes as unsigned keeps values above 127 from being
// sign-extended. Changing this function changes the pictures of nearly all paths.
uint64_t hashOf(std::string_view text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The hue wraps around the colour circle: h = 300 with a shift of 120 gives 420 % 360 = 60.
// Saturation and value range from 0 to 255.
QColor hsv(uint64_t h, int s, int v, int shift = 0)
{
    return QColor::fromHsv(int((h + uint64_t(shift)) % 360), s, v);
}

// The fill is needed because a new QImage holds uninitialised pixels.
QImage canvas(int w, int h, bool alpha = false)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(alpha ? Qt::transparent : Qt::white);
    return image;
}

// Sizes follow the width of the box, which is taken to be square. At 160 wide the head is centred
// at 60.8, while the shoulders are centred at 168, below the edge, so only their upper arc from
// about 110 down is seen.
void silhouette(QPainter& p, QRectF box, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double w = box.width();
    p.drawEllipse(QPointF(box.center().x(), box.top() + w * 0.38), w * 0.19, w * 0.21);
    p.drawEllipse(QPointF(box.center().x(), box.top() + w * 1.05), w * 0.38, w * 0.36);
}

QImage avatar(uint64_t h)
{
    QImage image = canvas(160, 160);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), hsv(h, 60, 235));
    silhouette(p, image.rect(), hsv(h, 140, 150));
    return image;
}

QImage stub(bool female)
{
    QImage image = canvas(128, 128);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(232, 232, 232));
    // Drawn before the silhouette so that the head covers its middle and a darker rim remains
    // around it.
    if (female) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QPointF(64, 52), 30, 34);
    }
    silhouette(p, image.rect(), QColor(176, 176, 176));
    return image;
}

QImage landscape(uint64_t h)
{
    QImage image = canvas(640, 480);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, hsv(h, 130, 220));
    sky.setColorAt(1, hsv(h, 40, 255));
    p.fillRect(0, 0, 640, 300, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 120));
    p.drawEllipse(QPointF(120 + double(h % 400), 90), 40, 40);
    // The second layer is drawn over the first, 40 lower and darker, and so looks nearer.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath hills;
        const double base = 300 + layer * 40;
        hills.moveTo(0, base);
        for (int x = 0; x <= 640; x += 160)
            hills.quadTo(x + 80, base - 70 - double((h >> (layer * 8 + x / 40)) % 60), x + 160, base);
        hills.lineTo(640, 480);
        hills.lineTo(0, 480);
        p.setBrush(hsv(h, 120, 150 - layer * 40, 120 + layer * 20));
        p.drawPath(hills);
    }
    QLinearGradient water(0, 400, 0, 480);
    water.setColorAt(0, hsv(h, 90, 200, 200));
    water.setColorAt(1, hsv(h, 140, 120, 200));
    p.fillRect(0, 400, 640, 80, water);
    return image;
}

QImage pattern(uint64_t h)
{
    QImage image = canvas(320, 240);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), hsv(h, 50, 245));
    // Seeding from the hash instead of a random source is what makes the circles repeatable.
    std::mt19937 random{uint32_t(h)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        p.setBrush(hsv(random(), 150, 230));
        const double r = 10 + random() % 40;
        p.drawEllipse(QPointF(random() % 320, random() % 240), r, r);
    }
    return image;
}

// Draws five stars in a row, the first "filled" of them in yellow and the rest in grey, on a
// transparent ground.
QImage stars(int filled)
{
    QImage image = canvas(100, 20, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart, starting straight up, alternate between the outer
            // radius 9 and the inner 4. Star i is centred at 10 + 20 * i, so the third one sits at
            // x = 50.
            const double r = k % 2 ? 4.0 : 9.0;
            const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
            star << QPointF(10 + 20 * i + r * std::cos(a), 10.5 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(170, 130, 0), 1));
        p.setBrush(i < filled ? QColor(255, 196, 0) : QColor(225, 225, 225));
        p.drawPolygon(star);
    }
    return image;
}

// The digits in the file name are not drawn; they only affect the hash that seeds the coloured
// lines.
QImage captcha(uint64_t h)
{
    QImage image = canvas(120, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(245, 240, 225));
    std::mt19937 random{uint32_t(h)};
    for (int i = 0; i < 40; ++i) {
        p.setPen(QPen(hsv(random(), 160, 120), 1 + random() % 3));
        p.drawLine(random() % 120, random() % 40, random() % 120, random() % 40);
    }
    return image;
}

QImage funny(uint64_t h)
{
    QImage image = canvas(480, 360);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), hsv(h, 110, 235));
    // The shift gives the dots a seed from higher bits than the low ones that decide the wink and
    // the mouth.
    std::mt19937 random{uint32_t(h >> 7)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 30; ++i) {
        p.setBrush(hsv(random(), 160, 255));
        p.drawEllipse(QPointF(random() % 480, random() % 360), 4, 4);
    }
    const QPointF centre(240, 180);
    p.setBrush(QColor(255, 214, 60));
    p.setPen(QPen(QColor(150, 100, 0), 4));
    p.drawEllipse(centre, 130, 130);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const bool wink = h % 3 == 0;
    p.drawEllipse(QPointF(195, 140), 16, wink ? 4 : 22);
    p.drawEllipse(QPointF(285, 140), 16, 22);
    p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(h % 2 ? QBrush(QColor(180, 30, 40)) : QBrush(Qt::NoBrush));
    const int span = 120 + int(h % 40);
    // Qt counts angles in sixteenths of a degree, and negative ones run clockwise. A span of 120
    // starts at -30 degrees and sweeps to -150, which centres the smile on the bottom of the
    // circle. The span runs from 120 to 159 degrees.
    p.drawChord(QRectF(160, 150, 160, 90), -(180 - span) / 2 * 16, -span * 16);
    return image;
}

std::string encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The 88 sets the JPEG quality; PNG stays lossless whatever the value.
    image.save(&buffer, format, 88);
    return bytes.toStdString();
}

// Refuses empty text, and a slash counts as a non-digit, so a stem that passes cannot contain
// further folders.
bool digitsOnly(std::string_view text, size_t most)
{
    if (text.empty() || text.size() > most)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool nameOnly(std::string_view text)
{
    if (text.empty() || text.size() > 64)
        return false;
    // The cast is needed because std::isalnum is undefined for negative char values, which bytes
    // of UTF-8 text can be.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// Splits "<stem>.<ext>" off the end of a path.
bool splitFile(std::string_view file, std::string_view& stem, std::string_view& ext)
{
    // The last dot counts: "a.b.jpg" splits into "a.b" and "jpg". Without a dot the outputs stay
    // untouched. Both are views into the given path and live no longer than it does.
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    stem = file.substr(0, dot);
    ext = file.substr(dot + 1);
    return true;
}

std::optional<Reply> draw(std::string_view path)
{
    const auto jpeg = [](const QImage& image) { return Reply{200, "image/jpeg", encode(image, "JPEG"), {}}; };
    const auto png = [](const QImage& image) { return Reply{200, "image/png", encode(image, "PNG"), {}}; };
    // The whole path is hashed, folder and extension included, so equal numbers in different
    // folders get different hashes.
    const uint64_t h = hashOf(path);
    std::string_view stem, ext;

    if (path == "/res/stub/il_he_128.png")
        return png(stub(false));
    if (path == "/res/stub/il_she_128.png")
        return png(stub(true));
    // The number given to substr is the length of the prefix just tested, and the two must change
    // together. splitFile has to stand before the tests of ext and stem, since it fills them;
    // these views are reused by the later branches.
    if (path.starts_with("/avatar/") && splitFile(path.substr(8), stem, ext) && ext == "jpg" &&
        digitsOnly(stem, 18))
        return jpeg(avatar(h));
    if (path.starts_with("/photo/") && splitFile(path.substr(7), stem, ext) && ext == "jpg" &&
        digitsOnly(stem, 18))
        return jpeg(landscape(h));
    // Another extension falls through to the end and gives nullopt.
    if (path.starts_with("/p/") && splitFile(path.substr(3), stem, ext) && nameOnly(stem)) {
        if (ext == "jpg" || ext == "jpeg")
            return jpeg(pattern(h));
        if (ext == "png")
            return png(pattern(h));
    }
    if (path.starts_with("/res/stars/") && splitFile(path.substr(11), stem, ext) && ext == "png" &&
        stem.size() == 1 && stem[0] >= '0' && stem[0] <= '5')
        return png(stars(stem[0] - '0'));
    if (path.starts_with("/res/captcha/") && splitFile(path.substr(13), stem, ext) && ext == "png" &&
        digitsOnly(stem, 8))
        return png(captcha(h));
    // The category and the number are checked apart: "/pics/5/123.jpg" leaves "5/123.jpg", split
    // at the slash into "5" and the stem "123".
    if (path.starts_with("/pics/")) {
        const std::string_view rest = path.substr(6);
        const size_t slash = rest.find('/');
        if (slash != std::string_view::npos && digitsOnly(rest.substr(0, slash), 2) &&
            splitFile(rest.substr(slash + 1), stem, ext) && ext == "jpg" && digitsOnly(stem, 5))
            return jpeg(funny(h));
    }
    if (path.starts_with("/images/") && splitFile(path.substr(8), stem, ext) && ext == "jpg" &&
        digitsOnly(stem, 5))
        return jpeg(funny(h));
    return std::nullopt;
}

} // namespace

std::optional<Reply> picture(std::string_view path)
{
    // One lock for the cache and the drawing: Qt's painting keeps caches of its own that are
    // best not shared between threads drawing at once.
    static std::mutex lock;
    // The transparent comparison lets find() take the string_view without building a string for
    // each lookup.
    static std::map<std::string, Reply, std::less<>> cache;
    std::lock_guard guard(lock);
    if (const auto it = cache.find(path); it != cache.end())
        return it->second;
    auto reply = draw(path);
    // Failures are not stored, so requests for unknown paths cannot push drawn pictures out of the
    // cache.
    if (reply) {
        // Emptying the whole map keeps it at 400 entries at most without tracking their use.
        // Replies are returned by value, so clearing does not touch those already handed out.
        if (cache.size() >= 400)
            cache.clear();
        cache.emplace(std::string(path), *reply);
    }
    return reply;
}

} // namespace site
