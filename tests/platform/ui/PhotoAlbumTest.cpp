// Saving to the photo album: the Pictures folder of an XDG home of the test's own, the format
// the picture came in, names that never overwrite, and a folder that cannot be written.
#include "platform/ui/PhotoAlbum.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::PhotoAlbum;

namespace {

// Colours follow the position, so a shifted or mirrored picture would not compare equal. At x =
// 40, y = 10 the red is 280 % 256 = 24, the green 50 and the blue 50.
QImage sample(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return image;
}

// Points XDG_CONFIG_HOME at a temporary folder whose user-dirs.dirs names the Pictures folder, so
// that saving does not touch the user's own. This has to be in place before a test first asks for
// the album's folder.
class SavingToThePhotoAlbum : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QFile dirs(home.path() + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(pictures()) + "\"\n");
    }

    // A variable that was not set before goes back as an empty one, which the XDG rules treat
    // alike.
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_config); }

    // Deliberately not called "Pictures": the album can arrive at this name only by reading
    // user-dirs.dirs.
    QString pictures() const { return home.path() + "/Bilder"; }

    // Saves and waits for the completion; its error.
    QString save(const QImage& image, const QByteArray& cameAs)
    {
        bool done = false;
        // An empty error means success, so the starting value must not be empty, or a completion
        // that never came would look like a good save.
        QString error = "no completion";
        PhotoAlbum::save(image, cameAs, &m_target, [&](const QImage& saved, const QString& e) {
            EXPECT_TRUE(platform::RunLoop::isMainThread());
            EXPECT_EQ(saved.size(), image.size());
            error = e;
            done = true;
        });
        // Turns the main loop while waiting, so that the completion can arrive; it writes to the
        // locals above, which live until this returns.
        EXPECT_TRUE(platform::RunLoop::runUntil([&] { return done; }, 10000));
        return error;
    }

    // Hidden files count too, so a leftover temporary would show. A folder that does not exist
    // gives an empty list.
    QStringList saved() const
    {
        return QDir(PhotoAlbum::folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir home;
    QByteArray m_config;
    QObject m_target;
};

TEST_F(SavingToThePhotoAlbum, WritesTheFormatThePictureCameInIntoLumikoInThePicturesFolder)
{
    EXPECT_EQ(PhotoAlbum::folder(), pictures() + "/Lumiko");
    const QImage picture = sample(QSize(64, 48));
    struct Case {
        // "exact" is false for JPEG alone, which is lossy: there only the size is compared. A GIF
        // or an unknown format is saved as PNG.
        QByteArray cameAs;
        const char* extension;
        bool exact;
    };
    for (const Case& c : {Case{"jpeg", ".jpg", false}, Case{"png", ".png", true}, Case{"gif", ".png", true},
                          Case{"", ".png", true}}) {
        SCOPED_TRACE(c.cameAs.toStdString());
        // Leaves each case with its own file only, and makes each save create the folder again.
        QDir(PhotoAlbum::folder()).removeRecursively();
        ASSERT_EQ(save(picture, c.cameAs), "");
        const QStringList files = saved();
        ASSERT_EQ(files.size(), 1) << "nothing left beside it";
        EXPECT_TRUE(files[0].startsWith("lumiko-") && files[0].endsWith(c.extension))
            << files[0].toStdString();
        const QImage back(PhotoAlbum::folder() + "/" + files[0]);
        ASSERT_EQ(back.size(), picture.size());
        if (c.exact) {
            // Image equality takes in the pixel format, and the decoder may choose another than
            // RGB32.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
        }
    }
}

TEST_F(SavingToThePhotoAlbum, NeverWritesOverAFileThatIsThere)
{
    // Whatever the second of the save, files of its name are there already.
    ASSERT_TRUE(QDir().mkpath(PhotoAlbum::folder()));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList kept;
    // Takes the names of this second and the next two, so a save that starts a little later still
    // meets one.
    for (int s = 0; s < 3; ++s) {
        const QString name =
            PhotoAlbum::folder() + "/lumiko-" + now.addSecs(s).toString("yyyyMMdd-HHmmss") + ".png";
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
        kept << name;
    }
    ASSERT_EQ(save(sample(QSize(8, 8)), "png"), "");
    // The second save may fall in the same second as the first, so it may have to avoid that
    // file's name as well: 3 kept and 2 new make 5.
    ASSERT_EQ(save(sample(QSize(8, 8)), "png"), "");
    EXPECT_EQ(saved().size(), 5);
    for (const QString& name : kept) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "kept");
    }
}

TEST_F(SavingToThePhotoAlbum, TheCompletionSkipsATargetThatHasGone)
{
    bool called = false;
    auto* target = new QObject;
    PhotoAlbum::save(sample(QSize(8, 8)), "png", target,
                     [&](const QImage&, const QString&) { called = true; });
    // Deleted before the loop has turned, while the save may still be under way.
    delete target;
    // With no completion to wait for, the file's appearance shows that the save went through.
    EXPECT_TRUE(platform::RunLoop::runUntil([&] { return saved().size() == 1; }, 10000))
        << "saved all the same";
    // The file can appear before the completion is due, so the loop runs on to give a wrong call
    // time to arrive.
    platform::RunLoop::runFor(100);
    EXPECT_FALSE(called);
}

TEST_F(SavingToThePhotoAlbum, AFolderThatCannotBeWrittenOrNoPictureIsALogLineAndAnError)
{
    // A file where the folder should be: it cannot be made, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(pictures()));
    QFile blocker(PhotoAlbum::folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(save(sample(QSize(8, 8)), "png"), "");
    EXPECT_NE(save(QImage(), "png"), "");
    QFile log(platform::Log::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("PhotoAlbum: the picture was not saved"));
}

} // namespace
