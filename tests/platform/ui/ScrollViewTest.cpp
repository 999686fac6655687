// The scroll view's dragging, paging and scroll callback.
#include "Touches.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The photo album's pager: pages 280 points wide at (20, 10), a picture on each.
class PagerTest : public ::testing::Test {
protected:
    // Declared before the pager, whose initializer takes its address. The window is the pager's
    // parent and deletes it, so the fixture has no clean-up of its own.
    touches::Window window;
    ScrollView* pager = new ScrollView(&window);
    int scrolls = 0;

    void SetUp() override
    {
        pager->setGeometry(20, 10, 280, 380);
        pager->setPagingEnabled(true);
        for (int i = 0; i < 3; ++i) {
            // Pages are children of the content view, at x = 0, 280 and 560 within it, so turning
            // a page moves the offset by exactly 280.
            auto* page = new ImageView(pager->contentView());
            QImage picture(28, 32, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 100, 200, 200));
            page->setImage(picture);
            page->setGeometry(280 * i, 0, 280, 320);
        }
        // 840 points of content in a pager 280 wide leave 560 as the largest offset across. The
        // height equals the pager's own 380, which leaves nothing to scroll up and down.
        pager->setContentSize({3 * 280, 380});
        pager->onScroll([this] { ++scrolls; });
        window.show();
    }

    // Runs the event loop for up to two seconds, since a page comes to rest by animation. The
    // comparison is exact, so the offset has to land on the page's edge and not merely near it.
    bool settlesAt(qreal x)
    {
        return RunLoop::runUntil([&] { return pager->contentOffset().x() == x; }, 2000);
    }
};

TEST_F(PagerTest, ALongDragTurnsThePageAndAShortSlowOneSnapsBack)
{
    touches::drag(&window, {250, 200}, {90, 200}); // 160 points, more than half a page
    EXPECT_TRUE(settlesAt(280));
    EXPECT_GT(scrolls, 0);

    // This drag starts from the second page, so snapping back means returning to 280.
    touches::down(&window, {250, 200});
    touches::move(&window, {230, 200});
    touches::move(&window, {210, 200});
    touches::wait(250); // a slow finger: 40 points in a quarter of a second
    touches::up(&window, {210, 200});
    EXPECT_TRUE(settlesAt(280));
}

TEST_F(PagerTest, AQuickFlickTurnsOnePageAndTheLastPageStaysTheLast)
{
    // Well short of half a page, which is 140 points, so the speed has to turn it: the two moves
    // carry times one millisecond apart.
    touches::drag(&window, {250, 200}, {210, 200}, 2); // 40 points at once
    EXPECT_TRUE(settlesAt(280));
    touches::drag(&window, {280, 200}, {30, 200});
    EXPECT_TRUE(settlesAt(560));
    // The same long drag again, now with no page left to turn to.
    touches::drag(&window, {280, 200}, {30, 200});
    EXPECT_TRUE(settlesAt(560));
    touches::drag(&window, {60, 200}, {100, 200}, 2);
    EXPECT_TRUE(settlesAt(280)) << "a flick the other way goes back a page";
}

TEST_F(PagerTest, OffsetsSetInCodeStayInsideTheContentAndAreReported)
{
    // A jump without animation is reported once, before the call returns.
    pager->setContentOffset({560, 0});
    EXPECT_EQ(pager->contentOffset(), QPointF(560, 0));
    EXPECT_EQ(scrolls, 1);
    // Each axis is limited on its own: 5000 comes down to 560 and -30 comes up to 0.
    pager->setContentOffset({5000, -30});
    EXPECT_EQ(pager->contentOffset(), QPointF(560, 0));
    // The animated form arrives later, so the test waits for it where the jumps above are checked
    // at once.
    pager->setContentOffset({0, 0}, true);
    EXPECT_TRUE(settlesAt(0));
    pager->scrollRectToVisible({1400, 320, 280, 320}, false);
    EXPECT_EQ(pager->contentOffset(), QPointF(560, 0)) << "a place beyond the content scrolls to its end";
}

TEST_F(PagerTest, WithScrollingOffADragMovesNothing)
{
    pager->setScrollEnabled(false);
    touches::drag(&window, {250, 200}, {30, 200});
    EXPECT_EQ(pager->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(scrolls, 0);
}

TEST_F(PagerTest, ASubviewBeyondTheContentSizeIsHeldButDoesNotScroll)
{
    // A caption under the first picture reaches 10 points below the pager.
    auto* caption = new QWidget(pager->contentView());
    // 320 + 70 = 390, against a content height of 380.
    caption->setGeometry(0, 320, 250, 70);
    caption->show();
    // Set again now that the caption exists: the content view has to grow to hold it, while the
    // content size stays as given.
    pager->setContentSize({3 * 280, 380});
    EXPECT_EQ(pager->contentSize(), QSizeF(3 * 280, 380));
    EXPECT_GE(pager->contentView()->height(), 390);
    touches::drag(&window, {150, 300}, {150, 100});
    // Gives any movement after the release time to show before the offset is checked.
    RunLoop::runFor(100);
    EXPECT_EQ(pager->contentOffset().y(), 0) << "nothing to scroll up and down";
    pager->setContentOffset({0, 50});
    EXPECT_EQ(pager->contentOffset(), QPointF(0, 0));
}

TEST(ScrollView, IsClearSoThatWhatLiesBehindItShows)
{
    touches::Window window;
    auto* behind = new ImageView(&window);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    behind->setImage(red);
    behind->setGeometry(110, 131, 100, 168);
    // Created after the picture, so it is stacked above this sibling and covers it entirely.
    auto* pager = new ScrollView(&window);
    pager->setGeometry(20, 10, 280, 380);
    pager->setContentSize({280, 380});
    window.show();
    // The point lies inside both the picture and the pager, so red can only show through a clear
    // pager.
    EXPECT_EQ(window.grab().toImage().pixelColor(160, 200), QColor(Qt::red));
}

} // namespace
