/*
 * Pins down how Regex reads text: which line ends stop a dot, when a group is absent rather than
 * empty, and what a call returns once its time limit is spent. The single-match rules run as a
 * table through firstCapture, while the calls that return lists or replace text have tests of
 * their own. Two process-wide things are touched, the count of stopped calls and the log path, so
 * the log test compares counts by difference and sets the path again before it ends. The last
 * tests repeat the same reads under Regex::PlainScope, so the quick and the plain way have to
 * agree.
 */
#include "core/model/Regex.h"

#include "ParserTestSupport.h"
#include "platform/base/Log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct FirstCase {
    const char* what;
    const char16_t* pattern;
    QString text;
    int group;
    // Absent (nullopt) and empty are different results here: x(\d*)y gives an empty capture on
    // "xy" but nullopt on "zz". QString treats null and empty as equal, so QString() stands for
    // any empty capture.
    std::optional<QString> expected;
};

class RegexFirstCapture : public testing::TestWithParam<FirstCase> {};

TEST_P(RegexFirstCapture, GivesTheCaptureOfTheFirstMatchOrAbsent)
{
    const auto& c = GetParam();
    EXPECT_EQ(Regex(c.pattern).firstCapture(c.text, c.group), c.expected) << c.what;
}

// Without multi-line mode ^ and $ do not hold at inner line ends, and a dot never crosses one. So
// the greedy a(.*)b on "xa1b\na2b" gives "1", not a capture running on to the second b.
INSTANTIATE_TEST_SUITE_P(
    Semantics, RegexFirstCapture,
    testing::Values(
        FirstCase{"dot stops at a line feed", u"a(.*)b", "a\nb", 1, std::nullopt},
        FirstCase{"dot stops at a carriage return", u"a(.*)b", "a\rb", 1, std::nullopt},
        FirstCase{"dot stops at a line separator", u"a(.*)b", QStringLiteral("a\u2028b"), 1, std::nullopt},
        FirstCase{"dot within one line", u"a(.*)b", "xa1b\na2b", 1, "1"},
        FirstCase{"caret holds at the start", u"^(a)", "a\nb", 1, "a"},
        FirstCase{"caret does not hold after a line end", u"^(b)", "a\nb", 1, std::nullopt},
        FirstCase{"dollar holds at the end", u"(b)$", "a\nb", 1, "b"},
        FirstCase{"dollar does not hold before an inner line end", u"(a)$", "a\nb", 1, std::nullopt},
        FirstCase{"case counts", u"(Закрыть)", QStringLiteral("закрыть"), 1, std::nullopt},
        FirstCase{"case counts, Latin", u"(tkn)", "TKN=1", 1, std::nullopt},
        FirstCase{"an empty capture is present", u"x(\\d*)y", "xy", 1, QString()},
        FirstCase{"no match is absent", u"x(\\d*)y", "zz", 1, std::nullopt},
        FirstCase{"the empty text matched by an empty pattern", u"(x*)", QString(), 1, QString()},
        FirstCase{"a group that took no part is absent", u"a(b)?c", "ac", 1, std::nullopt},
        FirstCase{"group 0 is the whole match", u"t(k)n", "atknb", 0, "tkn"},
        FirstCase{"a group the pattern lacks gives absent", u"t(k)n", "tkn", 2, std::nullopt},
        FirstCase{"lazy stops at the first end", u"href=\"(.*?)\"", "href=\"a\" href=\"b\"", 1, "a"},
        FirstCase{"Cyrillic before the match", u"<b>(.*?)</b>", QStringLiteral("Вам <b>Вася</b>"), 1,
                  QStringLiteral("Вася")},
        FirstCase{"a pattern that does not compile matches nothing", u"(", "(", 0, std::nullopt}));

TEST(Regex, AllCapturesAreInOrderAndEmptyWithoutMatch)
{
    const Regex value(u"value=\"(\\d*)\"");
    // value="x" is skipped, not reported as empty: \d* takes no characters there and the closing
    // quote then fails to match x.
    EXPECT_EQ(value.allCaptures(QStringLiteral(R"(value="1" value="" value="x" value="22")")),
              QStringList({"1", "", "22"}));
    EXPECT_EQ(value.allCaptures(u"nothing here"), QStringList());
    // Every match keeps its place even when the group took no part in it.
    EXPECT_EQ(Regex(u"a(b)?c").allCaptures(u"abc ac abc"), QStringList({"b", "", "b"}));
}

TEST(Regex, AllMatchesAreTheWholeMatchesLineByLine)
{
    const Regex item(u"<li>(.*?)</li>");
    // The item holding a line feed is dropped whole, since the dot cannot get past it to </li>;
    // the search then goes on to <li>d</li>.
    EXPECT_EQ(item.allMatches(u"<li>a</li><li>б</li>\n<li>c\n</li><li>d</li>"),
              QStringList({"<li>a</li>", QStringLiteral("<li>б</li>"), "<li>d</li>"}));
}

TEST(Regex, ReplaceAllUsesTheTemplate)
{
    // The brackets make a set of the characters &, n, b, s and p, not the entity as a word. The
    // semicolon is outside the set, so "12:30&nbsp;" becomes "12:30 ;".
    const Regex letters(u"[&nbsp]+");
    EXPECT_EQ(letters.replaceAll(QStringLiteral("12:30&nbsp;"), u" "), QStringLiteral("12:30 ;"));
    EXPECT_EQ(letters.replaceAll(QStringLiteral("Вася"), u" "), QStringLiteral("Вася"));
    EXPECT_EQ(Regex(u"(\\d+)-(\\d+)").replaceAll(u"1-2 and 30-40", u"$2:$1"), "2:1 and 40:30");
}

