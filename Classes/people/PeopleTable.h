#pragma once

#include "core/ListToolbar.h"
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
    // Back to the main page, through the controller.
    void loadmainmenu();

    // The bottom toolbar, where the list has one: shown at its frame while the list is on
    // display, taken off when the list pushes a friend page or leaves the screen.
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
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    PeopleTable();

    void loadView() override;
    // Whether row's record shows the disclosure mark.
    virtual bool showsDisclosure(const Friends& record) const;
    // The title of the friend page a row opens: the name the row shows.
    virtual QString friendPageTitle(const Friends& record) const;
    // Whether the screen tints its stack's bar with the lists' colour.
    virtual bool tintsBar() const;
    // The toolbar with the buttons between two flexible spaces.
    void buildToolbar(const QList<ListToolbar::Button>& buttons);

    Parser& mParser;
    WapConnector& mWapConnector;
    QList<Friends> displayedObjects_;

private:
    std::unique_ptr<platform::Toolbar> m_toolbar;
};
