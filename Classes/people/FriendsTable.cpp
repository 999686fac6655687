#include "people/FriendsTable.h"

#include "core/model/Navigator.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"

FriendsTable::FriendsTable()
{
    setTitle(QStringLiteral("Друзья"));
    // "Выйти" signs out, at the right of the sections.
    buildToolbar({{QStringLiteral("Сообщения"), QStringLiteral("msgs2.png"), [this] { loadmessages(); }},
                  {QStringLiteral("Мои Фотки"), QStringLiteral("foto.png"), [this] { loadphotos(); }},
                  {QStringLiteral("Выйти"), QString(), [this] { sitelogout(); }}});
}

void FriendsTable::sitelogout()
{
    Navigator::current().sitelogout();
}

void FriendsTable::setVars(const QString& page)
{
    platform::Log::line(QStringLiteral("FriendsTable: setVars"));
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
    menu.setBAddPageLinks(true); // the first page's links to the others are collected
    displayedObjects_ = mParser.extractFriends(page);

    // The further pages are read without collecting links of their own.
    for (qsizetype i = 0;; ++i) {
        // The links are looked up afresh each round. With two links, rounds 0 and 1 append a page
        // each and round 2 ends the loop; with none it ends at once.
        const std::optional<QStringList> links = menu.friendspages();
        if (!links || i >= links->size())
            break;
        const QString next = mWapConnector.getSyncData(links->at(i));
        // Must come before the parse below, or the further page's links would be collected as
        // well.
        menu.setBAddPageLinks(false);
        displayedObjects_.append(mParser.extractFriends(next));
    }
}
