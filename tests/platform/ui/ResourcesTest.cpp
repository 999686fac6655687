// Shipped pictures and sounds by name, and pictures decoded from downloaded data.
#include "platform/ui/Resources.h"
#include "platform/base/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemSound.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Used where a test needs a picture as downloaded bytes. The buffer writes straight into data, so
// the array holds the complete encoded file once save returns.
QByteArray encoded(const QImage& image, const char* format)
{
    // Declared before the buffer, which keeps a pointer to it and has to be destroyed first.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QImage sample()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(8, 8, 30, 20, Qt::blue);
    return image;
}

// A 1 × 1 GIF: Qt reads the format but cannot write it.
const QByteArray kGif =
    QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c000000000100"
                        "0100000202440100") +
    ";";

// A short, silent WAV file: a header and a few samples.
QByteArray silentWav()
{
    // At 8000 samples a second, 800 samples last a tenth of a second.
    const int samples = 800;
    QByteArray data;
    // WAV numbers are little-endian, so the lowest byte goes first: 1600, which is 0x640, becomes
    // 40 06 00 00.
    const auto put32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    const auto put16 = [&data](quint16 v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    data.append("RIFF");
    // A RIFF size leaves out its own first 8 bytes: 36 bytes of headers and 1600 of samples give
    // 1636, in a file of 1644.
    put32(36 + samples * 2);
    data.append("WAVEfmt ");
    // The format block is 16 bytes long: uncompressed samples, one channel, 8000 samples a second,
    // 16000 bytes a second, 2 bytes a sample, 16 bits a sample. The byte rate is 8000 × 2, so
    // these numbers have to change together.
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    data.append("data");
    put32(samples * 2);
    data.append(QByteArray(samples * 2, '\0'));
    return data;
}

// Points the shared resource folder and log at temporary files for each test and puts both back
// afterwards, since their settings are static and would carry over to later tests.
class ResourcesTest : public ::testing::Test {
protected:
    // The variable has to be set for the run: an unset one reads as empty, and both paths would
    // then start at the root of the file system.
    QString folder = QString::fromUtf8(qgetenv("LUMIKO_TMPDIR")) + "/resources-test";
    QString logFile = QString::fromUtf8(qgetenv("LUMIKO_TMPDIR")) + "/resources-test.log";

    void SetUp() override
    {
        QDir().mkpath(folder);
        // 60 × 40 pixels, to be shown as 30 × 20 points.
        QImage twice(60, 40, QImage::Format_ARGB32);
        twice.fill(Qt::red);
        twice.save(folder + "/settings.png");
        QFile sound(folder + "/bloop4.wav");
        sound.open(QIODevice::WriteOnly);
        sound.write(silentWav());
        sound.close();
        // A real picture one level above the resource folder, so that a lookup of "../outside.png"
        // has to fail because of the name and not because the file is absent.
        sample().save(QDir(folder).filePath("../outside.png"));
        Resources::setDirectory(folder);
        // The old log goes before logging starts, so that lines from an earlier test cannot
        // satisfy a check.
        QFile::remove(logFile);
        Log::setFilePath(logFile);
        Log::setEchoToStandardError(false);
    }

    void TearDown() override
    {
        Resources::setDirectory({});
        Log::setFilePath({});
        Log::setEchoToStandardError(true);
    }

    // A log that cannot be opened reads as empty text, so a check that a line is there fails
    // instead of stopping the test.
    QString logged()
    {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(ResourcesTest, AShippedPictureIsDrawnAtTwiceItsSizeInPoints)
{
    const QImage settings = Resources::image("settings.png");
    ASSERT_FALSE(settings.isNull());
    EXPECT_EQ(settings.devicePixelRatio(), 2.0);
    EXPECT_EQ(settings.deviceIndependentSize(), QSizeF(30, 20));

    ImageView view("settings.png");
    // Moved before sizeToFit, so the geometry below also shows that fitting changes the size and
    // leaves the position alone.
    view.move(7, 9);
    view.sizeToFit();
    EXPECT_EQ(view.geometry(), QRect(7, 9, 30, 20));
    EXPECT_EQ(view.property(kPictureProperty).toString(), "settings.png");
}

TEST_F(ResourcesTest, ANameWithNothingShippedGivesNoPictureAndALogLine)
{
    // Besides a name that is simply absent: an empty name, a path that leaves the folder, a web
    // address and a hidden file name.
    const QString names[] = {"missing.png", "", "../outside.png", "http://img.example/1.jpg", ".hidden.png"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Resources::image(name).isNull());
        EXPECT_FALSE(Resources::has(name));
        ImageView view(name);
        EXPECT_TRUE(view.image().isNull());
        // The view carries the picture's name as a property only when there is a picture.
        EXPECT_FALSE(view.property(kPictureProperty).isValid());
    }
    EXPECT_TRUE(logged().contains("missing.png"));
    // Shows that the folder itself is in use, so the misses above come from the names.
    EXPECT_TRUE(Resources::has("settings.png"));
}

TEST(DecodePicture, WholePicturesDecodeAndAnythingElseIsAbsent)
{
    const QByteArray png = encoded(sample(), "PNG");
    const QByteArray jpeg = encoded(sample(), "JPEG");
    // Decoders may return a partly filled picture for cut data, so the cases cut at telling
    // places: a JPEG ends in a two-byte end marker, a GIF in the single ";" appended to kGif, and
    // a PNG opens with an 8-byte signature. Padding after a complete JPEG is accepted.
    const struct {
        const char* name;
        QByteArray data;
        bool decodes;
    } cases[] = {
        {"PNG", png, true},
        {"JPEG", jpeg, true},
        {"GIF", kGif, true},
        {"JPEG with padding after its end", jpeg + QByteArray(3, '\0'), true},
        {"empty", {}, false},
        {"not a picture", "<html><body>Нет фото</body></html>", false},
        {"PNG cut in half", png.left(png.size() / 2), false},
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), false},
        {"JPEG missing its last bytes", jpeg.left(jpeg.size() - 2), false},
        {"GIF without its trailer", kGif.chopped(1), false},
        {"PNG signature only", png.left(8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Resources::decodePicture(c.data);
        EXPECT_EQ(!picture.isNull(), c.decodes);
        // Of the names starting with PNG only the whole picture decodes, so this checks that one
        // against the 64 × 48 of sample().
        if (c.decodes && QByteArray(c.name).startsWith("PNG")) {
            EXPECT_EQ(picture.size(), QSize(64, 48));
        }
    }
}

TEST(DecodePicture, APictureLargerThanTheSizeAskedForIsScaledDownToFitIt)
{
    // One factor serves both sides, the smaller of the two ratios: 400 × 200 in a 100 × 100 box
    // gives 1/4 and so 100 × 50. At 1 × 1000 the factor is 1/10, which would leave no width, so a
    // side never drops below one pixel. An invalid size, as {} gives, sets no limit.
    const struct {
        const char* name;
        QSize picture;
        QSize largest;
        QSize decoded;
    } cases[] = {
        {"no size asked for", {64, 48}, {}, {64, 48}},
        {"larger on both sides", {400, 400}, {100, 100}, {100, 100}},
        {"wider than the box keeps its shape", {400, 200}, {100, 100}, {100, 50}},
        {"taller than the box keeps its shape", {200, 400}, {100, 100}, {50, 100}},
        {"smaller than the box stays as it is", {64, 48}, {100, 100}, {64, 48}},
        {"a thread of a picture keeps a pixel", {1, 1000}, {100, 100}, {1, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QImage picture = Resources::decodePicture(encoded(image, "PNG"), c.largest);
        EXPECT_EQ(picture.size(), c.decoded);
    }
}

TEST_F(ResourcesTest, SoundsPlayWithoutASoundDeviceAndAMissingOneStaysSilent)
{
    // The count is shared by the whole process, so the test compares against its value at the
    // start.
    const int before = SystemSound::playCount();
    SystemSound::play("bloop4.wav");
    SystemSound::play("nothing.wav");
    QCoreApplication::processEvents();
    // The missing sound counts too: the number is of calls to play, not of sounds heard.
    EXPECT_EQ(SystemSound::playCount(), before + 2);
    EXPECT_TRUE(logged().contains("nothing.wav"));
    EXPECT_FALSE(logged().contains("no sound module")) << "the player is loaded at the first sound";
}

} // namespace
