#pragma once

#include "people/PeopleTable.h"

// The friends on line as the site's main page shows them ("Друзья на сайте"). Each main page the
// controller reads comes here first; reading it also writes the section paths of the session.
class FirstTable : public PeopleTable {
    Q_OBJECT
public:
    FirstTable();

    // Fills the list from the main page and writes the nine section paths.
    void setVars(const QString& page);

    // This screen's stand-in for an empty list: the placeholder's name in any case, or no name.
    static bool isPlaceholder(const Friends& record);

    void didSelectRow(platform::TableView& table, int row) override;

protected:
    bool showsDisclosure(const Friends& record) const override;
};
