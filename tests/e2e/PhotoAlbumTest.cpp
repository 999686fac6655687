// The photo album end to end: the own album from the on-line list's toolbar (status 13) and a
// friend's from the friend page (status 15), its picture and caption, a save into the phone's
// Pictures folder, and "Ещё 5".
#include "e2e/HeadlessApp.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

using e2e::frameOf;
using e2e::site;

namespace {

class PhotoAlbumEndToEnd : public e2e::PhoneTest {
protected:
    // Signed in, on the on-line friends list, whose toolbar leads to the own album.
    static QString onTheOnlineList()
    {
        return signedIn() + QStringLiteral("call loadonlinefriends\nwait-for Друзья на сайте\n");
    }
};

// The album's own title has a Latin o at its end.
const QString kOwnTitle = QStringLiteral("Мои Фот") + QLatin1Char('o');

TEST_F(PhotoAlbumEndToEnd, TheOwnAlbumShowsItsPictureAndCaptionSavesItAndMoreChangesNothing)
{
    const e2e::Run run = e2e::runApp(phone, onTheOnlineList() + QStringLiteral("tap-picture foto.png\n"
                                                                               "wait-for %1\n"
                                                                               "wait-for-part У моря\n"
                                                                               "dump own\n"
                                                                               "tap-picture save.png\n"
                                                                               "wait 1000\n"
                                                                               "dump saved\n"
                                                                               "tap-text Ещё 5\n"
                                                                               "wait 1000\n"
                                                                               "dump more\n")
                                                                    .arg(kOwnTitle));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject own = run.dump(QStringLiteral("own"));
    EXPECT_EQ(e2e::navigationTitle(own), kOwnTitle);
    // The caption's two lines: one "<br/>" in the site's caption.
    const auto caption = e2e::viewWithText(own, QStringLiteral("У моря\nЛето 2009"));
    ASSERT_TRUE(caption);
    // The pager is at (20, 10) of the screen, below the bars; the caption under its picture.
    EXPECT_EQ(frameOf(*caption), QRect(20, 64 + 10 + 320, 250, 70));
    EXPECT_TRUE(e2e::viewWithPicture(own, QStringLiteral("save.png")));

    EXPECT_TRUE(e2e::viewWithPicture(run.dump(QStringLiteral("saved")), QStringLiteral("savedone.png")));
    const QDir folder(phone.picturesFolder() + QStringLiteral("/Lumiko"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage(folder.filePath(files[0])).size(), QSize(640, 480)) << "the full picture";

    const QJsonObject more = run.dump(QStringLiteral("more"));
    EXPECT_EQ(e2e::navigationTitle(more), kOwnTitle);
    EXPECT_EQ(e2e::viewsWithText(more, QStringLiteral("У моря\nЛето 2009")), 1) << "the album as it was";
}

TEST_F(PhotoAlbumEndToEnd, AFriendsAlbumIsTitledWithTheFriendsName)
{
    const e2e::Run run =
        e2e::runApp(phone, onTheOnlineList() + QStringLiteral("tap-picture friends2.png\n"
                                                              "wait-for Олег Петров\n"
                                                              "tap-text Олег Петров\n"
                                                              "wait-for-part Имя: Олег Петров\n"
                                                              "tap-picture mainphotos.png\n"
                                                              "wait-for На рыбалке\n"
                                                              "dump album\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject album = run.dump(QStringLiteral("album"));
    EXPECT_EQ(e2e::navigationTitle(album), QStringLiteral("Олег Петров"));
    EXPECT_TRUE(e2e::viewWithPicture(album, QStringLiteral("save.png")));
    QStringList asked;
    for (const auto& r : site().requests())
        if (r.host == QLatin1String("images"))
            asked << r.path;
    EXPECT_TRUE(asked.contains(QStringLiteral("/photo/511.jpg"))) << asked.join(' ').toStdString();
}

} // namespace
