// The funny-pictures viewer on the real controller against the site double's two picture sites:
// the sites' turns, a page without a picture, the rotation geometry, presses at once and saving.
#include "app/LaunchedAppTest.h"

#include "home/NewMainView.h"
#include "pictures/PhotoViewer.h"
#include "platform/ui/PhotoAlbum.h"

#include "support/TestSupport.h"

using apptest::LaunchedAppTest;

namespace {

// SetUp opens the viewer from the home screen and waits for its first picture. Every test
// therefore starts with one page already asked for, and the page numbers given to waitForPages()
// include it.
class FunnyPictures : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launchSignedIn();
        // A fatal failure inside the sign-in returns only from that call, so it is checked here.
        // Going on would use a home screen that may not be there.
        if (HasFatalFailure())
            return;
        // The request log is the record of whose turn it was, so it is emptied before the viewer
        // opens and its first entry is the viewer's first page.
        ASSERT_TRUE(screentest::site().clearRequests());
        qobject_cast<NewMainView*>(mainStack().topScreen())->loadfunnypics();
        settle();
        viewer = qobject_cast<PhotoViewer*>(mainStack().topScreen());
        ASSERT_NE(viewer, nullptr);
        waitForPages(1);
    }

    void TearDown() override
    {
        // A test that stops while turned must not leave the window in landscape, and the turn
        // needs the window before the base class takes things down.
        window().rotate(platform::Orientation::Portrait);
        LaunchedAppTest::TearDown();
    }

    // The picture sites' pages asked for, in order: "A r N" or "B N".
    static QStringList pagesAsked()
    {
        QStringList pages;
        // Requests for anything but a picture page are passed over, so downloads of the images do
        // not count as turns.
        for (const auto& r : screentest::site().requests()) {
            // A missing parameter becomes "?", which keeps the entry in the list and lets the
            // later range check fail, since toInt() gives 0 for it.
            if (r.host == "picturesA" && r.path == "/index.php")
                pages << "A " + r.queryValue("r").value_or("?") + " " + r.queryValue("pic").value_or("?");
            else if (r.host == "picturesB" && r.path.startsWith("/prikolnie/"))
                pages << "B " + r.path.mid(11).chopped(5);
        }
        return pages;
    }

    // Until n pages were asked for and every load has shown its result.
    void waitForPages(int n)
    {
        // Both parts are needed: the count tells that the page was requested, the missing activity
        // view that the load has ended. With "at least n", a surplus page still ends the wait and
        // is caught by the tests that check the list's size.
        ASSERT_TRUE(platform::RunLoop::runUntil(
            [&] { return pagesAsked().size() >= n && app->activityView() == nullptr; }, 20000));
        platform::RunLoop::runFor(300); // the picture's download and the hand-over
        settle();
    }

    PhotoViewer* viewer = nullptr;
};

TEST_F(FunnyPictures, TheSitesTakeTurnsBeginningWithSiteA)
{
    EXPECT_EQ(viewer->title(), "Фото приколы");
    EXPECT_EQ(viewer->imageView()->geometry(), QRect(0, 0, 320, 360));
    EXPECT_EQ(viewer->toolbar()->geometry(), QRect(0, 360, 320, 60));
    // Starts at 2 because SetUp made the first load. Waiting after each press keeps the order of
    // the requests the order of the turns.
    for (int n = 2; n <= 3; ++n) {
        viewer->ViewStuff();
        waitForPages(n);
    }
    const QStringList pages = pagesAsked();
    ASSERT_EQ(pages.size(), 3) << pages.join(", ").toStdString();
    // Entries 0 and 2 belong to site A and the one between them to site B. "A 5 12" splits into
    // three parts, and the middle one must lie from 2 to 14.
    for (int i : {0, 2}) {
        const QStringList a = pages[i].split(' ');
        ASSERT_EQ(a[0], "A") << pages[i].toStdString();
        EXPECT_GE(a[1].toInt(), 2);
        EXPECT_LE(a[1].toInt(), 14);
    }
    EXPECT_TRUE(pages[1].startsWith("B ")) << pages[1].toStdString();
    EXPECT_GE(pages[1].mid(2).toInt(), 1) << "site B has no picture 0";
    const QImage shown = viewer->imageView()->image();
    EXPECT_EQ(shown.size(), QSize(320, 360)) << "stretched to the view";
    EXPECT_EQ(viewer->saveImageButton()->currentPictureName(), "save.png");
}

