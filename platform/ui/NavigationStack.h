#pragma once

#include "platform/ui/Screen.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QParallelAnimationGroup;

namespace platform {

class NavigationBar;
class Toolbar;

// A container screen that shows the top screen of a stack of screens under a navigation bar
// (and over a toolbar, when it is shown). Its view is 320 × 460 points (the window below the
// status bar); the top screen's view gets the room between the bars: 320 × 416 with the
// toolbar hidden. Screens are pushed and popped with the slide animation.
//
// The stack's view can show another screen's view in place of its own content
// (replaceDisplayedView), as the app does to show a list's stack in the main stack's place.
class NavigationStack : public Screen {
    Q_OBJECT
public:
    NavigationStack();
    explicit NavigationStack(std::shared_ptr<Screen> root);
    ~NavigationStack() override;

    // Puts screen on top. Its view is built now when the stack's view exists, else when the
    // stack's view is built. Pushing a screen that is already on a stack does nothing. A push
    // also ends a replacement: the stack shows its own content again.
    void push(std::shared_ptr<Screen> screen, bool animated);
    // Takes the top screen off, back to the one below; the root stays. The popped screen lives
    // until the slide has ended, then as long as the caller keeps it.
    std::shared_ptr<Screen> pop(bool animated);

    Screen* topScreen() const;
    QList<Screen*> screens() const;
    int count() const { return int(m_screens.size()); }
    bool isAnimating() const;

    NavigationBar* navigationBar();
    Toolbar* toolbar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden);

    // Shows screen's view (another stack's, say) as this stack's content, filling its view, and
    // keeps screen alive meanwhile. Null, or this stack itself, shows the stack's own content again.
    void replaceDisplayedView(std::shared_ptr<Screen> screen);
    // The screen whose view is shown in place of the stack's own content, or null.
    Screen* replacement() const { return m_replacement.get(); }

    // Where the top screen's view is put, in the stack's view.
    QRect contentFrame() const;

    // The stack whose bar is on display: this one, or the one shown in its place (following
    // further replacements); null when a plain screen is shown in its place.
    NavigationStack* displayedStack();
    // The screen the user sees: the displayed stack's top screen, or the plain screen shown in
    // this stack's place.
    Screen* displayedScreen();

    // Appearance reaches the screen on display.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    friend class NavigationStackView;
    Screen* shownScreen();
    void relayout();
    void layoutScreens();
    void refreshBars();
    void place(Screen* screen);
    void slide(QWidget* in, QWidget* out, bool forward, std::function<void()> done);
    void finishSlide();
    void watch(Screen* screen);

    std::vector<std::shared_ptr<Screen>> m_screens;
    std::shared_ptr<Screen> m_replacement;
    QPointer<QWidget> m_own; // the bar, the screens' views and the toolbar
    QPointer<NavigationBar> m_bar;
    QPointer<Toolbar> m_toolbar;
    QPointer<QParallelAnimationGroup> m_slide;
    bool m_barHidden = false;
    bool m_toolbarHidden = true;
    // Screens popped without a slide, kept until the next turn of the loop.
    std::vector<std::shared_ptr<Screen>> m_leaving;
    QTimer m_release;
};

} // namespace platform
