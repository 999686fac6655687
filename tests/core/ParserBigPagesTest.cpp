// Pages far larger than the site's usual ones: every item is read, whatever the page's size, and
// the log takes one line per analysis with the page cut as the site client cuts the pages it logs.
#include "core/model/Parser.h"
#include "core/model/Regex.h"

#include "ParserTestSupport.h"
#include "platform/base/Log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One arg(i) fills every %1, so item 7 has the picture /a/7.jpg, the id "7" and the name "Друг 7".
// A test can thus work out any friend from its index.
QString friendItem(int i)
{
    return QStringLiteral(
               "<li><div class=\"uc\"><table><tr><td><img src=\"/a/%1.jpg\"/></td><td valign=\"middle\"><a "
               "href=\"/dk?st.cmd=friendMain&amp;st.friendId=%1&amp;st.frwd=on\">Друг %1</a></td></tr>"
               "</table></div></li>\n")
        .arg(i);
}

// Adds whole items until the page has at least the given length, so it ends a little above it, by
// less than one item and the closing tags. The length counts UTF-16 units, not bytes.
QString friendsPage(qsizetype characters)
{
    QString page = QStringLiteral("<html><body><ul>\n");
    for (int i = 0; page.size() < characters; ++i)
        page += friendItem(i);
    return page + QStringLiteral("</ul></body></html>");
}

class ParserBigPages : public testing::Test {
protected:
    void SetUp() override
    {
        parsertest::resetSharedState();
        // Both log settings hold for the whole process. The echo is turned off to keep the long
        // page texts out of the test output, and TearDown turns it on again.
        platform::Log::setEchoToStandardError(false);
        platform::Log::setFilePath(dir.filePath("lumiko.log"));
    }
    void TearDown() override
    {
        // Runs before dir is destroyed, so the log has left the folder by the time it is deleted.
        platform::Log::setFilePath(QString());
        platform::Log::setEchoToStandardError(true);
    }

    // A log that cannot be opened, for instance because nothing was written, reads as empty.
    QByteArray log() const
    {
        QFile file(dir.filePath("lumiko.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    const Parser& parser = Parser::sharedInstance();
};

// Past about 3 MB the budget once ran out and such a page gave no friend at all.
TEST_F(ParserBigPages, AFiveMegabyteFriendsPageGivesEveryFriendEitherWay)
{
    const QString page = friendsPage(5 * 1024 * 1024);
    // Each item has exactly one such div, so this is the number of friends the parser must find.
    const int count = int(page.count(QStringLiteral("<div class=\"uc\">")));
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain ICU" : "quick");
        // An optional, so that the scope begins only in the second pass and lasts to the end of
        // it. Declared inside the if, it would end before the parser runs.
        std::optional<Regex::PlainScope> scope;
        if (plain)
            scope.emplace();
        const auto people = parser.extractFriends(page);
        // Stops the test on a wrong count, as front() and back() need a list that is not empty.
        ASSERT_EQ(people.size(), count);
        EXPECT_EQ(people.front().friendId(), "0");
        EXPECT_EQ(people.back().friendId(), QString::number(count - 1));
        EXPECT_EQ(people.back().friendsName(), QStringLiteral("Друг %1").arg(count - 1));
    }
    // Both passes wrote to the same log, so this one look covers the two of them.
    EXPECT_FALSE(log().contains("stopped"));
}

struct LoggedCase {
    const char* analysis;
    std::function<void(const QString&)> run;
    // The text the analysis logs: the page, or the part of it it reads.
    std::function<QString(const QString&)> logged;
    QString page;
};

// The text between the first from and the next to, without either: "<wml>ab</wml>" gives "ab".
// Both marks must be in the page, as a missing one is not reported.
QString between(const QString& page, const QString& from, const QString& to)
{
    const qsizetype start = page.indexOf(from) + from.size();
    return page.mid(start, page.indexOf(to, start) - start);
}

TEST_F(ParserBigPages, AnAnalysisLogsOneLineWithThePageCut)
{
    QString online = QStringLiteral("<b>На сайте:</b></p>\n<p align=\"center\">");
    QString deck = QStringLiteral("<wml><card id=\"guests\"><p>");
    for (int i = 0; i < 8000; ++i) {
        online += QStringLiteral("<anchor>Друг %1<go href=\"/dk?st.friendId=%1\"/></anchor>").arg(i);
        deck +=
            QStringLiteral("<anchor>Гость %1<go><postfield value=\"%1\" name=\"st.friendId\"/></go></anchor>")
                .arg(i);
    }
    QString marks = QStringLiteral("<p align=\"center\">");
    // The stars run 1 to 5 and start again: i = 4 gives 5, i = 5 gives 1. The same arg also fills
    // the id and the nick, so those repeat, which does no harm because only the log is checked.
    for (int i = 0; i < 8000; ++i)
        marks += QStringLiteral("<img alt=\"%1\"/>st.friendId=%1 Ник %1<br/><br/>").arg(i % 5 + 1);
    marks += QStringLiteral(">-<");
    online += QStringLiteral("</p>");
    deck += QStringLiteral("</p></card></wml>");
    const LoggedCase cases[] = {
        {"extractFriends", [&](const QString& p) { parser.extractFriends(p); },
         [](const QString& p) { return p; }, friendsPage(1024 * 1024)},
        {"extractOnlineFriends", [&](const QString& p) { parser.extractOnlineFriends(p); },
         [](const QString& p) {
             // This analysis logs its block with the paragraph tags, so they are put back around
             // the text. The guests and marks cases expect the inner text alone.
             return QStringLiteral("<p align=\"center\">") +
                    between(p, QStringLiteral("<p align=\"center\">"), QStringLiteral("</p>")) +
                    QStringLiteral("</p>");
         },
         online},
        {"extractGuests", [&](const QString& p) { parser.extractGuests(p); },
         [](const QString& p) { return between(p, QStringLiteral("<wml>"), QStringLiteral("</wml>")); },
         deck},
        {"markItems", [&](const QString& p) { parser.markItems(p); },
         [](const QString& p) {
             return between(p, QStringLiteral("<p align=\"center\">"), QStringLiteral(">-<"));
         },
         marks},
    };
    for (const LoggedCase& c : cases) {
        SCOPED_TRACE(c.analysis);
        // Each case starts with an empty log, or the count and the size below would include the
        // cases before it. The path is set again because a log file held open would go on
        // receiving text after its removal.
        QFile::remove(dir.filePath("lumiko.log"));
        platform::Log::setFilePath(dir.filePath("lumiko.log"));
        const QString logged = c.logged(c.page);
        // Without this a short page would not be cut, and the note on the remaining characters
        // would have nothing to count.
        ASSERT_GT(logged.size(), platform::Log::kPageLength);
        c.run(c.page);
        const QString text = QString::fromUtf8(log());
        EXPECT_EQ(text.count(QStringLiteral(" %1: ").arg(QString::fromLatin1(c.analysis))), 1);
        // A text 100 characters over kPageLength must appear as its first kPageLength characters
        // and then "… (100 more characters)" on a line of its own.
        EXPECT_TRUE(text.contains(
            logged.left(platform::Log::kPageLength) +
            QStringLiteral("\n… (%1 more characters)\n").arg(logged.size() - platform::Log::kPageLength)));
        // Leaves 200 characters for the start of the line and the note; a second copy of the page
        // would go far beyond it.
        EXPECT_LT(text.size(), platform::Log::kPageLength + 200);
    }
}

} // namespace
