#pragma once

#include "people/model/Friends.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/Toolbar.h"

#include <QList>
#include <QString>

#include <memory>

class Parser;
class WapConnector;

// A list of person records, one row each, as the friends lists show them: the cells, the bar
// colour, swipe-to-delete, the settings screen, and the section operations of the bottom toolbar.
class PeopleTable : public platform::TableScreen {
    Q_OBJECT
public:
    ~PeopleTable() override;

    QList<Friends> displayedObjects() const { return displayedObjects_; }
    void setDisplayedObjects(const QList<Friends>& list) { displayedObjects_ = list; }

    // Opens the settings screen on this screen's stack (SettingsChosen).
    void flip();

    // The bottom toolbar. It is built but never shown: the sections it opens are reached from
    // the home screens.
    platform::Toolbar* toolbar() const { return m_toolbar.get(); }

    // The toolbar's sections: each reads its page and hands it to the controller under the status
    // that shows it (FriendsChosen, MessagesChosen, OwnAlbumChosen).
    void loadfriends();
    void loadmessages();
    void loadphotos();

    int numberOfRows(platform::TableView& table) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
    void didSelectRow(platform::TableView& table, int row) override;
    bool canDeleteRow(platform::TableView& table, int row) override;
    void commitDelete(platform::TableView& table, int row) override;
    void viewWillAppear(bool animated) override;

protected:
    struct ToolbarButton {
        QString title;
        QString picture;
        void (PeopleTable::*operation)();
    };

    PeopleTable();

    void loadView() override;
    // Whether row's record shows the disclosure mark.
    virtual bool showsDisclosure(const Friends& record) const;
    // The toolbar with the buttons between two flexible spaces.
    void buildToolbar(const QList<ToolbarButton>& buttons);

    Parser& mParser;
    WapConnector& mWapConnector;
    QList<Friends> displayedObjects_;

private:
    std::unique_ptr<platform::Toolbar> m_toolbar;
};
