// The photo album on the real controller against the site double: the own album and a friend's
// (statuses 13 and 15), its pictures cropped and rounded with their captions, the pager, and
// "Ещё 5".
#include "app/LaunchedAppTest.h"

#include "home/NewMainView.h"
#include "messaging/model/FriendMenuStructure.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoAlbum.h"
#include "support/TestSupport.h"

using apptest::LaunchedAppTest;

namespace {

// Each test starts signed in on the home screen. open() takes it to an album, and picture() finds
// one of the album's image views by its tag.
class PhotoAlbum : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        // The base class prepares its part first, and the sign-in builds on it.
        LaunchedAppTest::SetUp();
        launchSignedIn();
    }

    // Opens the album as a section is opened and waits for its pictures.
    UIScrollViewPhotoView* open(int status, const QString& link, int pictures = 1)
    {
        // The section is opened by status and link, the two things that decide which album
        // appears.
        Navigator::current().openSection(status, link);
        settle();
        auto* album = qobject_cast<UIScrollViewPhotoView*>(displayed());
        // A null return means that another screen is on display, so callers assert on the pointer
        // before using it.
        if (!album)
            return nullptr;
        // A timeout is not reported here, so what arrived is left to the caller's checks. With
        // pictures = 0 the condition already holds on the first look and the wait ends at once.
        platform::RunLoop::runUntil([&] { return album->m_insertedImages() == pictures; }, 10000);
        return album;
    }

    // Tags count from 1 in the order of the pictures: the first picture is 1 and one added by the
    // next page is 2. Returns null when no view carries the tag.
    static platform::ImageView* picture(UIScrollViewPhotoView& album, int tag)
    {
        for (auto* view : album.myScrollView()->contentView()->findChildren<platform::ImageView*>())
            if (view->tag() == tag)
                return view;
        return nullptr;
    }
};

TEST_F(PhotoAlbum, TheOwnAlbumShowsTheFirstPhotoRoundedWithItsTwoLineCaption)
{
    UIScrollViewPhotoView* album =
        open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 13) << "the album sets no status";
    // The title is put together from two pieces because the Latin letter looks just like the
    // Cyrillic one but compares unequal.
    EXPECT_EQ(album->title(), QStringLiteral("Мои Фот") + QLatin1Char('o')); // a Latin o
    ASSERT_NE(album->navigationStack(), nullptr);
    EXPECT_EQ(mainStack().replacement(), album->navigationStack()) << "in the main stack's place";
    // The bar must hold the very item that nextphotos() returns, since other tests trigger the
    // item through that accessor.
    EXPECT_EQ(album->rightBarItem(), album->nextphotos());
    EXPECT_EQ(album->nextphotos()->title(), "Ещё 5");

    ASSERT_EQ(album->arrayOfImageUrls().size(), 1) << "a photos page gives its first photo only";
    EXPECT_TRUE(album->arrayOfImageUrls()[0].endsWith("/photo/501.jpg"));
    EXPECT_EQ(album->myScrollView()->geometry(), QRect(20, 10, 280, 380));
    // One picture makes one page as wide as the scroll view itself, so there is nowhere to scroll.
    // A second picture doubles the width to 560.
    EXPECT_EQ(album->myScrollView()->contentSize(), QSizeF(280, 380));
    EXPECT_EQ(album->saveImageButton()->geometry(), QRect(250, 340, 65, 65));
    EXPECT_EQ(album->saveImageButton()->currentPictureName(), "save.png");

    platform::ImageView* first = picture(*album, 1);
    ASSERT_NE(first, nullptr);
    // The picture takes the upper 320 of the 380 points, and the caption begins right where it
    // ends, at y 320.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 280, 320));
    const QImage shown = first->image();
    ASSERT_EQ(shown.size(), QSize(280, 320));
    // Pixels count from 0, so the far corner of a 280 by 320 image is (279, 319). Both corners
    // must be transparent while the middle, (140, 160), is opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "rounded corner";
    EXPECT_EQ(qAlpha(shown.pixel(279, 319)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(140, 160)), 255);

    // In the strip under its picture, so that it scrolls with it.
    auto* caption = album->myScrollView()->contentView()->findChild<platform::Label*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->geometry(), QRect(0, 320, 250, 70));
    EXPECT_EQ(caption->text(), "У моря\nЛето 2009");
    // The text alone would match even if a line were cut off, so the lines that the label shows
    // are compared too.
    EXPECT_EQ(caption->visibleLines(), QStringList({"У моря", "Лето 2009"}));
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(screentest::kShots);
    window().screenshot(2).save(screentest::kShots + "/album-own.png");
}

