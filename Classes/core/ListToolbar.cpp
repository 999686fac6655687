/*
 * Builds a bottom toolbar in one pass, turning each given button into a picture item with its
 * title and action; the caller owns the result.
 */
#include "core/ListToolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Style.h"

namespace {

constexpr int kToolbarHeight = 50;

} // namespace

std::unique_ptr<platform::Toolbar> ListToolbar::make(const QList<Button>& buttons)
{
    auto toolbar = std::make_unique<platform::Toolbar>();
    toolbar->setGeometry(0, platform::geometry::kScreenHeight - kToolbarHeight,
                         platform::geometry::kScreenWidth, kToolbarHeight);
    toolbar->setTintColor(platform::Style::listBarTint());
    // One flexible space opens the row and a second closes it, so the buttons stay centred; an
    // empty list leaves just the two spaces.
    QList<platform::BarButtonItem*> items{platform::BarButtonItem::flexibleSpace()};
    for (const Button& button : buttons) {
        auto* item = platform::BarButtonItem::withPicture(
            button.picture, platform::BarButtonItem::Style::Plain, button.action);
        item->setTitle(button.title);
        items.append(item);
    }
    items.append(platform::BarButtonItem::flexibleSpace());
    toolbar->setItems(items);
    return toolbar;
}
