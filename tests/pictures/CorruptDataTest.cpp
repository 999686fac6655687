/*
 * Sends damaged and whole picture data through decoding and then through the resizing and rounding
 * helpers. Damaged data has to decode to a null image that stays null in each helper, while whole
 * data has to give an image everywhere. Both tests go through fitEveryWay, so a helper added there
 * is covered by both.
 */
#include "pictures/ImageManipulation.h"
#include "pictures/UIImage+Resizing.h"

#include "pictures/TestPictures.h"
#include "platform/ui/Resources.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pictures::painted(200, 150, pictures::noise).save(&buffer, format);
    return bytes;
}

// What a screen does with a downloaded picture: decode it, then fit it to its place.
std::vector<QImage> fitEveryWay(const QByteArray& data)
{
    const QImage picture = platform::Resources::decodePicture(data);
    return {picture,
            Resizing::imageScaledToSize(picture, {30, 30}),
            Resizing::imageOfSize({100, 100}, picture),
            Resizing::imageByScalingAndCroppingForSize({70, 70}, picture),
            Resizing::resizedImage(picture, {0, 0, 320, 360}),
            ImageManipulation::makeRoundCornerImage(
                Resizing::imageByScalingAndCroppingForSize({120, 120}, picture), 20, 20)};
}

struct DataCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QByteArray data;
};

class CorruptPictureData : public ::testing::TestWithParam<DataCase> {};

TEST_P(CorruptPictureData, IsAbsentThroughEveryHelper)
{
    for (const QImage& result : fitEveryWay(GetParam().data))
        EXPECT_TRUE(result.isNull());
}

// The damage runs from no data at all to a JPEG that lacks only its two-byte end marker: even that
// one counts as absent, though its pixel data is complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptPictureData,
    ::testing::Values(DataCase{"empty", {}}, DataCase{"text", "<html><body>Нет фото</body></html>"},
                      DataCase{"pngSignatureOnly", encoded("PNG").left(8)},
                      DataCase{"pngCutInHalf", encoded("PNG").left(encoded("PNG").size() / 2)},
                      DataCase{"jpegCutInHalf", encoded("JPEG").left(encoded("JPEG").size() / 2)},
                      DataCase{"jpegWithoutEnd", encoded("JPEG").chopped(2)},
                      DataCase{"jpegHeaderThenGarbage", encoded("JPEG").left(20) + QByteArray(500, '\x5a')}),
    [](const auto& info) { return std::string(info.param.name); });

// Without this counterpart, helpers that returned null for everything would pass the cases above.
TEST(WholePictureData, IsPresentThroughEveryHelper)
{
    for (const char* format : {"PNG", "JPEG"})
        for (const QImage& result : fitEveryWay(encoded(format)))
            EXPECT_FALSE(result.isNull()) << format;
}

} // namespace
