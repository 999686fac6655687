/*
 * Keeps shared screens in a vector, the last on top, and shows the top one's view between two
 * bars, or another screen's view instead of all that. push and pop change the vector, send the
 * will-calls, place the view and refresh the bars; the did-calls wait in a callback that runs at
 * once or when the slide ends. A slide under way is finished before the next change starts. Until
 * the stack's view is built, push and pop only keep the books, and loadView catches up.
 */
#include "platform/ui/NavigationStack.h"

#include "platform/base/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace platform {
namespace {

constexpr int kSlideMs = 350;

} // namespace

// The stack's view: it lays out the stack's content whenever its size changes (a rotation).
class NavigationStackView : public QWidget {
public:
    explicit NavigationStackView(NavigationStack* stack) : m_stack(stack)
    {
        resize(geometry::kScreenWidth, geometry::kScreenHeight - geometry::kStatusBarHeight);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The pointer reads null once the stack is gone, should the view outlive it.
        if (m_stack)
            m_stack->relayout();
    }

private:
    QPointer<NavigationStack> m_stack;
};

NavigationStack::NavigationStack()
{
    m_release.setSingleShot(true);
    m_release.setInterval(0);
    // The vector is moved out before its screens are destroyed, so code run by their destructors
    // finds m_leaving already empty.
    connect(&m_release, &QTimer::timeout, this, [this] { auto gone = std::exchange(m_leaving, {}); });
}

NavigationStack::NavigationStack(std::shared_ptr<Screen> root) : NavigationStack()
{
    push(std::move(root), false);
}

NavigationStack::~NavigationStack()
{
    // The slide's callback uses both screens and topScreen, so it has to run while m_screens is
    // still whole.
    finishSlide();
    // Screens kept alive elsewhere keep their views; the stack's own view goes.
    for (const auto& screen : m_screens) {
        // A screen that lives on must not point at a dead stack; push would also refuse it for as
        // long as m_stack is set.
        screen->m_stack = nullptr;
        if (screen->isViewLoaded()) {
            screen->view()->hide();
            // Left as a child, the view would be deleted along with the stack's own view.
            screen->view()->setParent(nullptr);
        }
    }
    if (m_replacement && m_replacement->isViewLoaded()) {
        m_replacement->view()->hide();
        m_replacement->view()->setParent(nullptr);
    }
}

void NavigationStack::loadView()
{
    auto* host = new NavigationStackView(this);
    m_own = new QWidget(host);
    m_own->setObjectName(QStringLiteral("navigationContent"));
    m_own->setGeometry(host->rect());
    m_bar = new NavigationBar(m_own);
    // The popped screen returned here is dropped at once. The slide's callback or m_leaving still
    // holds it, so it outlives the click.
    connect(m_bar, &NavigationBar::backPressed, this, [this] { pop(true); });
    m_toolbar = new Toolbar(m_own);
    // relayout does nothing without m_view, so the host is handed over first.
    setView(host);
    relayout();
    // Only the top screen's view is asked for; a lower screen's view can wait until a pop places
    // it.
    if (Screen* top = topScreen())
        place(top);
    refreshBars();
}

Screen* NavigationStack::topScreen() const
{
    return m_screens.empty() ? nullptr : m_screens.back().get();
}

QList<Screen*> NavigationStack::screens() const
{
    QList<Screen*> list;
    for (const auto& s : m_screens)
        list.append(s.get());
    return list;
}

bool NavigationStack::isAnimating() const
{
    // m_slide turns null when the group is deleted; the state check covers the time between the
    // slide's end and that deletion.
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

NavigationBar* NavigationStack::navigationBar()
{
    // Called for its effect: the bar does not exist until loadView has run.
    view();
    return m_bar;
}

Toolbar* NavigationStack::toolbar()
{
    view();
    return m_toolbar;
}

void NavigationStack::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (isViewLoaded())
        relayout();
}

void NavigationStack::setToolbarHidden(bool hidden)
{
    m_toolbarHidden = hidden;
    if (isViewLoaded())
        relayout();
}

QRect NavigationStack::contentFrame() const
{
    const QSize size =
        m_own ? m_own->size()
              : QSize(geometry::kScreenWidth, geometry::kScreenHeight - geometry::kStatusBarHeight);
    const int top = m_barHidden ? 0 : geometry::kNavigationBarHeight;
    const int bottom = m_toolbarHidden ? 0 : geometry::kToolbarHeight;
    // The height stops at zero when the stack is shorter than its bars.
    return QRect(0, top, size.width(), std::max(0, size.height() - top - bottom));
}

