// The friend page's readings: the questionnaire's link and the friend's own write link on the
// friend's main page, and the profile lines of a questionnaire page. The fetch between them is
// tested against the site double (net/ParserProfileFetchTest.cpp).
#include "core/model/Parser.h"

#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<QString>;

// The reference is const, so the tests here can call only the parser's const methods.
const Parser& parser()
{
    return Parser::sharedInstance();
}

// The space before the break belongs to the label, so `entry("a", "1")` reads back as "a 1". The
// closing line feed puts each block on a line of its own, which matters because a block may not
// span lines.
QString entry(const QString& label, const QString& value)
{
    return QStringLiteral("<div class=\"uic\">%1 <br /><div class=\"v\">%2</div></div>\n").arg(label, value);
}

TEST(ParserProfile, SavedFriendPageGivesTheQuestionnaireAndWriteLinks)
{
    const QString page = parsertest::page("friend-main.wml");
    // The expected links still contain `&amp;`: the parser hands a link back with its entities
    // undecoded.
    EXPECT_EQ(parser().questionnaireLink(page), "/dk?st.cmd=friendProfile&amp;st.friendId=5012");
    EXPECT_EQ(parser().writeMessageLink(page), "/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;tkn=8841");
}

TEST(ParserProfile, SavedQuestionnaireGivesOneLinePerEntryInPageOrder)
{
    // The space after each colon comes from the page, since the parser adds nothing between label
    // and value.
    EXPECT_EQ(parser().questionnaireEntries(parsertest::page("questionnaire.wml")),
              QStringList({"Имя: Вася", "Пол: мужской", "День рождения: 3 марта", "Город: Москва",
                           "Возраст: 29 лет", "Семейное положение: не женат", "Интересы: рыбалка, футбол"}));
}

struct LinkCase {
    const char* what;
    QString page;
    // Absent means that no link may be found, which is not the same result as a present but empty
    // link.
    Text link;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// `LinkCase`. Without it a failing case would be printed as raw bytes.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.what;
}

class QuestionnaireLink : public testing::TestWithParam<LinkCase> {};

TEST_P(QuestionnaireLink, IsTheFirstLinkBetweenForumAndQuestionnaire)
{
    EXPECT_EQ(parser().questionnaireLink(GetParam().page), GetParam().link);
}

// Position decides, not the link's own text: in the second case "/one" wins although its text is
// "x" and "/two" is the one labelled with the word. In the first case "/photos" is passed over
// because it stands before the forum word. The case on two lines has both words and a link in the
// right order, and only the line feed makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Pages, QuestionnaireLink,
    testing::Values(
        LinkCase{"a link before the forum does not count",
                 R"(<a href="/photos">Фото</a> <a href="/forum">Форум</a> | <a href="/q">Анкета</a>)", "/q"},
        LinkCase{"the first of two links between the words",
                 R"(Форум <a href="/one">x</a> <a href="/two">Анкета</a>)", "/one"},
        LinkCase{"no link between the words", R"(Форум | Анкета <a href="/after">y</a>)", std::nullopt},
        LinkCase{"the words on two lines", "Форум <a href=\"/q\">\nАнкета</a>", std::nullopt},
        LinkCase{"the questionnaire before the forum", R"(Анкета <a href="/q">Форум</a>)", std::nullopt},
        LinkCase{"the empty page", "", std::nullopt}));

struct EntriesCase {
    const char* what;
    QString page;
    // One string per block found: `{""}` is one block with no text, `{}` is no block at all.
    QStringList lines;
};

void PrintTo(const EntriesCase& c, std::ostream* out)
{
    *out << c.what;
}

class QuestionnaireEntries : public testing::TestWithParam<EntriesCase> {};

TEST_P(QuestionnaireEntries, JoinLabelAndValueWithNothingBetween)
{
    EXPECT_EQ(parser().questionnaireEntries(GetParam().page), GetParam().lines);
}

// In the nested case the block ends right after "x", leaving `Фото: <br /><div class="v"><div>x`.
// The label is what precedes the break, the value what follows `v">`, so the inner opening tag
// stays in the result.
INSTANTIATE_TEST_SUITE_P(
    Pages, QuestionnaireEntries,
    testing::Values(
        EntriesCase{"label, the line break, the value's division",
                    R"(<div class="uic">Город:<br /><div class="v">Москва</div></div>)",
                    {"Город:Москва"}},
        EntriesCase{
            "three entries", entry("a", "1") + entry("b", "2") + entry("c", "3"), {"a 1", "b 2", "c 3"}},
        // Without the line break the label is absent, and the value still starts after `v">`.
        EntriesCase{"no line break before the value",
                    R"(<div class="uic">Город: <div class="v">Москва</div></div>)",
                    {"Москва"}},
        // Without `v">` the whole block is the value, after whatever label was found.
        EntriesCase{"no value division", R"(<div class="uic">просто текст</div></div>)", {"просто текст"}},
        EntriesCase{"an empty block", R"(<div class="uic"></div></div>)", {""}},
        // A block stops at the first "</div></div>", so a nested division cuts it short.
        EntriesCase{"a value with a division of its own",
                    R"(<div class="uic">Фото: <br /><div class="v"><div>x</div></div></div>)",
                    {"Фото: <div>x"}},
        EntriesCase{"a block over two lines is no block",
                    "<div class=\"uic\">Город: <br />\n<div class=\"v\">Москва</div></div>",
                    {}},
        EntriesCase{"a page without blocks", "<p>Анкета закрыта</p>", {}},
        EntriesCase{"the empty page", "", {}}));

TEST(ParserProfile, WriteLinkIsTheGoOfTheWriteAnchor)
{
    // The earlier plain link shows that the address is taken from the `go` element and not from
    // the first `href` on the page.
    EXPECT_EQ(parser().writeMessageLink(
                  R"(<a href="/first">x</a><anchor>Написать сообщение<go href="/write?id=1"/></anchor>)"),
              "/write?id=1");
    // The same `go` under another caption gives nothing, so the caption is what selects the
    // anchor.
    EXPECT_EQ(parser().writeMessageLink(R"(<anchor>Ответить<go href="/write?id=1"/></anchor>)"),
              std::nullopt);
}

} // namespace
