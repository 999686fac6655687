/*
 * Checks the ways of redrawing a picture at another size: stretching to an exact size, scaling and
 * cropping to cover it, and drawing into a rectangle. The crop arithmetic is tested alone first,
 * then through pixels of pictures whose colour bands show which part was kept. The last tests run
 * all the operations through one table, kOperations, for null pictures, impossible sizes and
 * strong reduction. Pixels are mostly probed away from colour borders, where smoothing mixes the
 * two sides.
 */
#include "pictures/UIImage+Resizing.h"

#include "pictures/TestPictures.h"
#include "platform/base/Log.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using pictures::painted;
using pictures::plain;

namespace {

struct CropCase {
    const char* name;
    QSizeF source;
    QSizeF target;
    // Where the whole scaled source lies relative to the target; a negative x or y is the part cut
    // off on the left or at the top.
    QRectF expected;
};

class ScalingAndCroppingRect : public ::testing::TestWithParam<CropCase> {};

TEST_P(ScalingAndCroppingRect, LargerFactorWinsAndOverflowIsSplitEvenly)
{
    const CropCase& c = GetParam();
    const QRectF rect = Resizing::scalingAndCroppingRect(c.target, c.source);
    // Compared as float, which allows for rounding in thirds such as 426.66667.
    EXPECT_FLOAT_EQ(float(rect.x()), float(c.expected.x()));
    EXPECT_FLOAT_EQ(float(rect.y()), float(c.expected.y()));
    EXPECT_FLOAT_EQ(float(rect.width()), float(c.expected.width()));
    EXPECT_FLOAT_EQ(float(rect.height()), float(c.expected.height()));
}

// For albumPhoto the factors are 280 / 640 = 0.4375 and 320 / 480 = 0.6667. The larger gives a
// width of 426.67, which is 146.67 too wide, so x is minus half of that, -73.33. With equal
// factors nothing overflows and the origin stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalingAndCroppingRect,
    ::testing::Values(CropCase{"wide", {100, 50}, {70, 70}, {-35, 0, 140, 70}},
                      CropCase{"tall", {40, 80}, {70, 70}, {0, -35, 70, 140}},
                      CropCase{"sameSize", {70, 70}, {70, 70}, {0, 0, 70, 70}},
                      CropCase{"equalFactorsGrow", {35, 35}, {70, 70}, {0, 0, 70, 70}},
                      CropCase{"equalFactorsShrink", {560, 640}, {280, 320}, {0, 0, 280, 320}},
                      CropCase{"albumPhoto", {640, 480}, {280, 320}, {-73.333333f, 0, 426.66667f, 320}}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns 0-21 red, 22-77 green, 78-99 blue: a 100 × 50 picture cropped to a square keeps
// columns 25 to 75 only, so nothing but green may show.
QColor columnBands(int x, int)
{
    // Green reaches three columns beyond the kept part on either side, so smoothing at the cut
    // finds no red or blue to mix in.
    return x < 22 ? Qt::red : x < 78 ? Qt::green : Qt::blue;
}

TEST(ScalingAndCropping, WidePictureLosesItsSidesAndCoversTheCanvas)
{
    // The factor is 70 / 50 = 1.4, which makes the picture 140 wide; 35 of that go on each side,
    // or 25 source columns.
    const QImage result = Resizing::imageByScalingAndCroppingForSize({70, 70}, painted(100, 50, columnBands));
    ASSERT_EQ(result.size(), QSize(70, 70));
    for (const QPoint p : {QPoint(0, 0), QPoint(69, 0), QPoint(0, 69), QPoint(69, 69), QPoint(35, 35)})
        EXPECT_EQ(result.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
}

TEST(ScalingAndCropping, TallPictureLosesTopAndBottom)
{
    // Turns the bands into rows by spreading 80 rows over 100 columns in whole numbers: row 17
    // gives 21 and is red, row 18 gives 22 and is the first green one.
    const QImage source = painted(40, 80, [](int, int y) { return columnBands(y * 100 / 80, 0); });
    const QImage result = Resizing::imageByScalingAndCroppingForSize({70, 70}, source);
    ASSERT_EQ(result.size(), QSize(70, 70));
    // Rows 20 to 60 of the source remain: green, except the blue that starts at row 62.4.
    for (const QPoint p : {QPoint(0, 0), QPoint(69, 0), QPoint(35, 35), QPoint(0, 60)})
        EXPECT_EQ(result.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
}

TEST(ScalingAndCropping, PictureOfTheTargetSizeIsDrawnUnchanged)
{
    // With a factor of 1 the copy has to be exact, and noise would betray even a slight shift or
    // smoothing.
    const QImage source = painted(70, 70, pictures::noise);
    const QImage result = Resizing::imageByScalingAndCroppingForSize({70, 70}, source);
    EXPECT_EQ(result.convertToFormat(QImage::Format_RGB32), source);
}

TEST(ScalingAndCropping, SameAspectIsScaledToTheWholeTarget)
{
    // Left half red, right half blue: after scaling 35 → 70 the split is at column 35.
    const QImage source = painted(35, 35, [](int x, int) { return x < 17 ? Qt::red : Qt::blue; });
    // Both factors are 2, so nothing is cut and the outermost columns of the source must still
    // show at the edges.
    const QImage result = Resizing::imageByScalingAndCroppingForSize({70, 70}, source);
    ASSERT_EQ(result.size(), QSize(70, 70));
    EXPECT_EQ(result.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(0, 69), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(69, 69), QColor(Qt::blue));
}

TEST(ScalingAndCropping, NoPictureOutIsLogged)
{
    const QString log = testsupport::scratchRoot() + "/scaling.log";
    // The log goes to a file of its own for this one call, so that the message can be looked for
    // there.
    platform::Log::setFilePath(log);
    EXPECT_TRUE(Resizing::imageByScalingAndCroppingForSize({70, 70}, QImage()).isNull());
    platform::Log::setFilePath({});
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("could not scale image"));
}

TEST(ExactSizeRedraw, StretchesWithoutKeepingTheAspect)
{
    const QImage source = painted(100, 50, [](int x, int) { return x < 50 ? Qt::red : Qt::blue; });
    // The width shrinks by 0.3 and the height by 0.6. Colour in rows 0 and 29 shows that no empty
    // bars were left to keep the shape.
    const QImage result = Resizing::imageOfSize({30, 30}, source);
    ASSERT_EQ(result.size(), QSize(30, 30));
    EXPECT_EQ(result.pixelColor(2, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(2, 29), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(27, 0), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(27, 29), QColor(Qt::blue));
    // The same redraw with the arguments the other way round has to give an identical picture.
    EXPECT_EQ(Resizing::imageScaledToSize(source, {30, 30}), result);
}

TEST(ExactSizeRedraw, ShippedPictureKeepsItsPixelRatio)
{
    QImage shipped = plain(60, 60, Qt::green);
    shipped.setDevicePixelRatio(2);
    // The size asked for is in points: 100 points at ratio 2 make 200 pixels a side.
    const QImage result = Resizing::imageOfSize({100, 100}, shipped);
    EXPECT_EQ(result.size(), QSize(200, 200));
    EXPECT_EQ(result.deviceIndependentSize(), QSizeF(100, 100));
}

TEST(RedrawIntoRect, PhotoIsStretchedToFillTheViewerBitmap)
{
    // A colour for each quarter makes a flipped or mirrored result show, which matters as the
    // rectangle's origin is at the bottom left.
    const QImage photo = painted(640, 480, [](int x, int y) {
        return x < 320 ? (y < 240 ? Qt::red : Qt::green) : (y < 240 ? Qt::blue : Qt::yellow);
    });
    const QImage result = Resizing::resizedImage(photo, {0, 0, 320, 360});
    ASSERT_EQ(result.size(), QSize(320, 360));
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(5, 354), QColor(Qt::green));
    EXPECT_EQ(result.pixelColor(314, 5), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(314, 354), QColor(Qt::yellow));
}

TEST(RedrawIntoRect, OriginCountsFromTheBottomLeftAndTheRestIsCutOff)
{
    struct Case {
        QImage::Format format;
        // What shows where the picture does not reach: black in a format without alpha,
        // transparent in one with it.
        QColor uncovered;
    };
    for (const Case c :
         {Case{QImage::Format_RGB32, Qt::black}, Case{QImage::Format_ARGB32, Qt::transparent}}) {
        // The canvas is as large as the rectangle, 100 × 100, while the picture sits 10 to the
        // right and 20 up. Columns 0 to 9 and rows 80 to 99 stay uncovered, and the picture's top
        // 20 rows fall outside.
        const QImage result = Resizing::resizedImage(plain(100, 100, Qt::red, c.format), {10, 20, 100, 100});
        ASSERT_EQ(result.size(), QSize(100, 100));
        EXPECT_EQ(result.pixelColor(50, 50), QColor(Qt::red));
        EXPECT_EQ(result.pixelColor(5, 50), c.uncovered) << "left strip";
        EXPECT_EQ(result.pixelColor(50, 90), c.uncovered) << "bottom strip";
        EXPECT_EQ(result.pixelColor(50, 0), QColor(Qt::red)) << "top is covered, its overflow cut";
    }
}

TEST(RedrawIntoRect, FractionsOfTheRectangleSizeAreDropped)
{
    // Rounding to the nearest would give 33 here instead of 32.
    const QImage result = Resizing::resizedImage(plain(10, 10, Qt::red), {0, 0, 32.9, 16.5});
    EXPECT_EQ(result.size(), QSize(32, 16));
}

// Every operation, so that the absent cases run over all of them.
struct Operation {
    const char* name;
    // One signature for all, since some of the functions take the picture first and others the
    // size.
    std::function<QImage(const QImage&, QSizeF)> run;
};

// An operation added here is run by both ResizingAbsent tests and by the averaging test below.
const Operation kOperations[] = {
    {"imageScaledToSize", [](const QImage& i, QSizeF s) { return Resizing::imageScaledToSize(i, s); }},
    {"imageOfSize", [](const QImage& i, QSizeF s) { return Resizing::imageOfSize(s, i); }},
    {"imageByScalingAndCroppingForSize",
     [](const QImage& i, QSizeF s) { return Resizing::imageByScalingAndCroppingForSize(s, i); }},
    {"resizedImage",
     [](const QImage& i, QSizeF s) {
         // At origin (0, 0) the picture fills the canvas, as the averaging test needs when it
         // counts pixels that are not opaque.
         return Resizing::resizedImage(i, {{0, 0}, s});
     }},
};

TEST(ResizingAbsent, AbsentPictureGivesAbsent)
{
    for (const Operation& op : kOperations)
        EXPECT_TRUE(op.run(QImage(), {70, 70}).isNull()) << op.name;
}

TEST(ResizingAbsent, SizeThatCannotMakeACanvasGivesAbsent)
{
    // NaN fails every ordered comparison, so a test such as width <= 0 would let it through.
    // Infinity and 1e12 are positive but do not fit an int, and converting them to one is
    // undefined.
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal inf = std::numeric_limits<qreal>::infinity();
    const QImage source = plain(10, 10, Qt::red);
    for (const QSizeF size :
         {QSizeF(0, 70), QSizeF(70, 0), QSizeF(-5, 70), QSizeF(70, nan), QSizeF(inf, 70), QSizeF(1e12, 1e12)})
        for (const Operation& op : kOperations)
            EXPECT_TRUE(op.run(source, size).isNull())
                << op.name << " " << size.width() << "x" << size.height();
}

// One-pixel black and white squares: drawn 4.7 times smaller, each pixel covers some 22 of them
// and must come out mid grey (128, give or take a few) and opaque to the edges. A filter that
// reads only a few source pixels per pixel shows bands of dark and light instead.
TEST(ResizingDown, FineDetailIsAveragedInEveryOperation)
{
    struct Case {
        const char* name;
        QSize source;
        qreal ratio;
    };
    const auto checkerboard = [](int x, int y) { return (x + y) % 2 ? Qt::white : Qt::black; };
    // All three shrink by 4.7: the wide one is cropped, so its height decides (470 to 100), and at
    // ratio 2 the result has 200 pixels for 940.
    for (const Case c : {Case{"square", {470, 470}, 1}, Case{"wideCropped", {940, 470}, 1},
                         Case{"shippedAt2x", {940, 940}, 2}}) {
        QImage source = painted(c.source.width(), c.source.height(), checkerboard);
        source.setDevicePixelRatio(c.ratio);
        for (const Operation& op : kOperations) {
            if (c.source.width() != c.source.height() &&
                std::string(op.name) != "imageByScalingAndCroppingForSize")
                continue; // only the crop keeps the shape of a wide picture
            const QImage result = op.run(source, {100, 100});
            ASSERT_EQ(result.size(), QSize(100, 100) * c.ratio) << c.name << " " << op.name;
            // Both start at the opposite end of the range, so the first pixel replaces them.
            int darkest = 255;
            int lightest = 0;
            int seeThrough = 0;
            for (int y = 0; y < result.height(); ++y)
                for (int x = 0; x < result.width(); ++x) {
                    const QColor colour = result.pixelColor(x, y);
                    seeThrough += colour.alpha() != 255;
                    // One channel is enough, because mixing black and white gives equal red, green
                    // and blue.
                    darkest = std::min(darkest, colour.green());
                    lightest = std::max(lightest, colour.green());
                }
            EXPECT_EQ(seeThrough, 0) << c.name << " " << op.name;
            EXPECT_GE(darkest, 116) << c.name << " " << op.name;
            EXPECT_LE(lightest, 140) << c.name << " " << op.name;
        }
    }
}

} // namespace
