/*
 * Reads the guest list out of a WML page. The deck between the wml tags first gives up its friend
 * menu links, which go into the shared FriendMenuStructure, and is then cut before the menu card;
 * each remaining anchor that mentions friendId becomes one record.
 */
#include "core/model/Parser.h"

#include "core/model/Regex.h"
#include "platform/base/Log.h"

namespace {

const Regex wmlDeck(uR"re(<wml>(.*?)</wml>)re");
const Regex anchorElement(uR"re(<anchor>(.*?)</anchor>)re");
const Regex anchorText(uR"re(<anchor>(.*?)<)re");
const Regex digitValue(uR"re(value="(\d+)")re");
const Regex anyValue(uR"re(value="(.*?)")re");

} // namespace

QList<Friends> Parser::extractGuests(const QString& page) const
{
    QList<Friends> result;
    const auto deck = wmlDeck.firstCapture(page);
    if (!deck)
        return result;
    // Called for the links it stores; the returned card is dropped. It needs the whole deck,
    // because the view below ends where the card starts.
    extractFriendMenuFromMessagesPage(*deck);

    // The guests come before the friend menu card; a deck without the card is all guests.
    const qsizetype card = deck->indexOf(QStringLiteral("<card id=\"FriendMenu\""));
    const QStringView guests = card < 0 ? QStringView(*deck) : QStringView(*deck).left(card);
    const QString idMarker = QStringLiteral("friendId");
    for (const QString& anchor : anchorElement.allMatches(guests)) {
        // Links to other parts of the site are not guests.
        const qsizetype id = anchor.indexOf(idMarker);
        if (id < 0)
            continue;
        Friends guest = Friends::setFriend(QStringLiteral("none"), QStringLiteral("Нету друзей онлайн"),
                                           QStringLiteral("?"), QStringLiteral("guest.png"));
        guest.setFriendsName(anchorText.firstCapture(anchor));
        guest.setFriendId(digitValue.firstCapture(anchor));
        // Searching past the marker skips earlier values: value="7" friendId value="ann" gives id
        // 7 and nick ann.
        guest.setFriendsNick(anyValue.firstCapture(QStringView(anchor).mid(id + idMarker.size())));
        result.append(guest);
    }
    platform::Log::line(QStringLiteral("extractGuests: %1 guests; deck:\n").arg(result.size()) +
                        platform::Log::capped(*deck));
    return result;
}
