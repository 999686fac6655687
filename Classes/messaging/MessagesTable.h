#pragma once

#include "messaging/model/MyMessage.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/Toolbar.h"

#include <QList>
#include <QString>

#include <memory>

class DataHandler;
class MessageDetailedView;
class Parser;

// The messages list: the message of a new-message notice, or the entries of a dialogs page, one
// row each. The controller hands it the pages and reads the list back.
class MessagesTable : public platform::TableScreen {
    Q_OBJECT
public:
    MessagesTable();

    // Fills the list from a page: the notice's message (the page is kept in the local store, and
    // the new-message layout is chosen for good), else the dialogs page's entries. The table is
    // not reloaded here: it reloads when the screen appears.
    void setVars(const QString& page, bool isNewMsgs);

    QList<MyMessage> myMessages() const { return myMessages_; }
    void setTextMessages(const QList<MyMessage>& messages) { myMessages_ = messages; }
    bool mbNewMsgsLayout() const { return mbNewMsgsLayout_; }

    int numberOfRows(platform::TableView& table) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
    // A row opens its message with the answer field, on this screen's stack.
    void didSelectRow(platform::TableView& table, int row) override;
    // Swipe-to-delete drops the record from the list only; the site is not told.
    bool canDeleteRow(platform::TableView& table, int row) override;
    void commitDelete(platform::TableView& table, int row) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The bottom toolbar of the layout the view was built in: shown at its frame while the list
    // is on display, taken off when a message is opened or the list leaves the screen.
    platform::Toolbar* toolbar() const { return m_toolbar.get(); }
    // Its operations: the main page (the new-message layout), the friends list and the user's
    // own photos (the dialogs layout).
    void loadmainmenu();
    void loadfriends();
    void loadphotos();

    // The message screen opened last.
    std::shared_ptr<MessageDetailedView> dvController() const { return dvController_; }

protected:
    // The layout is decided once, when the view is first built: its title and the status it sets.
    void viewDidLoad() override;

private:
    Parser& mParser;
    DataHandler& mDataHandler;
    QList<MyMessage> myMessages_;
    bool mbNewMsgsLayout_ = false;
    std::shared_ptr<MessageDetailedView> dvController_;
    std::unique_ptr<platform::Toolbar> m_toolbar;
};
