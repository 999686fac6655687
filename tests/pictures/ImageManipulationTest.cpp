/*
 * Checks the rounding of corners by reading single pixels on both sides of the expected arc. Plain
 * red pictures show what was cut away, and a noise picture shows whether a copy is exact.
 */
#include "pictures/ImageManipulation.h"

#include "pictures/TestPictures.h"

#include <gtest/gtest.h>

using pictures::painted;
using pictures::plain;

namespace {

struct Radii {
    int width;
    int height;
};

class RoundCornersZeroRadius : public ::testing::TestWithParam<Radii> {};

TEST_P(RoundCornersZeroRadius, GivesAPlainCopy)
{
    const QImage source = painted(120, 90, pictures::noise);
    const QImage result =
        ImageManipulation::makeRoundCornerImage(source, GetParam().width, GetParam().height);
    // Images of different formats compare unequal, so the result is first brought to the source's
    // RGB32. That discards the alpha, which is why the next check reads it from the result itself.
    EXPECT_EQ(result.convertToFormat(QImage::Format_RGB32), source);
    EXPECT_EQ(qAlpha(result.pixel(0, 0)), 255);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundCornersZeroRadius,
                         ::testing::Values(Radii{0, 20}, Radii{20, 0}, Radii{0, 0}));

TEST(RoundCorners, CornersBecomeTransparentAndTheRestIsKept)
{
    const QImage source = plain(120, 120, Qt::red);
    // The top left arc has its centre at (20, 20): the pixel (3, 3) is about 23 away and is cut,
    // (8, 8) is about 16 away and stays.
    const QImage result = ImageManipulation::makeRoundCornerImage(source, 20, 20);
    ASSERT_EQ(result.size(), QSize(120, 120));
    for (const QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 119), QPoint(119, 119), QPoint(3, 3)})
        EXPECT_EQ(qAlpha(result.pixel(corner)), 0) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(60, 60), QPoint(60, 0), QPoint(0, 60), QPoint(119, 60), QPoint(60, 119), QPoint(8, 8)})
        EXPECT_EQ(result.pixelColor(inside), QColor(Qt::red)) << inside.x() << "," << inside.y();
}

TEST(RoundCorners, CornerWidthRunsAcrossAndCornerHeightDown)
{
    // Unequal radii tell the axes apart: were they swapped, (10, 2) would lie beyond a corner 10
    // wide and stay red.
    const QImage result = ImageManipulation::makeRoundCornerImage(plain(120, 120, Qt::red), 40, 10);
    // A quarter ellipse 40 wide and 10 high: (10, 2) lies outside it, (2, 15) below it on the
    // straight edge.
    EXPECT_EQ(qAlpha(result.pixel(10, 2)), 0);
    EXPECT_EQ(result.pixelColor(2, 15), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(45, 0), QColor(Qt::red));
}

TEST(RoundCorners, FractionalSizeIsDropped)
{
    QImage source = plain(101, 51, Qt::red);
    source.setDevicePixelRatio(2); // 50.5 × 25.5 points
    // 50.5 × 25.5 points become 50 × 25, which at ratio 2 is 100 × 50 pixels.
    const QImage result = ImageManipulation::makeRoundCornerImage(source, 5, 5);
    EXPECT_EQ(result.deviceIndependentSize(), QSizeF(50, 25));
    EXPECT_EQ(result.size(), QSize(100, 50));
    EXPECT_EQ(result.devicePixelRatio(), 2);
}

TEST(RoundCorners, AbsentSourceGivesAbsent)
{
    EXPECT_TRUE(ImageManipulation::makeRoundCornerImage(QImage(), 20, 20).isNull());
    // Zero radii give a copy of a real picture, so they are tried on a null one too.
    EXPECT_TRUE(ImageManipulation::makeRoundCornerImage(QImage(), 0, 0).isNull());
}

} // namespace
