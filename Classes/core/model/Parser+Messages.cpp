#include "core/model/Parser.h"

#include "core/model/Globals.h"
#include "core/model/Regex.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Settings.h"

#include <iterator>

namespace {

const QString kNoticeMarker = QStringLiteral("Вам сообщение от");
const QString kCardStart = QStringLiteral("<card id=\"FriendMenu\"");

const Regex noticeFriendId(uR"re(st_friendId=(\d+)&)re");
const Regex quotedHref(uR"re(href="(.*?)")re");
const Regex closeBlock(uR"re(Закрыть<go method="post" href=(.*?)\/go>)re");
const Regex closeHref(uR"re(href=(.*?)>)re");
const Regex selfClosed(uR"re(<(.*?)\/>)re");
const Regex digitValue(uR"re(value="(\d+)")re");
const Regex anyValue(uR"re(value="(.+?)")re");
const Regex bold(uR"re(<b>(.*?)<\/b>)re");
const Regex leftParagraph(uR"re(<p align="left">(.*)<\/p>)re");
const Regex source(uR"re(src="(.*?)")re");
const Regex menuAnchor(uR"re(<anchor>(.*?)</anchor>)re");
const Regex dialogEntry(uR"re(<anchor>(.*?)---)re");
const Regex entrySender(uR"re((.*?)<go)re");
const Regex entryFriendId(uR"re(setvar value="(\d+)")re");
const Regex entryTail(uR"re(<br\/>(.*))re");
const Regex entryTime(uR"re(<br\/>(.+?)<br\/>)re");
// A character class on purpose: every run of the letters of "&nbsp" becomes one space.
const Regex nbspLetters(uR"re([&nbsp]+)re");

qsizetype lengthOf(const std::optional<QString>& text)
{
    return text ? text->size() : 0;
}

// The picture step of the notice and of the dialog entries. The address goes into the record;
// the "src" attribute, its value and the 10 characters after the closing quote (the site's empty
// alt attribute and the tag's end) leave the body, and "<img " becomes the "<img>" marker.
// Without a quoted source value there is no address to take: no picture, the body as it was.
bool takePicture(QString& body, MyMessage& message)
{
    const qsizetype at = body.indexOf(QStringLiteral("src="));
    if (at < 0)
        return false;
    const auto value = source.firstCapture(body);
    if (!value)
        return false;
    message.setMsgImg(platform::Settings::imageHostUrl() + '/' + *value);
    QString cut = body.left(at) + ' ';
    cut.append(QStringView(body).mid(at + value->size() + 16));
    body = std::move(cut);
    body.replace(QStringLiteral("<img "), QStringLiteral("<img>"));
    return true;
}

} // namespace

bool Parser::checkIfHaveNewMessagesAfterLogin(const QString& page) const
{
    return page.contains(kNoticeMarker);
}

QList<MyMessage> Parser::extractNewMessagesAfterLogin(const QString& page) const
{
    QList<MyMessage> result;
    const qsizetype marker = page.indexOf(kNoticeMarker);
    if (marker < 0)
        return result;
    auto& globals = Globals::sharedInstance();
    auto& menu = FriendMenuStructure::sharedInstance();

    // The first such link anywhere on the page, not necessarily inside the notice.
    const Text replyId = noticeFriendId.firstCapture(page);
    menu.setMWriteMessage(quotedHref.firstCapture(page));

    const Text block = closeBlock.firstCapture(page, 0);
    Text closePath;
    if (block) {
        closePath = closeHref.firstCapture(*block);
        if (closePath)
            closePath->remove('"');
    }
    globals.setGlobalGotoMainHtml(closePath);

    // The form fields follow the close path; with fewer than three elements the missing fields
    // are absent, as they are without a close form.
    const QStringList elements =
        block ? selfClosed.allCaptures(QStringView(*block).mid(lengthOf(closePath))) : QStringList();
    const auto element = [&](qsizetype i) { return i < elements.size() ? elements[i] : QString(); };
    const Text eventId = digitValue.firstCapture(element(0));
    const Text eventExt = digitValue.firstCapture(element(1));
    globals.setEds_eventId(eventId);
    globals.setEds_eventExt(eventExt);
    globals.setEds_action(anyValue.firstCapture(element(2)));

    // The action is always "button_close", whatever the form said. A page without a close path
    // leaves the dismiss path absent rather than a path to nowhere; missing event numbers read
    // as empty text.
    if (closePath) {
        globals.setGlobalGotoMainHtml(*closePath + QStringLiteral("&eds.eventId=") +
                                      eventId.value_or(QString()) + QStringLiteral("&eds.eventExt=") +
                                      eventExt.value_or(QString()) +
                                      QStringLiteral("&eds.action=button_close"));
    }

    // The notice text starts 21 characters after the marker (its 16 and the 5 after it) and
    // ends at the first ">-<"; a notice that never ends runs to the end of the page.
    const QStringView rest = QStringView(page).mid(marker + 21);
    const qsizetype end = rest.indexOf(QStringLiteral(">-<"));
    const QStringView notice = end < 0 ? rest : rest.left(end);

    const Text sender = bold.firstCapture(notice);
    Text body = leftParagraph.firstCapture(notice.mid(lengthOf(sender) + 3));

    MyMessage message;
    message.setMsgfrom(sender);
    if (body) {
        body->replace(QStringLiteral("<br/>"), QStringLiteral(" "));
        body->replace(QStringLiteral("---"), QStringLiteral("\n"));
        takePicture(*body, message);
        body->replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    }
    message.setMsgbody(body);
    message.setMsgtime(QStringLiteral("Новое Сообщение"));
    message.setReplyToId(replyId);
    result.append(message);
    return result;
}

