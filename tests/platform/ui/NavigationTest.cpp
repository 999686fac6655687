// Navigation stacks: lazily built screens, push and pop with the slide, the back button and its
// title, bar items, the toolbar, and showing another screen's view in the stack's place.
#include "Phone.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Toolbar.h"

#include <QLabel>

#include <string>
#include <vector>

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// A screen that writes down what the stack tells it.
class Probe : public Screen {
public:
    // The title is made from m_name because the parameter has been moved from by then. The log is
    // kept by reference and must outlive the screen.
    Probe(std::string name, Log& log) : m_name(std::move(name)), m_log(log)
    {
        setTitle(QString::fromStdString(m_name));
    }

    int loads = 0;

    // The four callbacks write the screen's name and the event into the shared log, so the order
    // across several screens can be compared as one list.
    void viewWillAppear(bool) override { m_log.push_back(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log.push_back(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log.push_back(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log.push_back(m_name + ":didDisappear"); }

protected:
    // Counts how often the view is built, which tells a screen that is reused from one that is
    // built again.
    void viewDidLoad() override { ++loads; }

private:
    std::string m_name;
    Log& m_log;
};

// A stack with the root screen "A", not yet in the window, so a test decides when it is shown. log
// comes first among the members because the probes refer to it: it is created before them and
// destroyed after them.
class NavigationTest : public PhoneTest {
protected:
    Log log;
    std::shared_ptr<Probe> root = std::make_shared<Probe>("A", log);
    std::shared_ptr<NavigationStack> stack = std::make_shared<NavigationStack>(root);

    std::shared_ptr<Probe> probe(const std::string& name) { return std::make_shared<Probe>(name, log); }

    // Clears the log after showing the stack, so that a test's list starts without the root's own
    // appearance.
    void show()
    {
        window->addSubview(stack->view());
        log.clear();
    }

    // geometry() is relative to the parent, so frames are mapped to the window to compare views at
    // different depths.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }

    // tap() waits for the animations, so the slide back has ended on return. A missing button ends
    // this helper but not the test that called it.
    void tapBack()
    {
        QAbstractButton* back = window->backButton();
        ASSERT_NE(back, nullptr);
        tap(QRectF(inWindow(back)).center());
    }
};

TEST_F(NavigationTest, TheRootIsBuiltWhenTheStackIsShownAndFillsTheRoomBelowTheBar)
{
    EXPECT_FALSE(root->isViewLoaded());
    // The view is added directly and not through show(), which would clear the two entries checked
    // below.
    window->addSubview(stack->view());
    EXPECT_EQ(root->loads, 1);
    EXPECT_EQ(log, (Log{"A:willAppear", "A:didAppear"}));
    EXPECT_EQ(inWindow(stack->view()), QRect(0, 20, 320, 460));
    // The status bar's 20 points and the navigation bar's 44 put the top at 64, and 480 - 64
    // leaves 416.
    EXPECT_EQ(inWindow(root->view()), QRect(0, 64, 320, 416));
    EXPECT_EQ(stack->navigationBar()->titleView()->text(), "A");
    EXPECT_EQ(window->backButton(), nullptr);
}

TEST_F(NavigationTest, APushSlidesInFromTheRightAndTheBackButtonIsTitledAfterTheScreenBelow)
{
    show();
    auto b = probe("B");
    stack->push(b, true);
    EXPECT_TRUE(stack->isAnimating());
    EXPECT_EQ(b->view()->x(), 320); // the slide starts off the right edge
    // Before the slide has run, just the two "will" events have been sent; the "did" events follow
    // once it has ended.
    EXPECT_EQ(log, (Log{"A:willDisappear", "B:willAppear"}));
    settle();

    EXPECT_EQ(log, (Log{"A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(stack->topScreen(), b.get());
    EXPECT_EQ(inWindow(b->view()), QRect(0, 64, 320, 416));
    EXPECT_TRUE(b->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(stack->navigationBar()->titleView()->text(), "B");
    ASSERT_NE(window->backButton(), nullptr);
    EXPECT_EQ(window->backButton()->text(), "A");
}

TEST_F(NavigationTest, TheBackButtonPopsAndAScreenOnlyTheStackHeldGoesWhenTheSlideHasEnded)
{
    show();
    stack->push(probe("B"), false);
    std::weak_ptr<Probe> c;
    {
        // The local pointer goes at the end of this block, so the stack is left as the owner and
        // the weak pointer can show when C is destroyed.
        auto screen = probe("C");
        c = screen;
        stack->push(screen, true);
    }
    settle();
    log.clear();

    tapBack();
    EXPECT_TRUE(c.expired());
    EXPECT_EQ(log, (Log{"C:willDisappear", "B:willAppear", "C:didDisappear", "B:didAppear"}));
    // A and B remain, so the back button is named after A.
    EXPECT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->navigationBar()->titleView()->text(), "B");
    EXPECT_EQ(window->backButton()->text(), "A");
    EXPECT_EQ(inWindow(stack->topScreen()->view()), QRect(0, 64, 320, 416));

    tapBack();
    EXPECT_EQ(stack->topScreen(), root.get());
    EXPECT_TRUE(root->view()->isVisible());
    EXPECT_EQ(window->backButton(), nullptr);
    EXPECT_EQ(stack->pop(true), nullptr); // the root stays
}

TEST_F(NavigationTest, AScreenKeptElsewhereOutlivesItsPopAndIsBuiltOnce)
{
    show();
    auto settings = probe("S");
    for (int round = 0; round < 2; ++round) {
        stack->push(settings, true);
        settle();
        // pop() returns the screen it removed. The test's own pointer keeps that screen alive, and
        // its built view is used again in the second round.
        EXPECT_EQ(stack->pop(true), settings);
        settle();
    }
    EXPECT_EQ(settings->loads, 1);
    EXPECT_EQ(settings->navigationStack(), nullptr);
    EXPECT_EQ(stack->count(), 1);
}

TEST_F(NavigationTest, PushingAScreenThatIsAlreadyOnAStackChangesNothing)
{
    show();
    stack->push(root, true);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_FALSE(stack->isAnimating());
}

TEST_F(NavigationTest, TheBackButtonSaysNazadWhenTheTitleBelowIsEmptyOrTooLong)
{
    // A short title is used as it is, while an empty one and one too long for the button are
    // replaced by the Russian word for "Back".
    const struct {
        QString below;
        QString shown;
    } cases[] = {
        {"Друзья", "Друзья"},
        {"", "Назад"},
        {"Оценки фотографий моих друзей и гостей", "Назад"},
    };
    show();
    for (const auto& c : cases) {
        root->setTitle(c.below);
        stack->push(probe("top"), false);
        ASSERT_NE(window->backButton(), nullptr);
        EXPECT_EQ(window->backButton()->text(), c.shown) << c.below.toStdString();
        // Popping without a slide brings the root back at once for the next title.
        stack->pop(false);
    }
}

TEST_F(NavigationTest, TheBarFollowsTheTopScreensTitleItemsAndHiddenBackButton)
{
    show();
    auto top = probe("B");
    stack->push(top, false);
    NavigationBar* bar = stack->navigationBar();

    // The screen is already on the stack, so the bar has to take up a title changed later as well.
    top->setTitle("Сообщения");
    EXPECT_EQ(bar->titleView()->text(), "Сообщения");
    EXPECT_GT(bar->titleView()->x(), window->backButton()->geometry().right());

    int reloads = 0;
    top->setRightBarItem(BarButtonItem::withTitle("Назад", BarButtonItem::Style::Plain, [&] { ++reloads; }));
    QWidget* right = top->rightBarItem()->view();
    EXPECT_EQ(right->parentWidget(), bar);
    // QRect::right() is x + width - 1, so a margin of 5 points in a bar 320 wide gives 314.
    EXPECT_EQ(right->geometry().right(), 320 - 5 - 1);
    tap(QRectF(inWindow(right)).center());
    EXPECT_EQ(reloads, 1);

    // A left item stands in place of the back button.
    top->setLeftBarItem(BarButtonItem::withPicture("reload.png", BarButtonItem::Style::Plain, [] {}));
    EXPECT_EQ(window->backButton(), nullptr);
    EXPECT_EQ(top->leftBarItem()->view()->x(), 5);
    // Taking the left item away brings the back button back, since the root is still below this
    // screen.
    top->setLeftBarItem(nullptr);
    EXPECT_NE(window->backButton(), nullptr);

    // Hiding the back button puts nothing in its place: the left item stays null.
    top->setHidesBackButton(true);
    EXPECT_EQ(window->backButton(), nullptr);
    EXPECT_EQ(top->leftBarItem(), nullptr);
}

TEST_F(NavigationTest, AShownToolbarTakesFortyFourPointsAndShowsTheTopScreensItems)
{
    show();
    auto top = probe("B");
    top->setToolbarItems({BarButtonItem::flexibleSpace(),
                          BarButtonItem::withTitle("Выйти", BarButtonItem::Style::Bordered, [] {})});
    stack->push(top, false);
    EXPECT_FALSE(stack->toolbar()->isVisible());

    stack->setToolbarHidden(false);
    EXPECT_EQ(inWindow(stack->toolbar()), QRect(0, 436, 320, 44));
    // The toolbar takes the lowest 44 points of the window, and the screen shrinks from 416 to
    // 372.
    EXPECT_EQ(inWindow(top->view()), QRect(0, 64, 320, 372));
    ASSERT_EQ(stack->toolbar()->items().size(), 2);
    QWidget* quit = stack->toolbar()->items()[1]->view();
    EXPECT_EQ(quit->parentWidget(), stack->toolbar());
    EXPECT_EQ(quit->geometry().right(), 320 - 6 - 1); // the flexible space pushes it to the right

    // The root has no toolbar items, so the toolbar, still switched on, becomes empty.
    stack->pop(false);
    EXPECT_TRUE(stack->toolbar()->items().isEmpty());
}

TEST_F(NavigationTest, AnotherStacksViewShownInItsPlaceWorksAsThatStackAndAPushBringsTheOwnBack)
{
    show();
    auto friendsRoot = probe("F");
    auto friends = std::make_shared<NavigationStack>(friendsRoot);

    // The other stack is put in place of the whole content, with its own navigation bar, and is
    // not pushed. The appearance callbacks run as in a push, for A and for F, the other stack's
    // top screen.
    stack->replaceDisplayedView(friends);
    EXPECT_EQ(log, (Log{"A:willDisappear", "F:willAppear", "A:didDisappear", "F:didAppear"}));
    EXPECT_EQ(inWindow(friends->view()), QRect(0, 20, 320, 460));
    EXPECT_TRUE(friends->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    EXPECT_EQ(window->displayedStack(), friends.get());
    EXPECT_EQ(window->displayedScreen(), friendsRoot.get());

    // Its own pushes and back button work where it is shown.
    friends->push(probe("G"), true);
    settle();
    ASSERT_NE(window->backButton(), nullptr);
    EXPECT_EQ(window->backButton()->text(), "F");
    tapBack();
    EXPECT_EQ(friends->topScreen(), friendsRoot.get());

    log.clear();
    auto home = probe("H");
    // Pushing on the outer stack ends the replacement. The other stack was not counted among its
    // screens, so the new back button is named after A.
    stack->push(home, true);
    settle();
    EXPECT_FALSE(friends->view()->isVisible());
    EXPECT_EQ(stack->replacement(), nullptr);
    EXPECT_EQ(window->displayedScreen(), home.get());
    EXPECT_EQ(inWindow(home->view()), QRect(0, 64, 320, 416));
    EXPECT_EQ(window->backButton()->text(), "A");
}

TEST_F(NavigationTest, AScreenOfTheStackShownInItsPlaceGoesBackHomeAfterwards)
{
    show();
    auto settings = probe("S");
    stack->push(settings, false);
    // The root lies below settings in this same stack. As a replacement it fills the room from y
    // 20, including the navigation bar's, so there is no back button.
    stack->replaceDisplayedView(root); // the login screen's view put back as the content
    EXPECT_EQ(root->view()->parentWidget(), stack->view());
    EXPECT_EQ(inWindow(root->view()), QRect(0, 20, 320, 460));
    EXPECT_EQ(window->backButton(), nullptr);

    // Null ends the replacement and shows the top screen, settings, again.
    stack->replaceDisplayedView(nullptr);
    EXPECT_TRUE(settings->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());
    stack->pop(false);
    EXPECT_TRUE(root->view()->isVisible());
    // After the pop the root's view has to be back in its usual place below the bar, not at the
    // larger frame it had as a replacement.
    EXPECT_EQ(inWindow(root->view()), QRect(0, 64, 320, 416));
}

} // namespace
