// The ratings page's reading: one item per rating with a rater, the stars, the rater's id and
// nick and the rated photo's link; and the picture's address on a photo page.
#include "core/model/Parser.h"

#include "ParserTestSupport.h"

#include <gtest/gtest.h>

// Beside Parser, where the printer's lookup by argument finds it for a failing comparison.
static void PrintTo(const Parser::MarkItem& m, std::ostream* out)
{
    *out << m.rater.friendsNick().value_or("<absent>").toStdString() << " "
         << m.rater.rating().value_or("<absent>").toStdString() << " "
         << m.photoPage.value_or("<absent>").toStdString();
}

namespace {

// The menu is shared by the whole process and markItems fills it in passing, so each test resets
// the shared state first; otherwise a link from an earlier page could satisfy a check.
class ParserMarks : public testing::Test {
protected:
    void SetUp() override { parsertest::resetSharedState(); }

    const Parser& parser = Parser::sharedInstance();
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
};

// Builds the rater as markItems is expected to return it. The nick also goes in as the name, and
// an absent nick leaves both absent. Fields not set here keep the defaults of Friends, so an item
// in which the parser filled one more may no longer compare equal.
Friends rater(const char* stars, const char* id, std::optional<QString> nick)
{
    Friends f;
    f.setImageFilePath(std::nullopt);
    f.setRating(QString::fromLatin1(stars));
    f.setFriendId(QString::fromLatin1(id));
    f.setFriendsNick(nick);
    f.setFriendsName(nick);
    return f;
}

Parser::MarkItem mark(Friends who, std::optional<QString> photoPage)
{
    return {std::move(who), std::move(photoPage)};
}

TEST_F(ParserMarks, RatingsPageGivesItsRatingsInPageOrderAndTheMenuLinks)
{
    const auto items = parser.markItems(parsertest::page("marks.wml"));
    // The list is compared in order. Photo 501 appears twice because two people rated it: there is
    // one item per rating, not per photo. The links keep the page's &amp; as it stands.
    EXPECT_EQ(items, QList<Parser::MarkItem>({mark(rater("3", "300002", QStringLiteral("Светлана Егорова")),
                                                   "/dk?st.cmd=userPhoto&amp;st.photoId=503"),
                                              mark(rater("5", "200007", QStringLiteral("Алексей Морозов")),
                                                   "/dk?st.cmd=userPhoto&amp;st.photoId=502"),
                                              mark(rater("4", "300001", QStringLiteral("Виктор Степанов")),
                                                   "/dk?st.cmd=userPhoto&amp;st.photoId=501"),
                                              mark(rater("5", "200002", QStringLiteral("Мария Иванова")),
                                                   "/dk?st.cmd=userPhoto&amp;st.photoId=501")}));
    // Comes from the shared menu, not from the returned items; its id, 300002, is that of the
    // first rater on the page.
    EXPECT_EQ(menu.mWriteMessage(), "/dk?st.cmd=friendMsgWrite&amp;st_friendId=300002&amp;tkn=175380");
    // The ratings page gives no profile link, status or date, so these show what a reader of an
    // item gets instead: "", "?" and an absent value.
    EXPECT_EQ(items.front().rater.friendsUrl(), "");
    EXPECT_EQ(items.front().rater.friendsStatus(), "?");
    EXPECT_EQ(items.front().rater.ratingdate(), std::nullopt);
}

TEST_F(ParserMarks, PhotoPageGivesItsFirstPictureAddress)
{
    EXPECT_EQ(parser.photoPicture(parsertest::page("photo.wml")), "https://i.network.example/photo/501.jpg");
    // A page without a picture gives an absent address, not an empty one.
    EXPECT_EQ(parser.photoPicture("<p>Фото удалено</p>"), std::nullopt);
}

struct MarkCase {
    const char* what;
    QString page;
    QList<Parser::MarkItem> items;
};

// Found by GoogleTest through the argument's namespace, so it has to stay beside MarkCase. It puts
// the short description in the output in place of the page.
void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.what;
}

class ParserMarkBlock : public ParserMarks, public testing::WithParamInterface<MarkCase> {};

TEST_P(ParserMarkBlock, ReadsTheItemsOfTheFirstCentredBlock)
{
    // Compares complete lists, so the cases with {} demand that no item at all is read.
    EXPECT_EQ(parser.markItems(GetParam().page), GetParam().items) << GetParam().what;
}

// The rater most cases share: "7" is the id and "annie" the nick, while the link text "Ann" is not
// used. It stays on one line, because a line break inside the block would make the whole block
// unreadable.
const QString kPostfields = QStringLiteral(
    R"(<anchor>Ann<go><postfield value="7" name="st.friendId"/><postfield value="annie" name="n"/></go></anchor>)");

// The block runs from the centred paragraph to </p><p>-</p> on a single line, and two <br/> end an
// item within it. In the first case the item with 2 stars ends without a friendId and is dropped,
// leaving 5 stars, /p2, "7" and "annie". In the third the values are x, 41, 42 and bo: x has no
// digits, so 41 is the id although 42 carries the name st.friendId, and bo, the first value after
// that name, is the nick. The {} cases each lack a part the block or item needs.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ParserMarkBlock,
    testing::Values(
        MarkCase{
            "an item without a rater is no rating",
            R"(<p align="center"><img alt="2" src="/s.png"/> <a href="/p1">x</a><br/>nobody<br/><br/><img alt="5"/> <a href="/p2">y</a><br/>)" +
                kPostfields + "<br/><br/></p><p>-</p>",
            {mark(rater("5", "7", QStringLiteral("annie")), QStringLiteral("/p2"))}},
        MarkCase{"no digits in the alt text: no rating; no link: no photo page",
                 R"(<p align="center"><img alt="пять"/>)" + kPostfields + "<br/><br/></p><p>-</p>",
                 {[] {
                     // rater() takes the stars as text and cannot leave them out, so "" is passed
                     // and then replaced. The rating must be absent, which is not the same as
                     // empty, while the id and nick are still read.
                     Parser::MarkItem m = mark(rater("", "7", QStringLiteral("annie")), std::nullopt);
                     m.rater.setRating(std::nullopt);
                     return m;
                 }()}},
        MarkCase{
            "the first digit value is the id, the first value after friendId the nick",
            R"(<p align="center"><img alt="1"/><a href="/p"><postfield value="x"/><postfield value="41"/><postfield value="42" name="st.friendId"/><postfield value="bo"/><br/><br/></p><p>-</p>)",
            {mark(rater("1", "41", QStringLiteral("bo")), QStringLiteral("/p"))}},
        MarkCase{
            "no value after friendId: no nick",
            R"(<p align="center"><img alt="4"/><a href="/p"><postfield value="9" name="st.friendId"/><br/><br/></p><p>-</p>)",
            {mark(rater("4", "9", std::nullopt), QStringLiteral("/p"))}},
        MarkCase{"an item not closed by two line breaks is not read",
                 R"(<p align="center"><img alt="4"/>)" + kPostfields + "<br/></p><p>-</p>",
                 {}},
        MarkCase{"no closing dash paragraph: no block",
                 R"(<p align="center"><img alt="4"/>)" + kPostfields + "<br/><br/></p>",
                 {}},
        MarkCase{"a block over two lines is no block",
                 R"(<p align="center"><img alt="4"/>)" + kPostfields + "<br/><br/>\n</p><p>-</p>",
                 {}},
        MarkCase{"the site's empty ratings page", R"(<p align="center">Оценок пока нет.</p><p>-</p>)", {}},
        MarkCase{"no page", QString(), {}}));

} // namespace