void NavigationStack::relayout()
{
    QWidget* host = m_view;
    if (!host || !m_own)
        return;
    m_own->setGeometry(host->rect());
    if (m_replacement && m_replacement->isViewLoaded())
        m_replacement->view()->setGeometry(host->rect());
    m_bar->setGeometry(0, 0, host->width(), geometry::kNavigationBarHeight);
    m_bar->setVisible(!m_barHidden);
    m_toolbar->setGeometry(0, host->height() - geometry::kToolbarHeight, host->width(),
                           geometry::kToolbarHeight);
    m_toolbar->setVisible(!m_toolbarHidden);
    // During a slide the animation owns the position of the top view, so its frame is left alone.
    if (!isAnimating())
        if (Screen* top = topScreen(); top && top->isViewLoaded())
            top->view()->setGeometry(contentFrame());
    m_toolbar->raise();
    m_bar->raise();
}

void NavigationStack::place(Screen* screen)
{
    QWidget* v = screen->view();
    if (v->parentWidget() != m_own)
        v->setParent(m_own);
    v->setGeometry(contentFrame());
    v->show();
    // A newly parented view lands above its siblings, so the bars are lifted over it again.
    m_toolbar->raise();
    m_bar->raise();
}

// Used when the stack's own content comes back: the top view is put in place and the others are
// hidden, without building a view that is not loaded yet.
void NavigationStack::layoutScreens()
{
    for (const auto& screen : m_screens) {
        if (screen.get() == topScreen())
            place(screen.get());
        else if (screen->isViewLoaded())
            screen->view()->hide();
    }
}

void NavigationStack::watch(Screen* screen)
{
    // A second watch of the same screen adds nothing. Qt can only tell such duplicates apart for
    // member functions, so a lambda would not do here. pop takes the connection away.
    connect(screen, &Screen::navigationItemChanged, this, &NavigationStack::refreshBars,
            Qt::UniqueConnection);
}

void NavigationStack::refreshBars()
{
    // A watched screen can report a change before the stack's view, and so the bar, is built.
    if (!m_bar)
        return;
    Screen* top = topScreen();
    if (!top) {
        m_bar->setContent(QString(), nullptr, nullptr, std::nullopt);
        m_toolbar->setItems({});
        return;
    }
    std::optional<QString> back;
    // With A, B and C stacked, index 3 - 2 = 1 gives B's title. An empty title still means a back
    // button; only nullopt means none.
    if (m_screens.size() > 1 && !top->hidesBackButton())
        back = m_screens[m_screens.size() - 2]->title();
    m_bar->setContent(top->title(), top->leftBarItem(), top->rightBarItem(), back);
    m_toolbar->setItems(top->toolbarItems());
}

void NavigationStack::push(std::shared_ptr<Screen> screen, bool animated)
{
    if (!screen)
        return;
    if (screen->m_stack) {
        Log::line(QStringLiteral("NavigationStack: a screen already on a stack was pushed again; ignored"));
        return;
    }
    finishSlide();
    // Done before the new screen joins the vector, so the appearance calls for the returning
    // content go to the old top screen.
    if (m_replacement)
        replaceDisplayedView(nullptr);

    Screen* below = topScreen();
    screen->m_stack = this;
    m_screens.push_back(screen);
    watch(screen.get());
    if (!isViewLoaded())
        return; // built, with the rest, when the stack's view is

    // The view is fetched before the appearance calls, so that viewWillAppear finds it built.
    QWidget* in = screen->view();
    if (below)
        below->viewWillDisappear(animated);
    screen->viewWillAppear(animated);
    place(screen.get());
    refreshBars();
    // The callback shares ownership of the new screen but holds below as a plain pointer. That one
    // is kept by m_screens, and pop finishes a slide before it takes a screen off.
    const auto ended = [this, below, screen, animated] {
        // If below is the top screen again by now, its view has to stay visible.
        if (below && below->isViewLoaded() && below != topScreen())
            below->view()->hide();
        if (below)
            below->viewDidDisappear(animated);
        screen->viewDidAppear(animated);
    };
    if (animated && below && below->isViewLoaded())
        slide(in, below->view(), true, ended);
    else
        ended();
}

std::shared_ptr<Screen> NavigationStack::pop(bool animated)
{
    if (m_screens.size() < 2)
        return nullptr;
    finishSlide();
    std::shared_ptr<Screen> leaving = m_screens.back();
    m_screens.pop_back();
    // From here on the popped screen no longer refreshes the bars, and with m_stack cleared it can
    // be pushed again.
    disconnect(leaving.get(), nullptr, this, nullptr);
    leaving->m_stack = nullptr;
    Screen* back = topScreen();
    if (!isViewLoaded())
        return leaving;

    leaving->viewWillDisappear(animated);
    back->viewWillAppear(animated);
    place(back);
    if (leaving->isViewLoaded())
        leaving->view()->raise(); // the leaving view slides away over nothing but its own place
    m_toolbar->raise();
    m_bar->raise();
    refreshBars();
    // Capturing leaving by shared pointer is what keeps the popped screen alive through the slide,
    // even if the caller drops the result.
    const auto ended = [leaving, back, animated] {
        if (leaving->isViewLoaded())
            leaving->view()->hide();
        leaving->viewDidDisappear(animated);
        back->viewDidAppear(animated);
    };
    if (animated && leaving->isViewLoaded()) {
        slide(back->view(), leaving->view(), false, ended);
    } else {
        ended();
        // The caller may be code of the leaving screen; it goes on the next turn at the earliest.
        m_leaving.push_back(leaving);
        m_release.start();
    }
    return leaving;
}

