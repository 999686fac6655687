#pragma once

#include "platform/ui/Toolbar.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The bottom toolbar of the lists: the screen's last 50 points in the lists' tint, with a
// picture button and its title for each section, between two flexible spaces.
class ListToolbar {
public:
    struct Button {
        QString title;
        QString picture;
        std::function<void()> action;
    };

    static std::unique_ptr<platform::Toolbar> make(const QList<Button>& buttons);
};
