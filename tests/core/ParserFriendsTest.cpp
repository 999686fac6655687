/*
 * Runs the parser's friends-page and online-friends extraction over sample pages and small
 * hand-built fragments. One call to extractFriends can have three effects: it returns the people,
 * keeps the page in friends.txt, and collects page links in FriendMenuStructure when the flag is
 * on. The tests check these effects together and apart. The menu and the parser are shared
 * instances, so the state is reset before each test, and a test that needs the flag or an earlier
 * list sets it before parsing. The builders person(), pageItem() and pageLink() produce the exact
 * markup on which the position-based reading depends.
 */
#include "core/model/Parser.h"

#include "ParserTestSupport.h"
#include "platform/base/PropertyList.h"
#include "platform/base/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

class ParserFriends : public testing::Test {
protected:
    void SetUp() override { parsertest::resetSharedState(); }

    // The friends page copy of the local store; absent when none was written.
    static std::optional<QString> friendsFile()
    {
        const auto dir = platform::TempDirectory::path();
        const auto file = dir ? platform::PropertyList::read(*dir + "friends.txt") : std::nullopt;
        // No folder, an unreadable file and a missing key all give the same absent result.
        if (!file || !file->contains("htmlfriends"))
            return std::nullopt;
        return file->value("htmlfriends");
    }

    const Parser& parser = Parser::sharedInstance();
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
};

// The opening tag of the second cell is exactly 20 characters long. With the 5 of the first cell's
// end tag that makes the 25 the parser skips, so reading starts right at the link. Changing this
// tag shifts what is read. The line end closes the item, since an item never spans lines.
QString person(const QString& picture, const QString& id, const QString& name)
{
    return QStringLiteral("<li><div class=\"uc\"><table><tr><td>") + picture +
           QStringLiteral("</td><td valign=\"middle\"><a href=\"/dk?st.cmd=friendMain&amp;st.friendId=") +
           id + QStringLiteral("&amp;st.frwd=on\">") + name +
           QStringLiteral("</a></td></tr></table></div></li>\n");
}

// Uses the same uc block as a person but without a friendId, so it yields no friend.
QString pageItem(const QString& inside)
{
    return QStringLiteral("<li><div class=\"uc\">") + inside + QStringLiteral("</div></li>\n");
}

// For "2" this gives a link to /f?st_page=2. The number also stands as the link text, but it is
// st_page= that counts.
QString pageLink(const QString& n)
{
    return pageItem(QStringLiteral("<a href=\"/f?st_page=") + n + QStringLiteral("\">") + n +
                    QStringLiteral("</a>"));
}

TEST_F(ParserFriends, FriendsPageGivesItsPeopleAndIsKept)
{
    const QString page = parsertest::page("friends.wml");
    const auto people = parser.extractFriends(page);
    ASSERT_EQ(people.size(), 3);

    Friends vasya;
    vasya.setImageFilePath(QStringLiteral("https://i.network.example/avatar/5012.jpg"));
    vasya.setFriendsName(QStringLiteral("Вася"));
    // The page holds one name only; the nick repeats it.
    vasya.setFriendsNick(QStringLiteral("Вася"));
    vasya.setFriendId(QStringLiteral("5012"));
    EXPECT_EQ(people[0], vasya);

    // A relative address stays as the page gave it.
    EXPECT_EQ(people[1].imageFilePath(), "/res/stub/il_she_128.png");
    EXPECT_EQ(people[1].friendsName(), QStringLiteral("Оля Иванова"));
    EXPECT_EQ(people[1].friendId(), "5020");
    // No picture: no default picture name either.
    EXPECT_EQ(people[2].imageFilePath(), std::nullopt);
    EXPECT_EQ(people[2].friendsName(), QStringLiteral("Петя"));
    for (const Friends& f : people) {
        EXPECT_EQ(f.friendsNick(), f.friendsName());
        // The address is present but empty, unlike the absent picture above. Neither it nor the
        // "?" status comes from the page.
        EXPECT_EQ(f.friendsUrl(), QString());
        EXPECT_EQ(f.friendsStatus(), "?");
    }
    // The file keeps the page as a whole and unchanged, not the people taken from it.
    EXPECT_EQ(friendsFile(), page);
    // The flag is off: the page links are not collected.
    EXPECT_EQ(menu.friendspages(), std::nullopt);
}

