// The on-screen keyboard's heights and its coming and going with the focus, rotations and who
// hears of them, and the network-activity indicator set from any thread.
#include "Phone.h"

#include "platform/base/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationStack.h"

#include <QLineEdit>

#include <thread>

using namespace platform;

namespace {

// Checks the keyboard, rotation and the network indicator, which are reached through objects or
// calls shared by the whole process. Tests connect to their signals, cause a change and compare
// what was heard with the resulting state. Rotation passes from the window to the top screen,
// which may refuse it, and the window's size, the views' frames and the keyboard's height follow
// from the outcome. Where a change arrives later, the test runs the run loop until it is seen or
// two seconds have passed.
TEST(KeyboardHeight, IsTwoHundredSixteenPointsUprightAndOneHundredSixtyTwoTurned)
{
    const std::pair<Orientation, int> cases[] = {
        {Orientation::Portrait, 216},
        {Orientation::PortraitUpsideDown, 216},
        {Orientation::LandscapeLeft, 162},
        {Orientation::LandscapeRight, 162},
    };
    for (const auto& [orientation, height] : cases)
        EXPECT_EQ(Keyboard::height(orientation), height) << orientationName(orientation).toStdString();
}

using KeyboardTest = PhoneTest;

TEST_F(KeyboardTest, ComesUpWhileAnEditableFieldHasTheFocus)
{
    auto* field = new QLineEdit(window.get());
    auto* fixed = new QLineEdit(window.get());
    fixed->setReadOnly(true);
    field->setGeometry(45, 110, 230, 30);
    fixed->setGeometry(45, 210, 230, 30);
    field->show();
    fixed->show();
    std::vector<QRect> shown;
    int hidden = 0;
    QObject::connect(&Keyboard::shared(), &Keyboard::shown, window.get(),
                     [&](QRect r) { shown.push_back(r); });
    QObject::connect(&Keyboard::shared(), &Keyboard::hidden, window.get(), [&] { ++hidden; });

    field->setFocus();
    // The keyboard may come up after setFocus() has returned, so the run loop has to run. ASSERT
    // ends the test here if it does not come, since the checks below need its frame.
    ASSERT_TRUE(RunLoop::runUntil([] { return Keyboard::shared().isVisible(); }, 2000));
    // An upright window is 480 points high, so a keyboard of 216 starts at 480 - 216 = 264.
    EXPECT_EQ(shown, std::vector<QRect>{QRect(0, 264, 320, 216)});
    EXPECT_EQ(Keyboard::shared().frame(), QRect(0, 264, 320, 216));
    EXPECT_TRUE(window->keyboardPanel()->isVisible());
    EXPECT_EQ(window->keyboardPanel()->target(), field);

    // The read-only field takes the focus but cannot be edited, so the keyboard goes away although
    // a field still has the focus.
    fixed->setFocus();
    ASSERT_TRUE(RunLoop::runUntil([] { return !Keyboard::shared().isVisible(); }, 2000));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(window->keyboardPanel()->isVisible());
}

// A screen that turns with the phone when it is allowed to, and says what it was told.
class Turning : public Screen {
public:
    // With turns false the screen accepts Portrait alone; with true it accepts whatever
    // orientation it is asked about.
    explicit Turning(bool turns) : m_turns(turns) {}
    // will holds the orientation being turned to and the duration, while did holds the orientation
    // that was left.
    std::vector<std::pair<Orientation, double>> will;
    std::vector<Orientation> did;

    bool shouldAutorotate(Orientation o) const override { return m_turns || o == Orientation::Portrait; }
    void willRotate(Orientation to, double seconds) override { will.emplace_back(to, seconds); }
    void didRotate(Orientation from) override { did.push_back(from); }

private:
    bool m_turns;
};

class RotationTest : public PhoneTest {
protected:
    std::vector<std::pair<Orientation, Orientation>> heard;

