#include "core/model/Parser.h"

#include "core/model/DataHandler.h"
#include "core/model/Regex.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"

namespace {

const Regex friendItem(uR"re(<div class="uc">(.*?)<\/li>)re");
// One digit on purpose: "st_page=12" is page 1.
const Regex pageNumber(uR"re(st_page=(\d))re");
const Regex quotedHref(uR"re(href="(.*?)")re");
const Regex source(uR"re(src="(.*?)")re");
const Regex tagText(uR"re(>(.*?)<)re");
const Regex friendIdLink(uR"re(st.friendId=(.*?)&)re");
const Regex onlineBlock(uR"re(<p align="center">(.*?)<\/p>)re");
const Regex anchorElement(uR"re(<anchor>(.*?)<\/anchor>)re");
const Regex anchorText(uR"re(<anchor>(.*?)<)re");

// A paging item's page number; 0 without one.
int pageOf(const QString& item)
{
    const auto digit = pageNumber.firstCapture(item);
    // "\d" is any decimal digit, some of them outside the first plane: read the code point.
    const QList<uint> codePoint = digit ? digit->toUcs4() : QList<uint>();
    return codePoint.isEmpty() ? 0 : qMax(0, QChar::digitValue(char32_t(codePoint.front())));
}

Friends personOf(const QString& item)
{
    Friends person;
    // Absent without a picture: the default picture name does not survive.
    person.setImageFilePath(source.firstCapture(item));
    // The name and id follow the first "</td>" by 25 characters (its 5 and the 20 after it).
    // An item without "</td>", or that ends before those 25, has an empty tail: a record
    // without name or id, as for any item whose fields are missing.
    const qsizetype cell = item.indexOf(QStringLiteral("</td>"));
    const QString tail = cell < 0 ? QString() : item.mid(cell + 25);
    const auto name = tagText.firstCapture(tail);
    person.setFriendsName(name);
    person.setFriendsNick(name);
    person.setFriendId(friendIdLink.firstCapture(tail));
    return person;
}

} // namespace

QList<Friends> Parser::extractFriends(const QString& page) const
{
    QList<Friends> result;
    if (page.contains(QStringLiteral("Никого нет."))) {
        result.append(Friends::placeholder());
        return result;
    }
    DataHandler::sharedInstance().writeFriendsData(page);

    auto& menu = FriendMenuStructure::sharedInstance();
    const bool collectPages = menu.bAddPageLinks();
    QStringList pageLinks;
    int highestPage = 0;
    const QStringList items = friendItem.allMatches(page);
    for (const QString& item : items) {
        if (item.contains(QStringLiteral("friendId"))) {
            result.append(personOf(item));
            continue;
        }
        if (!collectPages || !item.contains(QStringLiteral("st_page=")))
            continue;
        // Only a page beyond every page collected so far counts: back links, repeats and page 0
        // are dropped. An item without a link collects nothing and leaves its page uncounted.
        const int n = pageOf(item);
        if (n <= highestPage)
            continue;
        if (const auto link = quotedHref.firstCapture(item)) {
            pageLinks.append(*link);
            highestPage = n;
        }
    }
    if (!pageLinks.isEmpty())
        menu.setFriendspages(pageLinks);
    // One line for the page, not one per item.
    platform::Log::line(QStringLiteral("extractFriends: %1 items, %2 friends, %3 page links; page:\n")
                            .arg(items.size())
                            .arg(result.size())
                            .arg(pageLinks.size()) +
                        platform::Log::capped(page));
    return result;
}

QStringList Parser::extractOnlineFriends(const QString& page) const
{
    QStringList result;
    const qsizetype label = page.indexOf(QStringLiteral("На сайте:"));
    if (label < 0)
        return result;
    // The names follow the label by 13 characters (its 9 and the 4 after it).
    const auto block = onlineBlock.firstCapture(QStringView(page).mid(label + 13), 0);
    if (!block)
        return result;
    for (const QString& anchor : anchorElement.allMatches(*block)) {
        result.append(anchor);
        // Every anchor element ends in "</anchor>", so its text is always found.
        result.append(anchorText.firstCapture(anchor).value_or(QString()));
    }
    platform::Log::line(QStringLiteral("extractOnlineFriends: %1 names; block:\n").arg(result.size() / 2) +
                        platform::Log::capped(*block));
    return result;
}