// A pattern that backtracks exponentially on the a's before "!" would stall the analysis; past
// the time limit the call reads as no match, although "ab" further on does match.
TEST(Regex, ATextThatExhaustsTheTimeLimitReadsAsNoMatch)
{
    // A run of n a's can be split between the two pluses in 2^(n-1) ways, and each is tried before
    // the run is given up: 8 for the four below, 2^63 for the 64 in the stalling text.
    const Regex catastrophic(u"(a+)+b");
    const QString quick = QStringLiteral("aaaa!ab");
    ASSERT_EQ(catastrophic.firstCapture(quick, 0), "ab");

    const QString stalling = QString(64, 'a') + "!ab";
    EXPECT_EQ(catastrophic.firstCapture(stalling, 0), std::nullopt);
    EXPECT_EQ(catastrophic.allMatches(stalling), QStringList());
    // A stopped replacement hands back its input untouched, never a partly replaced text.
    EXPECT_EQ(catastrophic.replaceAll(stalling, u"X"), stalling);
}

// A stopped call says so in the log, once per call.
TEST(Regex, AStoppedCallLeavesALogLine)
{
    QTemporaryDir dir;
    platform::Log::setFilePath(dir.filePath("regex.log"));
    // The counter is static and other tests in the same process may have raised it, so only the
    // difference counts.
    const uint64_t before = Regex::budgetStops();
    const QString stalling = QString(64, 'a') + "!ab";
    EXPECT_EQ(Regex(u"(a+)+b").firstCapture(stalling, 0), std::nullopt);
    EXPECT_EQ(Regex(u"(a+)+b").replaceAll(stalling, u"X"), stalling);
    EXPECT_EQ(Regex::budgetStops(), before + 2);
    QFile log(dir.filePath("regex.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    platform::Log::setFilePath(QString());
    EXPECT_EQ(lines.count('\n'), 2);
    // The length is that of the whole text: 64 a's plus the three characters of "!ab".
    EXPECT_TRUE(lines.contains("Regex: (a+)+b stopped on a text of 67 characters")) << lines.toStdString();
}

// The quick ways (search from the literal prefix, the greedy twin of "L1(.*?)L2" within a region)
// must read every text as plain ICU does: line ends of every kind between the literals, literals
// that overlap or repeat, a suffix missing after the last prefix, surrogates, quantified literals.
TEST(Regex, QuickWaysReadAsPlainIcu)
{
    // Several patterns have a misleading literal start. In ab?c the b is optional, so "acxd" must
    // match although it lacks "ab"; the alternative |z matches where no <a> stands.
    const char16_t* patterns[] = {
        u"<a>(.*?)</a>", u"href=\"(.*?)\"", u">(.*?)<",     u"aa(.*?)aa",      u"<b\\/(.*?)\\/>",
        u"tkn=(\\d+)",   u"ab?c(.*?)d",     u"xa{2}(.*?)y", u"<a>(.*?)</a>|z", u"<(.*?)<",
    };
    // In "aaaaaa aaXaa aaa" the pattern aa(.*?)aa takes four a's with an empty capture, then twice
    // "aa aa" with a space captured, so the search must resume right where the last match ended.
    const QString texts[] = {
        "<a>1</a><a>2</a>",
        "<a>1\n</a><a>2</a>",
        "<a>1\r\n2</a>x<a>3</a>",
        QStringLiteral("<a>1\u2028</a><a>\u0085</a><a>\u000b</a><a>\u000c</a><a>ok</a>"),
        "<a><a>nested</a></a>",
        "<a>no end",
        "<a></a>",
        "href=\"a\" href=\"\" href=\"b",
        "a>b<c>d\n<e>f<",
        "aaaaaa aaXaa aaa",
        "<b\\/x\\/> <b/y/>",
        "tkn=12 tkn= tkn=3",
        "acxd abcyd abbcd",
        "xaay xay xaaay",
        "z<a>1</a>z",
        QString("<a>") + QChar(0xD800) + "</a><a>" + QChar(0xDC00) + QChar(0xD83D) + QChar(0xDE00) + "</a>",
        "<<<x<",
        "",
    };
    for (const char16_t* p : patterns) {
        const Regex regex(p);
        for (const QString& text : texts) {
            SCOPED_TRACE(QString::fromUtf16(p).toStdString() + " over " + text.toStdString());
            // Taken before the plain scope below exists; after it, both sides would be read the
            // same way and the comparison would prove nothing.
            const auto fast =
                std::make_tuple(regex.allMatches(text), regex.allCaptures(text), regex.firstCapture(text));
            // Lives until the end of this pass, so the next text starts with the quick way again.
            const Regex::PlainScope plain;
            EXPECT_EQ(fast, std::make_tuple(regex.allMatches(text), regex.allCaptures(text),
                                            regex.firstCapture(text)));
        }
    }
}

// The budget grows with the text: a long honest text is read whole, by either way.
TEST(Regex, ALongTextIsReadWhole)
{
    // Makes a text of about 5.6 million characters. A stopped call would return an empty list, so
    // the size check also shows that the limit was not hit.
    const int items = 300000;
    QString text;
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("<i>item %1</i> ").arg(i);
    const Regex item(u"<i>(.*?)</i>");
    EXPECT_EQ(item.allCaptures(text).size(), items);
    const Regex::PlainScope plain;
    EXPECT_EQ(item.allCaptures(text).size(), items);
}

} // namespace
