/*
 * Builds a screen's view on demand, and keeps the title and bar items that a navigation stack
 * shows. view() runs loadView() and then viewDidLoad() once, and setView() installs or replaces
 * the widget and marks it so that of() can find the screen again. Setters for the title and the
 * items announce themselves through one signal, navigationItemChanged, which does not say what
 * changed.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Geometry.h"

namespace platform {
namespace {

const char kScreenProperty[] = "lumikoScreen";

} // namespace

Screen::Screen() = default;

Screen::~Screen()
{
    // The pointer is a QPointer, so it is already null if a parent widget deleted the view first.
    delete m_view.data();
}

QWidget* Screen::view()
{
    // A view installed by setView() beforehand skips this block, and viewDidLoad() with it. While
    // loadView() runs, a nested call returns null until setView() has been called.
    if (!m_view && !m_loading) {
        m_loading = true; // a viewDidLoad that asks for the view gets the one being built
        loadView();
        // An override of loadView() may leave no view behind; the qualified call then builds the
        // bare one without going back to the override.
        if (!m_view)
            Screen::loadView();
        viewDidLoad();
        m_loading = false;
    }
    return m_view;
}

void Screen::setView(QWidget* widget)
{
    if (widget == m_view)
        return;
    QWidget* old = m_view;
    m_view = widget;
    if (widget) {
        widget->setProperty(kScreenProperty, QVariant::fromValue<QObject*>(this));
        if (old) {
            // The new view takes the old one's place in the stack or window that showed it.
            if (old->parentWidget())
                widget->setParent(old->parentWidget());
            widget->setGeometry(old->geometry());
            // setParent() hides a widget, so visibility is restored last. isHidden() tells whether
            // the old view itself was hidden, whatever its ancestors were.
            widget->setVisible(!old->isHidden());
        }
    }
    // Deleted last, because its parent, geometry and visibility are read above.
    delete old;
}

Screen* Screen::of(const QWidget* widget)
{
    return widget ? qobject_cast<Screen*>(widget->property(kScreenProperty).value<QObject*>()) : nullptr;
}

void Screen::loadView()
{
    auto* bare = new QWidget;
    bare->resize(geometry::kScreenWidth,
                 geometry::kScreenHeight - geometry::kStatusBarHeight - geometry::kNavigationBarHeight);
    bare->setAutoFillBackground(true);
    QPalette palette = bare->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bare->setPalette(palette);
    setView(bare);
}

void Screen::viewDidLoad()
{
}
void Screen::viewWillAppear(bool)
{
}
void Screen::viewDidAppear(bool)
{
}
void Screen::viewWillDisappear(bool)
{
}
void Screen::viewDidDisappear(bool)
{
}

bool Screen::shouldAutorotate(Orientation orientation) const
{
    return orientation == Orientation::Portrait;
}

void Screen::willRotate(Orientation, double)
{
}
void Screen::didRotate(Orientation)
{
}

void Screen::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit navigationItemChanged();
}

void Screen::adopt(BarButtonItem* item)
{
    // An item that already has a parent stays with that owner. An adopted item that is later
    // replaced is not deleted here but lives on as the screen's child.
    if (item && !item->parent())
        item->setParent(this);
}

void Screen::setLeftBarItem(BarButtonItem* item)
{
    adopt(item);
    m_leftItem = item;
    emit navigationItemChanged();
}

void Screen::setRightBarItem(BarButtonItem* item)
{
    adopt(item);
    m_rightItem = item;
    emit navigationItemChanged();
}

void Screen::setHidesBackButton(bool hides)
{
    if (hides == m_hidesBackButton)
        return;
    m_hidesBackButton = hides;
    emit navigationItemChanged();
}

QList<BarButtonItem*> Screen::toolbarItems() const
{
    QList<BarButtonItem*> items;
    // Items deleted elsewhere leave null pointers in the list, and these are skipped, as is a null
    // that was passed in.
    for (const auto& item : m_toolbarItems)
        if (item)
            items.append(item);
    return items;
}

void Screen::setToolbarItems(const QList<BarButtonItem*>& items)
{
    m_toolbarItems.clear();
    for (BarButtonItem* item : items) {
        adopt(item);
        m_toolbarItems.append(item);
    }
    emit navigationItemChanged();
}

} // namespace platform