TEST_F(PhotoAlbum, AFriendsAlbumIsTitledWithTheFriendsName)
{
    // The name is stored before the album opens, because the title is expected to come from it and
    // not from the page.
    FriendMenuStructure::sharedInstance().setMFriendName(QStringLiteral("Олег Петров"));
    // The link keeps its ampersand escaped as &amp;, the way it stands in a page's HTML.
    UIScrollViewPhotoView* album = open(Globals::Status::FriendAlbumChosen,
                                        QStringLiteral("/dk?st.cmd=friendPhotos&amp;st.friendId=200001"));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->title(), "Олег Петров");
    ASSERT_EQ(album->arrayOfImageUrls().size(), 1);
    EXPECT_TRUE(album->arrayOfImageUrls()[0].endsWith("/photo/511.jpg"));
    EXPECT_EQ(album->arrayOfImageLabels(), QStringList{"На рыбалке"});
}

TEST_F(PhotoAlbum, ASaveWritesTheFullPictureAndAScrollPutsThePlainButtonBack)
{
    UIScrollViewPhotoView* album =
        open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    ASSERT_NE(album, nullptr);
    const QDir folder(platform::PhotoAlbum::folder());
    // This has to be an ASSERT ahead of the removal: the next line deletes the folder with all its
    // contents, which must happen only below the scratch root.
    ASSERT_TRUE(folder.path().startsWith(testsupport::scratchRoot())) << "the test's own Pictures folder";
    // Starting without old files makes the single file counted below the one from this save.
    QDir(folder).removeRecursively();
    // The album has already fetched its picture once, so without this the list below would not
    // show the save's own request alone.
    ASSERT_TRUE(screentest::site().clearRequests());

    tap(album->saveImageButton());
    // The button's picture is the sign that the save has ended, so the folder is read only after
    // it has changed.
    ASSERT_TRUE(platform::RunLoop::runUntil(
        [&] { return album->saveImageButton()->currentPictureName() == "savedone.png"; }, 10000));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(".jpg"));
    // The image view holds 280 by 320, so a file of 640 by 480 cannot have been taken from the
    // screen.
    EXPECT_EQ(QImage(folder.filePath(files[0])).size(), QSize(640, 480))
        << "the full picture, not the cropped one";
    QStringList fetched;
    for (const auto& r : screentest::site().requests())
        fetched << r.path;
    EXPECT_EQ(fetched, QStringList{"/photo/501.jpg"}) << "fetched again for the save";
    window().screenshot(2).save(screentest::kShots + "/album-saved.png");

    // One picture leaves the pager nowhere to go; with room for a second it moves.
    album->myScrollView()->setContentSize(QSizeF(560, 380));
    // The content is now two pages of 280, which makes an offset of 280 the start of the second
    // page. That scroll is what resets the button.
    album->myScrollView()->setContentOffset(QPointF(280, 0));
    EXPECT_EQ(album->saveImageButton()->currentPictureName(), "save.png");
}

TEST_F(PhotoAlbum, MoreLeavesTheAlbumAsItIs)
{
    UIScrollViewPhotoView* album =
        open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    ASSERT_NE(album, nullptr);
    ASSERT_TRUE(screentest::site().clearRequests());
    album->nextphotos()->trigger();
    // There is no condition to wait for when nothing should happen, so a fixed time is given in
    // which a stray request would show up.
    platform::RunLoop::runFor(300);
    settle();
    EXPECT_EQ(album->arrayOfImageUrls().size(), 1);
    EXPECT_EQ(album->m_insertedImages(), 1);
    // The counter rises to 2 only when a next page is followed, as the next test shows, so 1 means
    // that the press led nowhere.
    EXPECT_EQ(album->m_kNextHitCounter(), 1);
    EXPECT_EQ(album->myScrollView()->contentOffset(), QPointF(0, 0));
    EXPECT_TRUE(screentest::site().requests().empty()) << "nothing fetched";
}

