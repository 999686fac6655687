#include "core/ListToolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kToolbarHeight = 50;

} // namespace

std::unique_ptr<platform::Toolbar> ListToolbar::make(const QList<Button>& buttons)
{
    auto toolbar = std::make_unique<platform::Toolbar>();
    toolbar->setGeometry(0, platform::geometry::kScreenHeight - kToolbarHeight,
                         platform::geometry::kScreenWidth, kToolbarHeight);
    toolbar->setTintColor(platform::Style::listBarTint());
    QList<platform::BarButtonItem*> items{platform::BarButtonItem::flexibleSpace()};
    for (const Button& button : buttons) {
        if (button.picture.isEmpty()) {
            items.append(platform::BarButtonItem::withTitle(
                button.title, platform::BarButtonItem::Style::Bordered, button.action));
            continue;
        }
        auto* item = platform::BarButtonItem::withPicture(
            button.picture, platform::BarButtonItem::Style::Plain, button.action);
        item->setTitle(button.title);
        items.append(item);
    }
    items.append(platform::BarButtonItem::flexibleSpace());
    toolbar->setItems(items);
    return toolbar;
}

// The frame is the window's (the screen's) own: the toolbar stands on the window, over the
// list's stack, and goes with the list whenever the list leaves the screen.
void ListToolbar::attach(platform::Toolbar* toolbar, platform::TableView* table)
{
    platform::Window* window = platform::Window::current();
    if (!toolbar || !window)
        return;
    // A new child of the window goes over the content, under the keyboard and the alerts.
    if (toolbar->parentWidget() != window)
        toolbar->setParent(window);
    toolbar->show();
    if (table)
        table->setBottomInset(kToolbarHeight);
}

void ListToolbar::detach(platform::Toolbar* toolbar, platform::TableView* table)
{
    if (toolbar) {
        toolbar->hide();
        toolbar->setParent(nullptr);
    }
    if (table)
        table->setBottomInset(0);
}
