#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace platform {

// A screen whose view is a plain table, with the screen as the table's data source.
class TableScreen : public Screen, public TableDataSource {
    Q_OBJECT
public:
    TableScreen();

    TableView* tableView();

    // The rows are read again and the selection is cleared each time the screen is about to
    // appear, so that a list replaced while the screen was away shows when it comes back.
    // Screens that extend it call it first.
    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
};

} // namespace platform
