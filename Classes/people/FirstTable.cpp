/*
 * Turns the site's main page into the list of friends on line and, in the same call, stores the
 * section paths in Globals. The toolbar handlers inherited from PeopleTable read those paths when
 * a button is tapped, so setVars has to run before a section is opened. One test, isPlaceholder,
 * decides a record's status and picture, whether its row shows the disclosure mark and whether a
 * tap opens a friend page.
 */
#include "people/FirstTable.h"

#include "core/model/Globals.h"
#include "core/model/Parser.h"

FirstTable::FirstTable()
{
    setTitle(QStringLiteral("Друзья на сайте"));
    buildToolbar({{QStringLiteral("Друзья"), QStringLiteral("friends2.png"), [this] { loadfriends(); }},
                  {QStringLiteral("Сообщения"), QStringLiteral("msgs2.png"), [this] { loadmessages(); }},
                  {QStringLiteral("Мои Фотки"), QStringLiteral("foto.png"), [this] { loadphotos(); }}});
}

bool FirstTable::isPlaceholder(const Friends& record)
{
    const auto name = record.friendsName();
    // A missing name settles the answer first; the short circuit also keeps name-> from reading an
    // empty optional.
    return !name ||
           name->compare(Friends::placeholder().friendsName().value_or(QString()), Qt::CaseInsensitive) == 0;
}

void FirstTable::setVars(const QString& page)
{
    displayedObjects_ = mParser.extractFriends(page);
    for (Friends& record : displayedObjects_) {
        if (isPlaceholder(record)) {
            // Only the first stand-in is marked; what follows it stays as read.
            record.setFriendsStatus(QStringLiteral("offline"));
            record.setImageFilePath(QStringLiteral("sadsmiley.png"));
            break;
        }
        record.setFriendsStatus(QStringLiteral("online"));
        record.setImageFilePath(QStringLiteral("hatgreen.png"));
    }

    // The section paths are constants; the home screens join them to the site's address.
    Globals& globals = Globals::sharedInstance();
    globals.setMessagesLink(QStringLiteral("/dk?st.cmd=userDlgs"));
    globals.setVisitorsLink(QStringLiteral("/dk?st.cmd=userGuests"));
    globals.setMarkLink(QStringLiteral("/dk?st.cmd=userPhotoMarks"));
    globals.setUserFriendsBirthday(QStringLiteral("/dk?st.cmd=userFriendsBirthday"));
    globals.setFriendsLink(QStringLiteral("/dk?st.cmd=userFriends"));
    globals.setPhotosLink(QStringLiteral("/dk?st.cmd=userMenuPhoto"));
    globals.setUserGroupsLink(QStringLiteral("/dk?st.cmd=userAltGroups"));
    globals.setOnlineFriendsLink(QStringLiteral("/dk?st.cmd=userFriendsOnline"));
    globals.setPeopleSearchLink(QStringLiteral("/dk?st.cmd=usersSearch"));
}

bool FirstTable::showsDisclosure(const Friends& record) const
{
    return !isPlaceholder(record);
}

void FirstTable::didSelectRow(platform::TableView& table, int row)
{
    if (row < 0 || row >= displayedObjects_.size())
        return;
    if (isPlaceholder(displayedObjects_.at(row))) {
        table.deselectRow(row);
        return;
    }
    PeopleTable::didSelectRow(table, row);
}