TEST_F(FunnyPictures, APageWithoutAPictureClearsTheViewAndTheNextPressWorks)
{
    // There must be a picture beforehand, or the empty view below would not show that it was
    // cleared.
    ASSERT_FALSE(viewer->imageView()->image().isNull());
    testsupport::SiteFault broken;
    broken.kind = "status500";
    // Only site B fails, and the second turn is B's. The third goes to site A, so it succeeds
    // whether or not the fault still stands.
    broken.host = "picturesB";
    ASSERT_TRUE(screentest::site().injectFault(broken));
    viewer->ViewStuff();
    waitForPages(2);
    EXPECT_TRUE(viewer->imageView()->image().isNull()) << "the black background shows";
    const QImage screen = window().screenshot(1);
    // 160 and 180 are half of the view's 320 by 360, so the pixel lies in the middle of the
    // emptied view.
    EXPECT_EQ(screen.pixelColor(160, 64 + 180), QColor(Qt::black));

    viewer->ViewStuff();
    waitForPages(3);
    EXPECT_FALSE(viewer->imageView()->image().isNull());
}

TEST_F(FunnyPictures, TurningToLandscapeAndBackGivesTheTurnedPlaces)
{
    ASSERT_TRUE(window().rotate(platform::Orientation::LandscapeLeft));
    settle();
    // The view keeps its width of 320 and is centred in 480: (480 - 320) / 2 = 80.
    EXPECT_EQ(viewer->imageView()->geometry(), QRect(80, 0, 320, 225));
    EXPECT_EQ(viewer->toolbar()->geometry(), QRect(0, 225, 480, 50));
    ASSERT_TRUE(window().rotate(platform::Orientation::Portrait));
    settle();
    EXPECT_EQ(viewer->imageView()->geometry(), QRect(0, 0, 320, 370));
    // Both portrait layouts fill the same height, 360 + 60 and 370 + 50 both being 420, but the
    // split differs after a turn.
    EXPECT_EQ(viewer->toolbar()->geometry(), QRect(0, 370, 320, 50)) << "not the first layout's 360 and 60";
}

TEST_F(FunnyPictures, PressesAtOnceEachTakeATurn)
{
    // After the first load site B is next; ten loads at once then ask each site five times.
    for (int i = 0; i < 10; ++i)
        viewer->ViewStuff();
    // Eleven is SetUp's load plus the ten presses. The mid(1) below drops the former again.
    waitForPages(11);
    const QStringList pages = pagesAsked().mid(1);
    // Only the counts are compared, since loads running at the same time may reach the sites in
    // any order.
    EXPECT_EQ(pages.filter(QRegularExpression("^A ")).size(), 5) << pages.join(", ").toStdString();
    EXPECT_EQ(pages.filter(QRegularExpression("^B ")).size(), 5);
    // Eleven turns, an odd number, leave site B next, just as after the first load.
    EXPECT_EQ(viewer->mIndex(), 1);
}

TEST_F(FunnyPictures, ASaveWritesThePictureOnScreenAndShowsSavedOk)
{
    const QDir folder(platform::PhotoAlbum::folder());
    // Must hold before the folder is deleted on the next line, so that nothing outside the scratch
    // root can be removed.
    ASSERT_TRUE(folder.path().startsWith(testsupport::scratchRoot())) << "the test's own Pictures folder";
    QDir(folder).removeRecursively();
    viewer->savePhoto();
    // The viewer's saved picture is savedok.png, not the album's savedone.png. Waiting for it also
    // ensures that the file is there to be counted.
    EXPECT_TRUE(platform::RunLoop::runUntil(
        [&] { return viewer->saveImageButton()->currentPictureName() == "savedok.png"; }, 10000));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(".jpg")) << "the sites' pictures are JPEG";
    // The size is that of the stretched picture in the view, unlike the album, which saves the
    // full one.
    EXPECT_EQ(QImage(folder.filePath(files[0])).size(), QSize(320, 360));
    QDir().mkpath(screentest::kShots);
    window().screenshot(2).save(screentest::kShots + "/funny-pictures-saved.png");

    // A new picture puts the plain button back.
    viewer->ViewStuff();
    // Two pages, because saving asks for none: the first is SetUp's and the second this press's.
    waitForPages(2);
    EXPECT_EQ(viewer->saveImageButton()->currentPictureName(), "save.png");
}

} // namespace
