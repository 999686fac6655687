#include "messaging/MessagesTable.h"

#include "core/ListToolbar.h"
#include "core/model/DataHandler.h"
#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "core/model/Parser.h"
#include "messaging/MessageDetailedView.h"
#include "messaging/MsgsTableCell.h"
#include "platform/base/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"

namespace {

const QString kCellIdentifier = QStringLiteral("MsgListCell");

} // namespace

MessagesTable::MessagesTable()
    : mParser(Parser::sharedInstance()), mDataHandler(DataHandler::sharedInstance())
{
}

void MessagesTable::setVars(const QString& page, bool isNewMsgs)
{
    if (isNewMsgs) {
        mDataHandler.writeNewMessagesuData(page);
        setTextMessages(mParser.extractNewMessagesAfterLogin(page));
        mbNewMsgsLayout_ = true;
    } else {
        setTextMessages(mParser.extractMessages(page));
    }
    platform::Log::line(QStringLiteral("MessagesTable: %1 message(s)%2")
                            .arg(myMessages_.size())
                            .arg(isNewMsgs ? QStringLiteral(" from a new-message notice") : QString()));
}

void MessagesTable::viewDidLoad()
{
    platform::TableScreen::viewDidLoad();
    // Without a stack there is no bar to tint; the title, status and toolbar are still set.
    if (platform::NavigationStack* stack = navigationStack())
        stack->navigationBar()->setTintColor(platform::Style::listBarTint());
    // Under NewMessagesShown the controller's next return to the main page goes through the
    // notice's dismiss path.
    if (mbNewMsgsLayout_) {
        setTitle(QStringLiteral("Hовые сообщения!"));
        Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::NewMessagesShown);
        m_toolbar = ListToolbar::make(
            {{QStringLiteral("На Главную"), QStringLiteral("Home.png"), [this] { loadmainmenu(); }}});
    } else {
        setTitle(QStringLiteral("Сообщения"));
        Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::DialogsShown);
        m_toolbar = ListToolbar::make(
            {{QStringLiteral("Друзья"), QStringLiteral("friends2.png"), [this] { loadfriends(); }},
             {QStringLiteral("Мои фотки"), QStringLiteral("foto.png"), [this] { loadphotos(); }}});
    }
}

// The toolbar is on display with the list: the way to the main page, or to the other native
// sections and the user's own photos. Put on once the list is in the window, over it.
void MessagesTable::viewDidAppear(bool animated)
{
    platform::TableScreen::viewDidAppear(animated);
    ListToolbar::attach(m_toolbar.get(), tableView());
}

void MessagesTable::viewWillDisappear(bool animated)
{
    platform::TableScreen::viewWillDisappear(animated);
    ListToolbar::detach(m_toolbar.get(), tableView());
}

void MessagesTable::loadmainmenu()
{
    Navigator::current().loadmainmenu();
}

void MessagesTable::loadfriends()
{
    Navigator::current().openSection(Globals::Status::FriendsChosen, Globals::sharedInstance().friendsLink());
}

void MessagesTable::loadphotos()
{
    Navigator::current().openSection(Globals::Status::OwnAlbumChosen, Globals::sharedInstance().photosLink());
}

int MessagesTable::numberOfRows(platform::TableView&)
{
    return int(myMessages_.size());
}

platform::TableViewCell* MessagesTable::cellForRow(platform::TableView& table, int row)
{
    table.setSeparatorStyle(platform::TableView::SeparatorStyle::SingleLine);
    platform::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
    // Only a new cell gets the accessory and fonts; a reused one was made here and has them
    // already. Whatever differs between rows has to be set below this block, or a reused cell
    // would show another row's values.
    if (!cell) {
        cell = new MsgsTableCell(platform::TableViewCell::Style::Subtitle, kCellIdentifier);
        cell->setAccessory(platform::TableViewCell::Accessory::DisclosureIndicator);
        cell->textLabel()->setFont(QStringLiteral("Helvetica"), 10);
        platform::Label* detail = cell->detailTextLabel();
        detail->setFont(QStringLiteral("Helvetica"), 12);
        detail->setTextColor(platform::Style::labelText());
        detail->setNumberOfLines(1);
        detail->setLineBreak(platform::Label::LineBreak::TruncateTail);
    }
    const MyMessage& message = myMessages_.at(row);
    // A time of "12:30" and the sender "Anna" give "12:30 От:Anna"; an absent time leaves "
    // От:Anna".
    cell->textLabel()->setText(message.msgtime().value_or(QString()) + QStringLiteral(" От:") +
                               message.msgfrom().value_or(QString()));
    cell->detailTextLabel()->setText(message.msgbody().value_or(QString()));
    return cell;
}

void MessagesTable::didSelectRow(platform::TableView&, int row)
{
    if (row < 0 || row >= myMessages_.size())
        return;
    const MyMessage& message = myMessages_.at(row);
    dvController_ = std::make_shared<MessageDetailedView>();
    dvController_->setTitle(message.msgfrom().value_or(QString()));
    // The record goes in before the push, since the message screen fills its labels from it when
    // its view is built. That screen holds its own copy, so deleting the row later does not touch
    // it.
    dvController_->setMyMessage(message);
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(dvController_, true);
}

bool MessagesTable::canDeleteRow(platform::TableView&, int)
{
    return true;
}

void MessagesTable::commitDelete(platform::TableView& table, int row)
{
    if (row < 0 || row >= myMessages_.size())
        return;
    // The record goes before the row, so that numberOfRows already gives the reduced count when
    // the table drops the row. Deleting row 1 of 3 leaves 2 records, and the former row 2 becomes
    // row 1.
    myMessages_.removeAt(row);
    table.deleteRows({row}, platform::TableView::RowAnimation::Fade);
}