TEST_F(ParserFriends, NobodyThereGivesOnlyThePlaceholderAndKeepsTheFile)
{
    const QString before = parsertest::page("friends.wml");
    // Fills the file with a good page first, so that an overwrite by the empty page would show.
    parser.extractFriends(before);
    // With the flag on and a list already present, the collection of the appended link would be
    // visible too.
    menu.setBAddPageLinks(true);
    menu.setFriendspages(QStringList{"/kept"});

    // The added person and page link would both be picked up by a normal run. Finding neither
    // shows that the empty-page notice ends the work before items and links are read.
    const QString nobody = parsertest::page("friends-empty.wml") + person("", "1", "Вася") + pageLink("2");
    const auto people = parser.extractFriends(nobody);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.front(), Friends::placeholder());
    EXPECT_EQ(friendsFile(), before);
    EXPECT_EQ(menu.friendspages(), QStringList{"/kept"});
}

struct PagingCase {
    const char* what;
    QString items;
    // Absent means that nothing is collected and the earlier list must stay as it was.
    std::optional<QStringList> pages;
};

class ParserPaging : public ParserFriends, public testing::WithParamInterface<PagingCase> {};

TEST_P(ParserPaging, CollectsOnlyPagesBeyondEveryPageSoFar)
{
    menu.setBAddPageLinks(true);
    // Marks whether the list was touched. Collected links replace it, so "/before" appears in none
    // of the expected lists; when nothing is collected it stays.
    menu.setFriendspages(QStringList{"/before"});
    EXPECT_TRUE(parser.extractFriends(GetParam().items).isEmpty()) << GetParam().what;
    EXPECT_EQ(menu.friendspages(), GetParam().pages.value_or(QStringList{"/before"})) << GetParam().what;
}

// The first digit after st_page= is compared with the highest page collected so far, starting from
// 0. For 2, 3, 2 the last 2 is not above 3 and is dropped. For 12, 2 the numbers are 1 and 2, so
// both stay, while for 2, 12 the second counts as 1 and goes. Page 0 is not above the start.
INSTANTIATE_TEST_SUITE_P(
    Items, ParserPaging,
    testing::Values(PagingCase{"pages 2, 3, then 2 again", pageLink("2") + pageLink("3") + pageLink("2"),
                               QStringList{"/f?st_page=2", "/f?st_page=3"}},
                    PagingCase{"one digit: 12 is page 1", pageLink("12") + pageLink("2"),
                               QStringList{"/f?st_page=12", "/f?st_page=2"}},
                    PagingCase{"a 12 after page 2 is page 1: dropped", pageLink("2") + pageLink("12"),
                               QStringList{"/f?st_page=2"}},
                    PagingCase{"page 0 and a page without digit are dropped", pageLink("0") + pageLink("x"),
                               std::nullopt},
                    PagingCase{"no st_page= at all",
                               pageItem("Страница 1") + pageItem("<a href=\"/f?page=2\">2</a>"),
                               std::nullopt},
                    // A page number without a link collects nothing and does not count as collected.
                    PagingCase{"a numbered item without a link", pageItem("st_page=2") + pageLink("2"),
                               QStringList{"/f?st_page=2"}},
                    // Any decimal digit counts, the Arabic-Indic three included.
                    PagingCase{"a digit of another script", pageLink(QStringLiteral("\u0663")),
                               QStringList{QStringLiteral("/f?st_page=\u0663")}}));

TEST_F(ParserFriends, WithoutTheFlagNoPageLinksAreCollected)
{
    // The flag is still off after the reset; the same two links are collected in the paging cases,
    // where it is on.
    menu.setFriendspages(QStringList{"/before"});
    parser.extractFriends(pageLink("2") + pageLink("3"));
    EXPECT_EQ(menu.friendspages(), QStringList{"/before"});
}

struct ItemCase {
    const char* what;
    QString item;
    // Absent and empty are different results: an empty link text gives an empty name, and no
    // readable link gives none.
    std::optional<QString> name, id, picture;
};

class ParserFriendItem : public ParserFriends, public testing::WithParamInterface<ItemCase> {};

TEST_P(ParserFriendItem, ReadsNameAndIdTwentyFiveAfterTheCellEnd)
{
    const auto people = parser.extractFriends(GetParam().item);
    // The item counts as a person even when neither name nor id can be read, so fields can be
    // absent while the list has an entry.
    ASSERT_EQ(people.size(), 1) << GetParam().what;
    EXPECT_EQ(people.front().friendsName(), GetParam().name) << GetParam().what;
    EXPECT_EQ(people.front().friendsNick(), GetParam().name) << GetParam().what;
    EXPECT_EQ(people.front().friendId(), GetParam().id) << GetParam().what;
    EXPECT_EQ(people.front().imageFilePath(), GetParam().picture) << GetParam().what;
}

