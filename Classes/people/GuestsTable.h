#pragma once

#include "people/PeopleTable.h"

// The people who visited the user's page on the site ("Мои Гости"), read from the guests page.
// It has no toolbar; the controller pushes it on the stack on display.
class GuestsTable : public PeopleTable {
    Q_OBJECT
public:
    GuestsTable();

    // Fills the list from a guests page.
    void setVars(const QString& page);
};
