#pragma once

#include "messaging/model/MyMessage.h"
#include "people/model/Friends.h"
#include "platform/base/Guarded.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The page analyser: reads values out of the text of the site's pages. It keeps no state; the
// analyses that say so store what they find in Globals, FriendMenuStructure and the local store.
// Every position counts UTF-16 code units, every offset is bounds-checked, nothing is thrown: a
// page that does not have what an analysis looks for gives its empty result.
// The analyses are split by subject over Parser.cpp, Parser+Messages.cpp, Parser+Friends.cpp,
// Parser+Guests.cpp, Parser+Marks.cpp, Parser+Photos.cpp and Parser+Profile.cpp.
class Parser {
    LUMIKO_ONE_INSTANCE(Parser)

public:
    using Text = std::optional<QString>;

    // Login answer: "OK" or the message of the alert that explains the refusal.
    QString validteLogin(const QString& page) const;
    QString checkForErrors(const QString& page) const;
    // The user's name on the main page.
    Text getuserName(const QString& page) const;
    // The page token: the digits after the first "tkn=" that has any.
    Text findTkn(const QString& text) const;

    // The new-message notice of the main page.
    bool checkIfHaveNewMessagesAfterLogin(const QString& page) const;
    QList<MyMessage> extractNewMessagesAfterLogin(const QString& page) const;

    // The dialogs page and the friend menu card.
    QList<MyMessage> extractMessages(const QString& page) const;
    QString extractFriendMenuFromMessagesPage(const QString& page) const;

    // Friend items and paging; the names under "На сайте:" (anchor element, then its text).
    QList<Friends> extractFriends(const QString& page) const;
    QStringList extractOnlineFriends(const QString& page) const;

    QList<Friends> extractGuests(const QString& page) const;

    // The ratings of the user's photos, in page order: fetches each rated photo's page on the
    // caller's thread, one after the other, for its picture's address.
    QList<Friends> extractMarks(const QString& page) const;
    // Its two readings: the ratings page's items, each with the link of the rated photo's page,
    // and the picture's address on a photo page.
    struct MarkItem {
        Friends rater;
        Text photoPage;

        bool operator==(const MarkItem&) const = default;
    };
    QList<MarkItem> markItems(const QString& page) const;
    Text photoPicture(const QString& photoPage) const;

    // A friend's profile, one line per questionnaire entry (label, then value), from the friend's
    // main page: fetches the questionnaire behind it on the caller's thread.
    QStringList parseFriendProfile(const QString& page) const;
    // Its two readings: the questionnaire's link on the friend's main page, and the entries of a
    // questionnaire page.
    Text questionnaireLink(const QString& friendPage) const;
    QStringList questionnaireEntries(const QString& questionnaire) const;
    // The friend's own write-message link on the friend's main page.
    Text writeMessageLink(const QString& friendPage) const;

    // The photos page: at most one address, with its caption appended to `captions`.
    std::optional<QStringList> getImagesPathes(const QString& page, QStringList& captions) const;
    Text getImagePath(const QString& text) const;
    QString checkforlinebreaksandmergethem(const QString& text) const;

    // The picture of a page of the funny-picture sites.
    Text getImgUrl(const QString& page) const;
};
