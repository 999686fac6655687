/*
 * Turns the ratings page into rater records in two stages. markItems reads the page without
 * fetching anything and pairs each rater with an optional photo link; extractMarks then requests
 * the linked pages one by one and has photoPicture find the picture's address.
 */
#include "core/model/Parser.h"

#include "core/model/Regex.h"
#include "core/model/WapConnector.h"
#include "platform/base/Log.h"

namespace {

// The dot does not match a line end, so a block broken over several lines is not found.
const Regex ratingsBlock(uR"re(<p align="center">(.*?)>-<)re");
const Regex ratingItem(uR"re(<img(.*?)<br/><br/>)re");
const Regex starsAlt(uR"re(<img alt="(\d+)")re");
const Regex quotedHref(uR"re(href="(.*?)")re");
const Regex quotedSrc(uR"re(src="(.*?)")re");
const Regex digitValue(uR"re(value="(\d+)")re");
const Regex anyValue(uR"re(value="(.*?)")re");

} // namespace

QList<Friends> Parser::extractMarks(const QString& page) const
{
    QList<Friends> result;
    for (MarkItem& item : markItems(page)) {
        // An item without a photo link has no photo page to ask for: the rating has no photo.
        if (item.photoPage)
            item.rater.setImageFilePath(
                photoPicture(WapConnector::sharedInstance().getSyncData(*item.photoPage)));
        result.append(item.rater);
    }
    return result;
}

QList<Parser::MarkItem> Parser::markItems(const QString& page) const
{
    // Runs before the block check, so the menu links are stored even from a page without ratings.
    extractFriendMenuFromMessagesPage(page);
    QList<MarkItem> items;
    const Text block = ratingsBlock.firstCapture(page);
    if (!block) {
        platform::Log::line(QStringLiteral("markItems: no ratings block"));
        return items;
    }
    const QString idMarker = QStringLiteral("friendId");
    for (const QString& item : ratingItem.allMatches(*block)) {
        // Items without a rater are no ratings.
        const qsizetype id = item.indexOf(idMarker);
        if (id < 0)
            continue;
        Friends rater;
        rater.setImageFilePath(std::nullopt);
        // Takes the digits that open the alt text: alt="4 of 5" gives 4.
        rater.setRating(starsAlt.firstCapture(item));
        rater.setFriendId(digitValue.firstCapture(item));
        const Text nick = anyValue.firstCapture(QStringView(item).mid(id + idMarker.size()));
        rater.setFriendsNick(nick);
        rater.setFriendsName(nick);
        items.append({rater, quotedHref.firstCapture(item)});
    }
    platform::Log::line(QStringLiteral("markItems: %1 ratings; block:\n").arg(items.size()) +
                        platform::Log::capped(*block));
    return items;
}

// Takes the first quoted src on the page, absent when there is none.
Parser::Text Parser::photoPicture(const QString& photoPage) const
{
    return quotedSrc.firstCapture(photoPage);
}
