/*
 * Shows displayedObjects_ as table rows and leads from a row to the person's page. Row numbers
 * index that list directly, so the list and the table have to change together. Subclasses fill the
 * list, choose the toolbar's buttons and may decide which rows look openable. Toolbar presses go
 * through the Navigator with a status and a link taken from Globals.
 */
#include "people/PeopleTable.h"

#include "core/ListToolbar.h"
#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "messaging/OneFriendView.h"
#include "pictures/UIImage+Resizing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableViewCell.h"
#include "settings/FlipView.h"

namespace {

// Cells are made and looked up under the same identifier; with two different ones none would be
// reused.
const QString kCellIdentifier = QStringLiteral("MyCell");
constexpr int kRowHeight = 40;
constexpr QSizeF kPictureSize{30, 30};

} // namespace

PeopleTable::PeopleTable() : mParser(Parser::sharedInstance()), mWapConnector(WapConnector::sharedInstance())
{
}

PeopleTable::~PeopleTable() = default;

void PeopleTable::loadView()
{
    // The base builds the table first; tableView() is used right after.
    platform::TableScreen::loadView();
    tableView()->setRowHeight(kRowHeight);
}

void PeopleTable::viewWillAppear(bool animated)
{
    platform::TableScreen::viewWillAppear(animated);
    if (platform::NavigationStack* stack = navigationStack())
        stack->navigationBar()->setTintColor(platform::Style::listBarTint());
}

int PeopleTable::numberOfRows(platform::TableView&)
{
    return int(displayedObjects_.size());
}

platform::TableViewCell* PeopleTable::cellForRow(platform::TableView& table, int row)
{
    // A reused cell still carries its former row's content, so accessory, texts and picture are
    // all set again below; only the fonts are set once, when the cell is made.
    platform::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, kCellIdentifier);
        cell->textLabel()->setFont(QStringLiteral("Helvetica"), 16);
        cell->detailTextLabel()->setFont(QStringLiteral("Helvetica"), 14);
    }
    const Friends& record = displayedObjects_.at(row);
    cell->setAccessory(showsDisclosure(record) ? platform::TableViewCell::Accessory::DisclosureIndicator
                                               : platform::TableViewCell::Accessory::None);
    const QString name = record.friendsName().value_or(QString());
    // A row without a name, absent or empty, still shows something to tap.
    cell->textLabel()->setText(name.isEmpty() ? QStringLiteral("?") : name);
    cell->detailTextLabel()->clear();

    // Only a shipped picture is shown; a page address there is not fetched.
    const QString picture = record.imageFilePath().value_or(QString());
    // The null image also clears the picture left by the cell's former row.
    cell->imageView()->setImage(
        platform::Resources::has(picture)
            ? Resizing::imageScaledToSize(platform::Resources::image(picture), kPictureSize)
            : QImage());
    return cell;
}

bool PeopleTable::showsDisclosure(const Friends&) const
{
    return true;
}

void PeopleTable::didSelectRow(platform::TableView&, int row)
{
    if (row < 0 || row >= displayedObjects_.size())
        return;
    const Friends& record = displayedObjects_.at(row);
    // The person and the title are set before the push, because the page reads both once its view
    // is built or its buttons are used.
    auto page = std::make_shared<OneFriendView>();
    page->setMyFriend(record);
    page->setTitle(record.friendsName().value_or(QString()));
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(page, true);
    // The friend page has no toolbar of the list's.
    if (m_toolbar)
        m_toolbar->setParent(nullptr);
}

bool PeopleTable::canDeleteRow(platform::TableView&, int)
{
    return true;
}

void PeopleTable::commitDelete(platform::TableView& table, int row)
{
    if (row < 0 || row >= displayedObjects_.size())
        return;
    // The record goes before the table row, so that numberOfRows already gives the smaller count
    // when the table asks. Only this list changes; the site is not told.
    displayedObjects_.removeAt(row);
    table.deleteRows({row}, platform::TableView::RowAnimation::Fade);
}

void PeopleTable::flip()
{
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsChosen);
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<FlipView>(), true);
}

void PeopleTable::buildToolbar(const QList<ToolbarButton>& buttons)
{
    QList<ListToolbar::Button> sections;
    // Each button keeps its own copy of the member pointer and calls it on this list. The pointers
    // are to PeopleTable members, so an operation declared only in a subclass, such as
    // FriendsTable::loadmainmenu, does not fit here.
    for (const ToolbarButton& button : buttons)
        sections.append({button.title, button.picture, [this, op = button.operation] { (this->*op)(); }});
    m_toolbar = ListToolbar::make(sections);
}

void PeopleTable::loadfriends()
{
    // The link is read at the moment of the press, so it is whatever FirstTable::setVars last
    // wrote.
    Navigator::current().openSection(Globals::Status::FriendsChosen, Globals::sharedInstance().friendsLink());
}

void PeopleTable::loadmessages()
{
    Navigator::current().openSection(Globals::Status::MessagesChosen,
                                     Globals::sharedInstance().messagesLink());
}

void PeopleTable::loadphotos()
{
    Navigator::current().openSection(Globals::Status::OwnAlbumChosen, Globals::sharedInstance().photosLink());
}