QString Parser::extractFriendMenuFromMessagesPage(const QString& page) const
{
    const qsizetype start = page.indexOf(kCardStart);
    if (start < 0)
        return QString();
    // The card ends at the first "<br/>-<br/>" of the page. When that mark is missing or lies
    // before the card, the card ends at the next mark after its start, else at the page's end.
    const QString endMark = QStringLiteral("<br/>-<br/>");
    qsizetype end = page.indexOf(endMark);
    if (end < start)
        end = page.indexOf(endMark, start);
    const QString card = end < 0 ? page.mid(start) : page.mid(start, end - start);

    // Links in menu order; a card with fewer than six anchors sets only the links it has.
    auto& menu = FriendMenuStructure::sharedInstance();
    using Setter = void (FriendMenuStructure::*)(FriendMenuStructure::Text);
    const Setter setters[] = {
        &FriendMenuStructure::setMWriteMessage, &FriendMenuStructure::setMCorespondense,
        &FriendMenuStructure::setMForum,        &FriendMenuStructure::setMPhoto,
        &FriendMenuStructure::setFriends,       &FriendMenuStructure::setMProfile,
    };
    const QStringList anchors = menuAnchor.allMatches(card);
    for (qsizetype i = 0; i < anchors.size() && i < qsizetype(std::size(setters)); ++i) {
        // Taken apart from the call: g++ 12 with its sanitizers miscompiles "(menu.*setters[i])(...)".
        const Setter set = setters[i];
        (menu.*set)(quotedHref.firstCapture(anchors[i]));
    }
    return card;
}

QList<MyMessage> Parser::extractMessages(const QString& page) const
{
    QList<MyMessage> result;
    const qsizetype left = page.indexOf(QStringLiteral("left"));
    if (left < 0)
        return result;
    const QString card = extractFriendMenuFromMessagesPage(page);
    FriendMenuStructure::sharedInstance().setMMenuHtml(card);
    // One token for every record of the page: absent when the page has no card.
    const Text pageToken = findTkn(card);

    // The entries start 6 characters into "left" (its 4 letters and the 2 after them).
    const QStringList entries = dialogEntry.allCaptures(QStringView(page).mid(left + 6));
    for (const QString& entry : entries) {
        const Text sender = entrySender.firstCapture(entry);
        const Text replyId = entryFriendId.firstCapture(entry);
        const Text tail = entryTail.firstCapture(entry, 0);
        Text time = tail ? entryTime.firstCapture(*tail) : std::nullopt;
        if (time)
            time = nbspLetters.replaceAll(*time, u" ");
        // The time's length and 9 more: with one "&nbsp;" after the time on the page this lands
        // on the "<br/>" that follows it.
        Text text;
        if (tail) {
            text = tail->mid(lengthOf(time) + 9);
            text->replace(QStringLiteral("<br/>"), QStringLiteral(" "));
            text->remove(QStringLiteral("&gt;"));
        }

        MyMessage message;
        message.setMsgfrom(sender);
        if (text && takePicture(*text, message))
            text->remove(QStringLiteral(" />"));
        message.setMsgbody(text);
        message.setMsgtime(time);
        message.setReplyToId(replyId);
        message.setFirstTkn(pageToken);
        message.setSecondTkn(pageToken);
        result.append(message);
    }
    return result;
}
