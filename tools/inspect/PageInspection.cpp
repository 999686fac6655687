/*
 * Maps an operation name to a call on the shared Parser and turns whatever that call returns into
 * JSON. The json() overloads are picked by the return type of the parser method, which keeps each
 * table row to a small lambda. operationNamed() hands out a row for the caller to run. globals()
 * and friendMenu() read shared singletons at the moment they are called, so to see what an
 * analysis left behind they must be called after it has run.
 */
#include "PageInspection.h"

#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "messaging/model/FriendMenuStructure.h"

#include <QJsonArray>

namespace inspection {
namespace {

QJsonValue json(const QString& text)
{
    return text;
}

// An absent value becomes JSON null, so it stays distinct from a text that is present but empty,
// which prints as "".
QJsonValue json(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// An integer handed to json() would land here by implicit conversion, and 3 would print as true.
// This is why globals() puts its numbers into the object directly.
QJsonValue json(bool flag)
{
    return flag;
}

QJsonValue json(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonValue json(const std::optional<QStringList>& texts)
{
    return texts ? json(*texts) : QJsonValue(QJsonValue::Null);
}

QJsonValue json(const MyMessage& m)
{
    return QJsonObject{{"msgtime", json(m.msgtime())},     {"msgfrom", json(m.msgfrom())},
                       {"msgbody", json(m.msgbody())},     {"msgImg", json(m.msgImg())},
                       {"replyToId", json(m.replyToId())}, {"firstTkn", json(m.firstTkn())},
                       {"secondTkn", json(m.secondTkn())}};
}

QJsonValue json(const Friends& f)
{
    return QJsonObject{{"friendsUrl", json(f.friendsUrl())},
                       {"friendsName", json(f.friendsName())},
                       {"friendsStatus", json(f.friendsStatus())},
                       {"imageFilePath", json(f.imageFilePath())},
                       {"friendId", json(f.friendId())},
                       {"friendsNick", json(f.friendsNick())},
                       {"rating", json(f.rating())},
                       {"ratingdate", json(f.ratingdate())}};
}

// An empty list gives [], not null. For a record type declared outside this namespace, its json()
// overload has to stand above this template: argument-dependent lookup would not find one added
// below.
template <typename Record> QJsonValue json(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& r : records)
        array.append(json(r));
    return array;
}

const Parser& parser()
{
    return Parser::sharedInstance();
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// Operation. The name in a row is the text a caller has to give, matched exactly and with its
// case.
const Operation operations[] = {
    {"validteLogin", [](const QString& p) { return json(parser().validteLogin(p)); }},
    {"checkForErrors", [](const QString& p) { return json(parser().checkForErrors(p)); }},
    {"getuserName", [](const QString& p) { return json(parser().getuserName(p)); }},
    {"findTkn", [](const QString& p) { return json(parser().findTkn(p)); }},
    {"checkIfHaveNewMessagesAfterLogin",
     [](const QString& p) { return json(parser().checkIfHaveNewMessagesAfterLogin(p)); }},
    {"extractNewMessagesAfterLogin",
     [](const QString& p) { return json(parser().extractNewMessagesAfterLogin(p)); }},
    {"extractMessages", [](const QString& p) { return json(parser().extractMessages(p)); }},
    {"extractFriendMenuFromMessagesPage",
     [](const QString& p) { return json(parser().extractFriendMenuFromMessagesPage(p)); }},
    {"extractFriends", [](const QString& p) { return json(parser().extractFriends(p)); }},
    {"extractOnlineFriends", [](const QString& p) { return json(parser().extractOnlineFriends(p)); }},
    {"extractGuests", [](const QString& p) { return json(parser().extractGuests(p)); }},
    // The friend page's readings; parseFriendProfile fetches between them.
    {"questionnaireLink", [](const QString& p) { return json(parser().questionnaireLink(p)); }},
    {"questionnaireEntries", [](const QString& p) { return json(parser().questionnaireEntries(p)); }},
    {"writeMessageLink", [](const QString& p) { return json(parser().writeMessageLink(p)); }},
    {"getImagesPathes",
     [](const QString& p) {
         // The captions come back through the second argument, so the call has to finish before
         // the object is built from both lists.
         QStringList captions;
         const auto addresses = parser().getImagesPathes(p, captions);
         return QJsonValue(QJsonObject{{"addresses", json(addresses)}, {"captions", json(captions)}});
     }},
    {"getImagePath", [](const QString& p) { return json(parser().getImagePath(p)); }},
    {"checkforlinebreaksandmergethem",
     [](const QString& p) { return json(parser().checkforlinebreaksandmergethem(p)); }},
    {"getImgUrl", [](const QString& p) { return json(parser().getImgUrl(p)); }},
};

} // namespace

// The pointer refers to a row of the static table: it stays valid for the life of the program and
// the caller must not free it.
const Operation* operationNamed(const QString& name)
{
    for (const Operation& op : operations)
        if (name == QLatin1String(op.name))
            return &op;
    return nullptr;
}

// Takes a snapshot: later changes to the singleton do not reach the returned object.
QJsonObject globals()
{
    const Globals& g = Globals::sharedInstance();
    // QJsonObject keeps its keys sorted, so the order of these rows has no effect on the printed
    // text.
    return QJsonObject{
        {"globalCurrentStatus", g.globalCurrentStatus()},
        {"globalGotoMainHtml", json(g.globalGotoMainHtml())},
        {"eds_eventId", json(g.eds_eventId())},
        {"eds_eventExt", json(g.eds_eventExt())},
        {"eds_action", json(g.eds_action())},
        {"m_nKeepAliveTimer", g.m_nKeepAliveTimer()},
        {"m_bSaveLoginDetails", g.m_bSaveLoginDetails()},
        {"friendsLink", json(g.friendsLink())},
        {"messagesLink", json(g.messagesLink())},
        {"photosLink", json(g.photosLink())},
        {"visitorsLink", json(g.visitorsLink())},
        {"markLink", json(g.markLink())},
        {"nextpicturepagelink", json(g.nextpicturepagelink())},
        {"userGroupsLink", json(g.userGroupsLink())},
        {"userFriendsBirthday", json(g.userFriendsBirthday())},
        {"onlineFriendsLink", json(g.onlineFriendsLink())},
        {"peopleSearchLink", json(g.peopleSearchLink())},
    };
}

QJsonObject friendMenu()
{
    const FriendMenuStructure& m = FriendMenuStructure::sharedInstance();
    return QJsonObject{
        {"mMenuHtml", json(m.mMenuHtml())},
        {"mWriteMessage", json(m.mWriteMessage())},
        {"mCorespondense", json(m.mCorespondense())},
        {"mForum", json(m.mForum())},
        {"mPhoto", json(m.mPhoto())},
        {"friends", json(m.friends())},
        {"mProfile", json(m.mProfile())},
        {"friendspages", json(m.friendspages())},
        {"mFriendName", json(m.mFriendName())},
        {"bAddPageLinks", m.bAddPageLinks()},
    };
}

} // namespace inspection