TEST_F(PhotoAlbum, MoreFollowsANextPageLinkWhenOneIsStored)
{
    UIScrollViewPhotoView* album =
        open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    ASSERT_NE(album, nullptr);
    // No page of the site stores one; the friend's photos page stands in for a next page.
    Globals::sharedInstance().setNextpicturepagelink(
        QStringLiteral("/dk?st.cmd=friendPhotos&amp;st.friendId=200001"));
    // The link is stored after the album has opened, because reading a page replaces it, as the
    // last check of this test shows.
    album->nextphotos()->trigger();
    // The counter is awaited first, and settle() then lets the page's results come through before
    // the sizes are read.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return album->m_kNextHitCounter() == 2; }, 10000));
    settle();
    ASSERT_EQ(album->arrayOfImageUrls().size(), 2);
    EXPECT_TRUE(album->arrayOfImageUrls()[1].endsWith("/photo/511.jpg"));
    EXPECT_EQ(album->m_insertedImages(), 2);
    // Two pictures of 280 make 560, and the second starts where the first ends, at x 280.
    EXPECT_EQ(album->myScrollView()->contentSize(), QSizeF(560, 380));
    EXPECT_EQ(picture(*album, 2)->geometry(), QRect(280, 0, 280, 320));
    // The offset is polled because the move to the new page need not be finished when the picture
    // is in place.
    EXPECT_TRUE(platform::RunLoop::runUntil(
        [&] { return album->myScrollView()->contentOffset() == QPointF(280, 0); }, 2000))
        << "towards the new pictures";
    EXPECT_EQ(Globals::sharedInstance().nextpicturepagelink(), QString()) << "the page read gave none";
}

TEST_F(PhotoAlbum, TurnsToLandscapeWithTheHomeButtonLeftAndBackOnly)
{
    ASSERT_NE(open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto")), nullptr);
    // The refused turns are tried first, while the window is still upright, so that each is judged
    // from portrait.
    EXPECT_FALSE(window().rotate(platform::Orientation::LandscapeRight));
    EXPECT_FALSE(window().rotate(platform::Orientation::PortraitUpsideDown));
    EXPECT_TRUE(window().rotate(platform::Orientation::LandscapeLeft));
    // The turn must be complete before the way back is asked for.
    settle();
    EXPECT_TRUE(window().rotate(platform::Orientation::Portrait)) << "the way back";
    settle();
}

TEST_F(PhotoAlbum, APageWithoutPhotosKeepsTheWaitingPictureAndTheButtonsDoNothing)
{
    // A friend whose photos page has none.
    FriendMenuStructure::sharedInstance().setMFriendName(QStringLiteral("Дмитрий Соколов"));
    UIScrollViewPhotoView* album = open(Globals::Status::FriendAlbumChosen,
                                        QStringLiteral("/dk?st.cmd=friendPhotos&amp;st.friendId=200003"), 0);
    ASSERT_NE(album, nullptr);
    // open() returned without waiting because no pictures were expected, so this gives the page
    // time to come in.
    platform::RunLoop::runFor(200);
    EXPECT_TRUE(album->arrayOfImageUrls().isEmpty());
    EXPECT_EQ(album->myScrollView()->contentSize().width(), 0);
    // Labels are told apart by their text, and one that is hidden does not count: the waiting text
    // must really be visible.
    bool waiting = false;
    for (auto* label : album->view()->findChildren<platform::Label*>())
        waiting = waiting || (label->text() == "Секунду..." && label->isVisible());
    EXPECT_TRUE(waiting);
    // Called directly, without a picture to save: the button must not change to its saved look.
    album->savePhoto();
    platform::RunLoop::runFor(200);
    EXPECT_EQ(album->saveImageButton()->currentPictureName(), "save.png");
}

TEST_F(PhotoAlbum, TheHomeItemLeadsBackToTheMainPage)
{
    UIScrollViewPhotoView* album =
        open(Globals::Status::OwnAlbumChosen, QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    ASSERT_NE(album, nullptr);
    album->leftBarItem()->trigger();
    // No replacement means that the main stack is on display again, and only then does its top
    // screen tell what the user sees.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().replacement() == nullptr; }, 10000));
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 3);
    EXPECT_NE(qobject_cast<NewMainView*>(mainStack().topScreen()), nullptr);
}

} // namespace
