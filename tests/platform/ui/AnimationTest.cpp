// Layer transitions (start and stop callbacks, values under keys) and frame animations that
// start from where a view is now.
#include "Phone.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Transition.h"

#include <QGraphicsEffect>

using namespace platform;

namespace {

class TransitionTest : public PhoneTest {
protected:
    // The window owns this view, so a test deletes it only after taking it out of the window.
    QWidget* target = new QWidget(window.get());

    void SetUp() override
    {
        PhoneTest::SetUp();
        target->setGeometry(0, 370, 320, 50);
        target->show();
    }
};

TEST_F(TransitionTest, TheStartCallbackSeesTheValueStoredUnderItsKey)
{
    QVariant seen;
    bool startedInAdd = false;
    // Stays empty until the stop callback comes, so a transition that never stopped differs from
    // one that stopped unfinished.
    std::optional<bool> finished;
    bool coveredWhilePlaying = false;

    Transition push(Transition::Subtype::FromRight);
    push.setDuration(0.2);
    push.setTiming(Transition::Timing::EaseInEaseOut);
    push.setValue("mykey", "more");
    push.onStart([&](const Transition& t) {
        seen = t.value("mykey");
        // While the transition plays, a graphics effect on the view draws in its place; it must be
        // there by the time the start callback runs.
        coveredWhilePlaying = target->graphicsEffect() != nullptr;
    });
    push.onStop([&](const Transition&, bool done) { finished = done; });
    Transition::add(target, push);
    // Takes note right after add() returns: seen is valid here only if the start callback ran
    // inside that call.
    startedInAdd = seen.isValid();

    EXPECT_FALSE(startedInAdd); // it starts on a later turn of the loop
    EXPECT_TRUE(Transition::isPlaying(target));
    settle();
    EXPECT_EQ(seen, QVariant("more"));
    EXPECT_TRUE(coveredWhilePlaying);
    EXPECT_EQ(finished, true);
    EXPECT_FALSE(Transition::isPlaying(target));
    EXPECT_EQ(target->graphicsEffect(), nullptr); // the view shows itself again
}

TEST_F(TransitionTest, ATransitionReplacedUnderTheSameKeyStopsUnfinished)
{
    std::vector<std::pair<QString, bool>> stops;
    for (const char* word : {"more", "less"}) {
        Transition t;
        t.setDuration(0.3);
        t.setValue("mykey", word);
        // The callback gets the transition that stopped, so the word under its key tells which of
        // the two it was.
        t.onStop([&stops](const Transition& done, bool finished) {
            stops.emplace_back(done.value("mykey").toString(), finished);
        });
        Transition::add(target, t);
        // Lets the transition get going before the next one is added, so that "less" replaces one
        // that is already playing.
        RunLoop::runUntil([&] { return Animations::running() > 0; }, 1000);
    }
    settle();
    EXPECT_EQ(stops, (std::vector<std::pair<QString, bool>>{{"more", false}, {"less", true}}));
}

TEST_F(TransitionTest, TheSwapOfTwoRowsLeavesOnlyTheIncomingOneOnceItHasStarted)
{
    auto* first = target;
    auto* second = new QWidget(window.get());
    second->setGeometry(first->geometry());
    second->stackUnder(first); // put in as the backmost view
    second->show();

    Transition t;
    t.setValue("mykey", "more");
    // The old row goes only when the new one has started. Taking it out right after add() would
    // leave a gap, since the start comes on a later turn of the loop.
    t.onStart([&](const Transition& started) {
        if (started.value("mykey") == "more")
            first->setParent(nullptr);
    });
    Transition::add(second, t);
    settle();
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_EQ(second->parentWidget(), window.get());
    EXPECT_TRUE(second->isVisible());
    // Without a parent the row no longer belongs to the window, so the test must delete it.
    delete first;
}

using FrameAnimationTest = PhoneTest;

TEST_F(FrameAnimationTest, ASecondMoveStartsWhereTheFirstHadGot)
{
    auto* box = new QWidget(window.get());
    box->setGeometry(0, 100, 100, 100);
    box->show();
    int firstDone = 0;
    int secondDone = 0;
    animateFrame(box, QRect(200, 100, 100, 100), 0.4, [&] { ++firstDone; });
    // Catches the box somewhere past 40 on its way from 0 to 200. The exact place depends on
    // timing, so the later checks use the position that was read.
    ASSERT_TRUE(RunLoop::runUntil([&] { return box->x() > 40; }, 2000));
    const QPoint midway = box->pos();
    // Had the box already arrived, there would be no running move to replace.
    ASSERT_LT(midway.x(), 200);

    // The new target keeps the x just reached, so this move is purely vertical. If x changed
    // afterwards, the first move would still be pulling at the box.
    animateFrame(box, QRect(midway.x(), 300, 100, 100), 0.4, [&] { ++secondDone; });
    EXPECT_EQ(box->pos(), midway); // not back at the first move's start
    EXPECT_EQ(firstDone, 1);       // the first move ended there
    ASSERT_TRUE(RunLoop::runUntil([&] { return box->y() > 100; }, 2000));
    EXPECT_EQ(box->x(), midway.x());
    settle();
    EXPECT_EQ(box->geometry(), QRect(midway.x(), 300, 100, 100));
    EXPECT_EQ(secondDone, 1);
}

TEST_F(FrameAnimationTest, SeveralViewsMoveInOneAnimationAndZeroSecondsIsAtOnce)
{
    auto* picture = new QWidget(window.get());
    auto* bar = new QWidget(window.get());
    picture->setGeometry(0, 0, 320, 360);
    bar->setGeometry(0, 360, 320, 60);
    int done = 0;
    animateFrames({{picture, QRect(80, 0, 320, 225)}, {bar, QRect(0, 225, 480, 50)}}, 0.2, [&] { ++done; });
    // The callback belongs to the whole animation: two views move, but it is called once, and not
    // before the end.
    EXPECT_EQ(done, 0);
    settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(picture->geometry(), QRect(80, 0, 320, 225));
    EXPECT_EQ(bar->geometry(), QRect(0, 225, 480, 50));

    // With zero seconds both the frame and the callback are done before the call returns, so no
    // settle() is needed. The counter goes on from 1 to 2.
    animateFrame(bar, QRect(0, 370, 320, 50), 0, [&] { ++done; });
    EXPECT_EQ(bar->geometry(), QRect(0, 370, 320, 50));
    EXPECT_EQ(done, 2);
}

TEST_F(FrameAnimationTest, AViewNamedTwiceEndsAtItsLastFrameAndTheCallbackWaitsForAllMoves)
{
    auto* picture = new QWidget(window.get());
    auto* bar = new QWidget(window.get());
    picture->setGeometry(0, 0, 320, 360);
    bar->setGeometry(0, 360, 320, 60);
    int done = 0;
    // The picture's second entry replaces its first within the same call, so it heads for 0, 40
    // and not for 80, 0.
    animateFrames(
        {{picture, QRect(80, 0, 320, 225)}, {picture, QRect(0, 40, 320, 225)}, {bar, QRect(0, 225, 480, 50)}},
        0.2, [&] { ++done; });
    // A replaced move ends at once. If that end counted as the end of the animation, the callback
    // would have come already.
    EXPECT_EQ(done, 0) << "the first move of the picture was replaced, the others still run";
    settle();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(picture->geometry(), QRect(0, 40, 320, 225));
    EXPECT_EQ(bar->geometry(), QRect(0, 225, 480, 50));
}

} // namespace
