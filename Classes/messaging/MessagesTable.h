#pragma once

#include "messaging/model/MyMessage.h"
#include "platform/ui/TableScreen.h"

#include <QList>
#include <QString>

class DataHandler;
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

protected:
    // The layout is decided once, when the view is first built: its title and the status it sets.
    void viewDidLoad() override;

private:
    Parser& mParser;
    DataHandler& mDataHandler;
    QList<MyMessage> myMessages_;
    bool mbNewMsgsLayout_ = false;
};
