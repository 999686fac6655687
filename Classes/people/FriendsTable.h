#pragma once

#include "people/PeopleTable.h"

// All of the user's friends ("Друзья"), read from the friends list's pages.
class FriendsTable : public PeopleTable {
    Q_OBJECT
public:
    FriendsTable();

    // Reads the list's first page and fetches and reads the further pages it links to, in order.
    void setVars(const QString& page);

    // Signs out, through the controller: the login screen again, the session forgotten.
    void sitelogout();
};
