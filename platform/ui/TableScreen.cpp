/*
 * Builds the table and wires the screen in as its source; on each appearance the selection goes
 * before the reload, so the new cells are laid out unselected.
 */
#include "platform/ui/TableScreen.h"

namespace platform {

TableScreen::TableScreen() = default;

TableView* TableScreen::tableView()
{
    return qobject_cast<TableView*>(view());
}

void TableScreen::loadView()
{
    auto* table = new TableView;
    table->setDataSource(this);
    setView(table);
}

void TableScreen::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (TableView* table = tableView()) {
        if (const auto row = table->selectedRow())
            table->deselectRow(*row);
        table->reloadData();
    }
}

} // namespace platform
