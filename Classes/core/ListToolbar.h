#pragma once

#include "platform/ui/Toolbar.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class TableView;
}

// The bottom toolbar of the lists: the screen's last 50 points in the lists' tint, with a
// picture button and its title for each section (a bordered text button where a button has no
// picture), between two flexible spaces.
class ListToolbar {
public:
    struct Button {
        QString title;
        QString picture;
        std::function<void()> action;
    };

    static std::unique_ptr<platform::Toolbar> make(const QList<Button>& buttons);

    // Shows toolbar at its frame at the bottom of the window, over table, whose last rows then
    // scroll up above it.
    static void attach(platform::Toolbar* toolbar, platform::TableView* table);
    // Takes it off the window again; the table's rows reach the bottom.
    static void detach(platform::Toolbar* toolbar, platform::TableView* table);
};