void NavigationStack::slide(QWidget* in, QWidget* out, bool forward, std::function<void()> done)
{
    const QRect frame = contentFrame();
    const int w = frame.width();
    auto* group = new QParallelAnimationGroup(this);
    const auto move = [group](QWidget* widget, QPoint from, QPoint to) {
        auto* a = new QPropertyAnimation(widget, "pos", group);
        a->setDuration(kSlideMs);
        a->setStartValue(from);
        a->setEndValue(to);
        a->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(a);
    };
    const QPoint home = frame.topLeft();
    const QPoint right = home + QPoint(w, 0);
    const QPoint left = home - QPoint(w, 0);
    // With a frame 320 wide at (0, 44), a push brings the new view from x = 320 to 0 while the old
    // one goes from 0 to -320. A pop runs the other way: in from -320, out to 320.
    if (forward) {
        move(in, right, home);
        move(out, home, left);
    } else {
        move(in, left, home);
        move(out, home, right);
    }
    in->move(forward ? right : left);
    QPointer<QWidget> outView = out;
    // The callback is let go as soon as it has run: it may hold the last reference to a popped
    // screen, which is not to wait for the group's own deletion.
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    connect(group, &QAbstractAnimation::finished, this, [group, outView, home, pending] {
        // The outgoing view returns to its resting place before the callback hides it. Both happen
        // in one call, so no repaint shows it there.
        if (outView)
            outView->move(home);
        // The group is still emitting finished, so it cannot be deleted on the spot.
        group->deleteLater();
        if (auto run = std::exchange(*pending, nullptr))
            run();
    });
    m_slide = group;
    Animations::track(group);
    group->start();
}

// The finished signal is delivered directly, so on return the callback has run and the did-calls
// are made. Callers count on this before they change the vector.
void NavigationStack::finishSlide()
{
    if (isAnimating())
        m_slide->setCurrentTime(m_slide->totalDuration()); // ends at once, with its callbacks
}

void NavigationStack::replaceDisplayedView(std::shared_ptr<Screen> screen)
{
    if (screen.get() == this)
        screen = nullptr;
    if (screen == m_replacement)
        return;
    finishSlide();
    QWidget* host = view();
    // Both screens are worked out before m_replacement changes, because shownScreen depends on it.
    Screen* leaving = shownScreen();
    Screen* coming = screen ? screen.get() : topScreen();
    if (screen)
        screen->view(); // built before anyone is told it appears
    if (leaving)
        leaving->viewWillDisappear(false);
    if (coming)
        coming->viewWillAppear(false);

    // old may be the last owner of the screen leaving points to; it lives to the end of the
    // function, so viewDidDisappear can still be called.
    std::shared_ptr<Screen> old = std::exchange(m_replacement, screen);
    // A view that has since found another parent keeps it.
    if (old && old->isViewLoaded() && old->view()->parentWidget() == host) {
        old->view()->hide();
        old->view()->setParent(nullptr);
    }
    if (screen) {
        QWidget* shown = screen->view();
        shown->setParent(host);
        shown->setGeometry(host->rect());
        shown->show();
        shown->raise();
        m_own->hide();
    } else {
        m_own->show();
        layoutScreens(); // a screen of this stack that was shown in its place comes back home
    }
    if (leaving)
        leaving->viewDidDisappear(false);
    if (coming)
        coming->viewDidAppear(false);
}

// Looks one level deep: a replacement that is itself a stack is returned as such, and passes
// appearance calls on to its own shown screen. displayedScreen follows the chain to its end
// instead.
Screen* NavigationStack::shownScreen()
{
    return m_replacement ? m_replacement.get() : topScreen();
}

NavigationStack* NavigationStack::displayedStack()
{
    if (!m_replacement)
        return this;
    if (auto* other = qobject_cast<NavigationStack*>(m_replacement.get()))
        return other->displayedStack();
    return nullptr;
}

Screen* NavigationStack::displayedScreen()
{
    if (!m_replacement)
        return topScreen();
    if (auto* other = qobject_cast<NavigationStack*>(m_replacement.get()))
        return other->displayedScreen();
    return m_replacement.get();
}

// This and the next three overrides pass the call to the screen on display; covered screens hear
// nothing, and an empty stack without a replacement drops it.
void NavigationStack::viewWillAppear(bool animated)
{
    if (Screen* s = shownScreen())
        s->viewWillAppear(animated);
}

void NavigationStack::viewDidAppear(bool animated)
{
    if (Screen* s = shownScreen())
        s->viewDidAppear(animated);
}

void NavigationStack::viewWillDisappear(bool animated)
{
    if (Screen* s = shownScreen())
        s->viewWillDisappear(animated);
}

void NavigationStack::viewDidDisappear(bool animated)
{
    if (Screen* s = shownScreen())
        s->viewDidDisappear(animated);
}

} // namespace platform