// Positions count characters, not bytes, which is why one case puts Cyrillic before the cell end.
// In the shorter cell the 20 skipped characters are 4 of the cell tag, 9 up to the address, 3 of
// "/x?" and then "st.f". What remains starts with "riendId=9", so the id is absent while the name
// is still found.
INSTANTIATE_TEST_SUITE_P(
    Items, ParserFriendItem,
    testing::Values(
        ItemCase{"Cyrillic before the cell end", person(QStringLiteral("Ёлка"), "7", QStringLiteral("Вася")),
                 QStringLiteral("Вася"), "7", std::nullopt},
        ItemCase{"a picture", person(R"(<img src="a/b.jpg"/>)", "7", "Ann"), "Ann", "7", "a/b.jpg"},
        // The 20 characters after "</td>" are skipped whatever they are: here they eat "st.f".
        ItemCase{
            "a shorter second cell",
            QStringLiteral(R"(<div class="uc"><td></td><td><a href="/x?st.friendId=9&amp;">Ann</a></li>)"),
            "Ann", std::nullopt, std::nullopt},
        // No "</td>" at all, or a text that ends within the 25: nothing to read.
        ItemCase{"no cell end",
                 QStringLiteral(R"(<div class="uc"><a href="/x?st.friendId=9&amp;">Ann</a></li>)"),
                 std::nullopt, std::nullopt, std::nullopt},
        ItemCase{"the item ends within the skip",
                 QStringLiteral(R"(<div class="uc">friendId</td>12345</li>)"), std::nullopt, std::nullopt,
                 std::nullopt},
        ItemCase{"an empty name", person("", "7", ""), QString(), "7", std::nullopt}));

TEST_F(ParserFriends, PageWithoutItemsGivesNoPeople)
{
    EXPECT_TRUE(parser.extractFriends(parsertest::page("dialogs.wml")).isEmpty());
    // A null text is valid input and gives an empty list.
    EXPECT_TRUE(parser.extractFriends(QString()).isEmpty());
    // An item never spans a line end.
    EXPECT_TRUE(parser.extractFriends(QStringLiteral("<div class=\"uc\">friendId\n</li>")).isEmpty());
}

TEST_F(ParserFriends, OnlineFriendsAreAnchorThenName)
{
    // The list is flat: each friend takes two places, the whole anchor and then the name, so two
    // friends give four entries.
    EXPECT_EQ(
        parser.extractOnlineFriends(parsertest::page("main-notice.wml")),
        QStringList(
            {QStringLiteral("<anchor>Вася<go href=\"/dk?st.cmd=friendMain&amp;st.friendId=5012\"/></anchor>"),
             QStringLiteral("Вася"),
             QStringLiteral("<anchor>Оля Иванова<go href=\"/dk?st.cmd=friendMain&amp;st.friendId=5020\"/>"
                            "</anchor>"),
             QStringLiteral("Оля Иванова")}));
}

struct OnlineCase {
    const char* what;
    QString page;
    QStringList expected;
};

class ParserOnline : public ParserFriends, public testing::WithParamInterface<OnlineCase> {};

TEST_P(ParserOnline, ReadsTheBlockAfterTheLabel)
{
    EXPECT_EQ(parser.extractOnlineFriends(GetParam().page), GetParam().expected) << GetParam().what;
}

// The label is 9 characters and its closing tag 4, so the 13 skipped ones normally end exactly
// where the tag does. Without that tag the skip eats the first 4 characters of the block's own
// opening tag, and the block is not recognised. A line end between label and block does no harm.
INSTANTIATE_TEST_SUITE_P(
    Pages, ParserOnline,
    testing::Values(OnlineCase{"no label", parsertest::page("dialogs.wml"), {}},
                    OnlineCase{"nobody on line", parsertest::page("main.wml"), {}},
                    OnlineCase{"a label without a block", QStringLiteral("На сайте:</b> никого"), {}},
                    // 13 characters are skipped after the label's start: a block inside them is missed.
                    OnlineCase{"a block within the skip",
                               QStringLiteral("На сайте:<p align=\"center\"><anchor>A</anchor></p>"),
                               {}},
                    OnlineCase{"a block on the next line",
                               QStringLiteral("На сайте:</b>\n<p align=\"center\"><anchor>Ёж</anchor></p>"),
                               {QStringLiteral("<anchor>Ёж</anchor>"), QStringLiteral("Ёж")}}));

} // namespace
