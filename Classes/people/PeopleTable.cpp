/*
 * Draws a list of Friends records as table rows, opens a friend page for a tapped one and removes
 * a swiped one. Subclasses fill displayedObjects_, and the row count, cells, taps and deletions
 * all work from that list by row index, so list and table have to change together. Subclasses
 * adjust the look through small virtual hooks and may build a toolbar, whose sections open through
 * Navigator with paths held in Globals.
 */
#include "people/PeopleTable.h"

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
    platform::TableScreen::loadView();
    tableView()->setRowHeight(kRowHeight);
}

void PeopleTable::viewWillAppear(bool animated)
{
    platform::TableScreen::viewWillAppear(animated);
    if (platform::NavigationStack* stack = navigationStack(); stack && tintsBar())
        stack->navigationBar()->setTintColor(platform::Style::listBarTint());
}

// The lists' toolbars are on display with their lists: the way between the native sections.
// Put on once the list is in the window, so that they stand over it.
void PeopleTable::viewDidAppear(bool animated)
{
    platform::TableScreen::viewDidAppear(animated);
    // m_toolbar stays null for a list that does not call buildToolbar, as with the guests and the
    // ratings.
    ListToolbar::attach(m_toolbar.get(), tableView());
}

void PeopleTable::viewWillDisappear(bool animated)
{
    platform::TableScreen::viewWillDisappear(animated);
    ListToolbar::detach(m_toolbar.get(), tableView());
}

int PeopleTable::numberOfRows(platform::TableView&)
{
    return int(displayedObjects_.size());
}

platform::TableViewCell* PeopleTable::cellForRow(platform::TableView& table, int row)
{
    // A reused cell still carries its last row, so the mark, both texts and the picture are set
    // again on each call. The fonts are the same for every row and are set only once, at creation.
    platform::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, kCellIdentifier);
        cell->textLabel()->setFont(QStringLiteral("Helvetica"), 16);
        cell->detailTextLabel()->setFont(QStringLiteral("Helvetica"), 14);
    }
    // The row has to lie within the count numberOfRows gave, since at() requires a valid index.
    const Friends& record = displayedObjects_.at(row);
    cell->setAccessory(showsDisclosure(record) ? platform::TableViewCell::Accessory::DisclosureIndicator
                                               : platform::TableViewCell::Accessory::None);
    const QString name = record.friendsName().value_or(QString());
    // An absent name and an empty one both end as "?", so the row is not left blank.
    cell->textLabel()->setText(name.isEmpty() ? QStringLiteral("?") : name);
    cell->detailTextLabel()->clear();

    // Only a shipped picture is shown; a page address there is not fetched.
    const QString picture = record.imageFilePath().value_or(QString());
    cell->imageView()->setImage(
        platform::Resources::has(picture)
            ? Resizing::imageScaledToSize(platform::Resources::image(picture), kPictureSize)
            : QImage(),
        picture);
    return cell;
}

bool PeopleTable::showsDisclosure(const Friends&) const
{
    return true;
}

QString PeopleTable::friendPageTitle(const Friends& record) const
{
    // An absent name gives an empty title here, while the row itself shows "?".
    return record.friendsName().value_or(QString());
}

bool PeopleTable::tintsBar() const
{
    return true;
}

void PeopleTable::didSelectRow(platform::TableView&, int row)
{
    if (row < 0 || row >= displayedObjects_.size())
        return;
    const Friends& record = displayedObjects_.at(row);
    auto page = std::make_shared<OneFriendView>();
    // The record and the title are set before the push, so the page has both by the time the stack
    // shows it.
    page->setMyFriend(record);
    page->setTitle(friendPageTitle(record));
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(page, true);
    // The friend page has no toolbar of the list's.
    ListToolbar::detach(m_toolbar.get(), tableView());
}

bool PeopleTable::canDeleteRow(platform::TableView&, int)
{
    return true;
}

// MarksTable removes its cached photo for the row and then calls this, so the row index must still
// mean the same record on entry.
void PeopleTable::commitDelete(platform::TableView& table, int row)
{
    if (row < 0 || row >= displayedObjects_.size())
        return;
    // The record goes first, so that numberOfRows already gives the new count when the table
    // removes the row: with 5 records it answers 4. Only the list in memory changes; nothing is
    // sent to the site.
    displayedObjects_.removeAt(row);
    table.deleteRows({row}, platform::TableView::RowAnimation::Fade);
}

void PeopleTable::flip()
{
    // Set before the push, so that code reading the status while the settings appear already finds
    // SettingsChosen.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsChosen);
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<FlipView>(), true);
}

void PeopleTable::loadmainmenu()
{
    Navigator::current().loadmainmenu();
}

void PeopleTable::buildToolbar(const QList<ListToolbar::Button>& buttons)
{
    // Assigning to the owning pointer destroys any toolbar built earlier.
    m_toolbar = ListToolbar::make(buttons);
}

void PeopleTable::loadfriends()
{
    // The path is read at the tap, not when the toolbar is built, so it is the one
    // FirstTable::setVars stored last. The status has to match the path, as it tells the
    // controller which screen shows the page.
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
