#pragma once

#include "SiteBrowser.h"

#include <QString>
#include <QStringList>

// How the app reads the double's pages, step by step as its analyses do, so that a page format
// that would mislead an analysis fails here first.

struct FriendItem {
    QString id;
    QString name;
    std::optional<QString> picture;
};

// Friend items of a page: items with "friendId" are people (picture, then the name and id in
// the tail 25 characters after the first "</td>"); the others are paging items.
inline QList<FriendItem> friendItems(const QString& page)
{
    QList<FriendItem> items;
    for (const QString& item : allMatches(page, R"(<div class="uc">(.*?)<\/li>)")) {
        if (!item.contains("friendId"))
            continue;
        const qsizetype td = item.indexOf("</td>");
        const QString tail = td < 0 ? QString() : from(item, td + 25);
        items.append({firstCapture(tail, R"(st.friendId=(.*?)&)").value_or(""),
                      firstCapture(tail, ">(.*?)<").value_or(""), firstCapture(item, R"re(src="(.*?)")re")});
    }
    return items;
}

// Links to further pages: paging items with "st_page=", kept when their one-digit page number
// is higher than any before.
inline QStringList pagingLinks(const QString& page)
{
    QStringList links;
    int highest = 0;
    for (const QString& item : allMatches(page, R"(<div class="uc">(.*?)<\/li>)")) {
        if (item.contains("friendId") || !item.contains("st_page="))
            continue;
        const int n = firstCapture(item, R"(st_page=(\d))").value_or("0").toInt();
        if (n > highest) {
            links << firstCapture(item, R"re(href="(.*?)")re").value_or("");
            highest = n;
        }
    }
    return links;
}

// Names under "На сайте:".
inline QStringList onlineNames(const QString& page)
{
    const qsizetype label = page.indexOf("На сайте:");
    if (label < 0)
        return {};
    const auto block = firstCapture(from(page, label + 13), R"(<p align="center">(.*?)<\/p>)", 0);
    QStringList names;
    for (const QString& anchor : allMatches(block.value_or(""), R"(<anchor>(.*?)<\/anchor>)"))
        names << firstCapture(anchor, "<anchor>(.*?)<").value_or("");
    return names;
}

// The friend menu card: its text up to the first "<br/>-<br/>" and its first six links.
struct MenuCard {
    QString text;
    QStringList links;
    std::optional<QString> token;
};

inline std::optional<MenuCard> menuCard(const QString& page)
{
    const qsizetype start = page.indexOf(R"(<card id="FriendMenu")");
    const qsizetype end = page.indexOf("<br/>-<br/>");
    if (start < 0 || end < start)
        return std::nullopt;
    MenuCard card;
    card.text = page.mid(start, end - start);
    for (const QString& anchor : allMatches(card.text, "<anchor>(.*?)</anchor>").mid(0, 6))
        card.links << firstCapture(anchor, R"re(href="(.*?)")re").value_or("");
    card.token = firstCapture(card.text, R"(tkn=(\d+))");
    return card;
}

// A person named by a guests or ratings anchor: id from the first digits-only value, nickname
// from the first value after "friendId".
struct NamedPerson {
    QString name;
    QString id;
    QString nick;
};

inline NamedPerson namedPerson(const QString& anchor)
{
    return {firstCapture(anchor, "<anchor>(.*?)<").value_or(""),
            firstCapture(anchor, R"re(value="(\d+)")re").value_or(""),
            firstCapture(from(anchor, anchor.indexOf("friendId")), R"re(value="(.*?)")re").value_or("")};
}

// A site path as the app's page fetch sends it.
inline QString fetchPath(QString path)
{
    return path.replace("&amp;", "&");
}