    // Shows the screen as the root of a new stack and starts recording turns as pairs of new and
    // old orientation. The window is handed just the stack's view, so the caller keeps the
    // returned pointer for as long as it needs the stack. With the window as context, the
    // connection to the shared status bar ends when the window is destroyed.
    std::shared_ptr<NavigationStack> showOnStack(std::shared_ptr<Screen> screen)
    {
        auto stack = std::make_shared<NavigationStack>(std::move(screen));
        window->addSubview(stack->view());
        QObject::connect(&StatusBar::shared(), &StatusBar::orientationChanged, window.get(),
                         [this](Orientation to, Orientation from) { heard.emplace_back(to, from); });
        return stack;
    }
};

TEST_F(RotationTest, AScreenThatTurnsIsToldAndTheListenersHearOfIt)
{
    auto viewer = std::make_shared<Turning>(true);
    auto stack = showOnStack(viewer);

    EXPECT_TRUE(window->rotate(Orientation::LandscapeLeft));
    EXPECT_EQ(heard, (std::vector<std::pair<Orientation, Orientation>>{
                         {Orientation::LandscapeLeft, Orientation::Portrait}}));
    ASSERT_EQ(viewer->will.size(), 1u);
    EXPECT_EQ(viewer->will[0].first, Orientation::LandscapeLeft);
    EXPECT_GT(viewer->will[0].second, 0);
    EXPECT_EQ(viewer->did, std::vector<Orientation>{Orientation::Portrait});
    EXPECT_EQ(StatusBar::shared().orientation(), Orientation::LandscapeLeft);
    EXPECT_EQ(window->size(), QSize(480, 320));
    // The status bar takes 20 of the 320 points, which leaves 300 for the stack, and the
    // navigation bar takes 44 of those, which leaves 256 for the screen. Frames are relative to
    // the parent, hence y 44 and not 64.
    EXPECT_EQ(stack->view()->geometry(), QRect(0, 20, 480, 300));
    EXPECT_EQ(viewer->view()->geometry(), QRect(0, 44, 480, 256));
    EXPECT_EQ(Keyboard::currentHeight(), 162);

    EXPECT_TRUE(window->rotate(Orientation::Portrait));
    EXPECT_EQ(heard.back(), std::make_pair(Orientation::Portrait, Orientation::LandscapeLeft));
    EXPECT_EQ(window->size(), QSize(320, 480));
    EXPECT_EQ(viewer->view()->geometry(), QRect(0, 44, 320, 416));
}

TEST_F(RotationTest, AnUprightScreenStaysUprightAndNobodyHearsOfATurn)
{
    auto login = std::make_shared<Turning>(false);
    auto stack = showOnStack(login);
    // A refused turn returns false and leaves no trace: no callback, no signal, and the same size
    // and keyboard height.
    EXPECT_FALSE(window->rotate(Orientation::LandscapeRight));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(login->will.empty());
    EXPECT_EQ(StatusBar::shared().orientation(), Orientation::Portrait);
    EXPECT_EQ(window->size(), QSize(320, 480));
    EXPECT_EQ(Keyboard::currentHeight(), 216);
}

TEST(NetworkActivity, TheIndicatorIsSwitchedOnTheMainThreadWhoeverAsks)
{
    // The status bar outlives this test; the connection ends when context is destroyed.
    QObject context;
    int changes = 0;
    QObject::connect(&StatusBar::shared(), &StatusBar::networkActivityChanged, &context, [&] { ++changes; });
    // The thread has finished by the next line, but its request waits for the main thread, which
    // has not run its loop yet.
    std::thread([] { NetworkActivity::setVisible(true); }).join();
    EXPECT_FALSE(StatusBar::shared().isNetworkActivityIndicatorVisible()); // not yet: handed over
    ASSERT_TRUE(
        RunLoop::runUntil([] { return StatusBar::shared().isNetworkActivityIndicatorVisible(); }, 2000));
    // Asked on the main thread, the change takes effect before the call returns. With the one
    // handed over earlier that makes two signals.
    NetworkActivity::setVisible(false);
    EXPECT_FALSE(StatusBar::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(changes, 2);
}

} // namespace
