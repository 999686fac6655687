/*
 * Runs the window's stacking order, screen geometry and rotation. Content lies at the bottom, then
 * the keyboard, the modal layers and the status bar; adding a child or a layer ends in restack(),
 * which restores that order. Views that belong to a screen are remembered so that resizeEvent(),
 * which a rotation brings about through the new fixed size, can fit them again. The queries for
 * the displayed screen and stack walk the children from the top down.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QChildEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace platform {
namespace {

// Kept in order of creation, which is what makes the last entry the current window.
QList<Window*>& windows()
{
    static QList<Window*> list;
    return list;
}

// Plain labels take no touches, as on the phone: a tap on one reaches the view under it.
// The app's own label class decides for itself.
class LabelTouches : public QObject {
public:
    // One filter per application object, owned by it.
    static void install()
    {
        // Becomes null when the application object is destroyed, so a later application gets a
        // filter of its own.
        static QPointer<LabelTouches> filter;
        if (!filter) {
            filter = new LabelTouches(qApp);
            qApp->installEventFilter(filter);
        }
    }

    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compares the exact class, so a QLabel subclass with its own meta-object is left alone.
        // Polish comes before a widget is first shown.
        if (event->type() == QEvent::Polish && watched->metaObject() == &QLabel::staticMetaObject)
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_TransparentForMouseEvents);
        return false;
    }
};

QSize sizeFor(Orientation orientation)
{
    return isPortrait(orientation) ? QSize(geometry::kScreenWidth, geometry::kScreenHeight)
                                   : QSize(geometry::kScreenHeight, geometry::kScreenWidth);
}

} // namespace

Window::Window()
{
    LabelTouches::install();
    setWindowTitle(QStringLiteral("Lumiko"));
    // Sized first because the status bar takes its width from the window. The resize event of a
    // window not yet shown waits until it is, when the members resizeEvent() uses exist.
    setFixedSize(sizeFor(StatusBar::shared().orientation()));
    m_keyboard = new KeyboardPanel(this);
    m_statusBar = new StatusBarView(this);
    m_statusBar->setGeometry(0, 0, width(), geometry::kStatusBarHeight);
    windows().append(this);
}

Window::~Window()
{
    windows().removeAll(this);
}

Window* Window::current()
{
    return windows().isEmpty() ? nullptr : windows().last();
}

void Window::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

bool Window::isSystemLayer(const QObject* child) const
{
    if (child == m_statusBar || child == m_keyboard)
        return true;
    for (const auto& layer : m_modalLayers)
        if (layer == child)
            return true;
    return false;
}

void Window::restack()
{
    // Null while the constructor is still making these children, since each one's arrival already
    // calls childEvent(). Each raise() goes to the very top, so the last one raised wins.
    if (m_keyboard)
        m_keyboard->raise();
    for (const auto& layer : m_modalLayers)
        if (layer)
            layer->raise();
    if (m_statusBar)
        m_statusBar->raise();
}

void Window::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A new child arrives on top of its siblings, so the system layers have to be raised over it
    // again.
    if (event->added() && event->child()->isWidgetType() && !isSystemLayer(event->child()))
        restack();
}

void Window::addSubview(QWidget* view)
{
    if (!view)
        return;
    Screen* screen = Screen::of(view);
    if (screen)
        screen->viewWillAppear(false);
    // The screen has been told beforehand; setParent() hides a view it moves, hence the show()
    // below.
    view->setParent(this);
    if (screen) {
        m_screenViews.append(view);
        view->setGeometry(0, geometry::kStatusBarHeight, width(), height() - geometry::kStatusBarHeight);
    }
    view->show();
    // Adding a view that is already a child sends no child event, so the stacking is set
    // explicitly.
    view->raise();
    restack();
    if (screen)
        screen->viewDidAppear(false);
}

void Window::makeKeyAndVisible()
{
    show();
    activateWindow();
}

void Window::addModalLayer(QWidget* layer)
{
    m_modalLayers.removeAll(nullptr);
    // Listed before setParent(), so childEvent() already knows it as a system layer. Adding a
    // layer twice lists it once. The layer is not shown here.
    if (!m_modalLayers.contains(layer))
        m_modalLayers.append(layer);
    layer->setParent(this);
    layer->setGeometry(rect());
    restack();
}

bool Window::rotate(Orientation orientation)
{
    Screen* screen = displayedScreen();
    if (screen && !screen->shouldAutorotate(orientation))
        return false;
    const Orientation from = StatusBar::shared().orientation();
    // No turn is needed, so neither the screen nor the status bar hears of one.
    if (orientation == from)
        return true;
    constexpr double kTurnSeconds = 0.3;
    if (screen)
        screen->willRotate(orientation, kTurnSeconds);
    // The old orientation was saved above because this overwrites it, and didRotate() still needs
    // it. The size follows, so the views have their new frames in a shown window when the screen
    // hears the turn is over.
    StatusBar::shared().setOrientation(orientation);
    setFixedSize(sizeFor(orientation));
    if (screen)
        screen->didRotate(from);
    return true;
}

void Window::resizeEvent(QResizeEvent*)
{
    m_statusBar->setGeometry(0, 0, width(), geometry::kStatusBarHeight);
    m_screenViews.removeAll(nullptr);
    // A view since moved elsewhere is still listed, but its geometry belongs to its new parent.
    for (const auto& view : m_screenViews)
        if (view->parentWidget() == this)
            view->setGeometry(0, geometry::kStatusBarHeight, width(), height() - geometry::kStatusBarHeight);
    m_keyboard->relayout();
    for (const auto& layer : m_modalLayers)
        if (layer)
            layer->setGeometry(rect());
}

void Window::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
}

Screen* Window::topmostScreen(const std::function<bool(Screen*)>& accept) const
{
    const QObjectList& kids = children();
    // Qt keeps children in stacking order with the topmost last. isHidden() looks at the child's
    // own state, so this works before the window is shown. Views without a screen, such as
    // overlays, are passed over.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w->isHidden() || isSystemLayer(w))
            continue;
        if (Screen* screen = Screen::of(w); screen && accept(screen))
            return screen;
    }
    return nullptr;
}

NavigationStack* Window::displayedStack() const
{
    // A plain screen above a stack is skipped here but accepted by displayedScreen(), so the two
    // can answer from different views.
    auto* stack = qobject_cast<NavigationStack*>(
        topmostScreen([](Screen* screen) { return qobject_cast<NavigationStack*>(screen) != nullptr; }));
    return stack ? stack->displayedStack() : nullptr;
}

Screen* Window::displayedScreen() const
{
    Screen* screen = topmostScreen([](Screen*) { return true; });
    if (auto* stack = qobject_cast<NavigationStack*>(screen))
        return stack->displayedScreen();
    return screen;
}

QAbstractButton* Window::backButton() const
{
    NavigationStack* stack = displayedStack();
    // The view is asked for only once it is known to be loaded.
    if (!stack || !stack->isViewLoaded() || stack->isNavigationBarHidden())
        return nullptr;
    QAbstractButton* back = stack->navigationBar()->backButton();
    return back->isVisibleTo(stack->view()) ? back : nullptr;
}

QImage Window::screenshot(double scale) const
{
    // A scale of zero or less counts as 1. A 320 × 480 window at scale 2 gives 640 × 960 pixels,
    // while the device pixel ratio lets drawing stay in points.
    const double s = scale > 0 ? scale : 1;
    QImage image((QSizeF(size()) * s).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s);
    image.fill(m_background);
    const_cast<Window*>(this)->render(&image, QPoint(), QRegion(),
                                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

} // namespace platform
