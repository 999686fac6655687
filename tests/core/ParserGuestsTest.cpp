/*
 * Checks how the parser reads a guests page: the people in the anchors before the FriendMenu card,
 * and the links it takes from that card into FriendMenuStructure. Whole Friends objects are
 * compared, so fields that the page does not supply are checked along with the others. Small
 * one-line decks cover the choice of id and nick and the limits of the deck. The menu is shared
 * between tests, so each one starts from a reset state, and one test relies on that to find no
 * link.
 */
#include "core/model/Parser.h"

#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ParserGuests : public testing::Test {
protected:
    void SetUp() override { parsertest::resetSharedState(); }

    const Parser& parser = Parser::sharedInstance();
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
};

// Starts from the default friend and replaces only name, id and nick, so the comparison also
// demands the default picture and status. An absent nick overwrites the default one and must stay
// absent.
Friends guest(const QString& name, const QString& id, std::optional<QString> nick)
{
    Friends g = Friends::setFriend("none", QStringLiteral("Нету друзей онлайн"), "?", "guest.png");
    g.setFriendsName(name);
    g.setFriendId(id);
    g.setFriendsNick(nick);
    return g;
}

TEST_F(ParserGuests, GuestsPageGivesItsGuestsAndTheMenuLinks)
{
    const auto guests = parser.extractGuests(parsertest::page("guests.wml"));
    EXPECT_EQ(guests,
              QList<Friends>({guest(QStringLiteral("Вася"), "5012", QStringLiteral("Вася")),
                              guest(QStringLiteral("Оля Иванова"), "5020", QStringLiteral("Оля Иванова"))}));
    // The links are stored as the page wrote them, with &amp;amp; still escaped.
    EXPECT_EQ(menu.mWriteMessage(), "/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.mProfile(), "/dk?st.cmd=friendProfile&amp;st.friendId=5012&amp;tkn=8841");
}

struct GuestCase {
    const char* what;
    QString deck;
    QList<Friends> guests;
};

class ParserGuestDeck : public ParserGuests, public testing::WithParamInterface<GuestCase> {};

TEST_P(ParserGuestDeck, ReadsTheAnchorsBeforeTheMenuCard)
{
    EXPECT_EQ(parser.extractGuests(GetParam().deck), GetParam().guests) << GetParam().what;
}

// Its anchor has the same form as a guest's, so the card shows that reading stops before it.
const QString card = QStringLiteral(R"(<card id="FriendMenu"><anchor>W<go href="/w"/></anchor></card>)");

// In the deck with five fields, "x" is passed over because it is not digits, 41 is taken as the id
// before 42 is reached, and "bo" is the first value after the friendId field. The Home link has no
// such fields and is left out. The deck must open and close on one line.
INSTANTIATE_TEST_SUITE_P(
    Decks, ParserGuestDeck,
    testing::Values(
        GuestCase{"a link elsewhere is no guest",
                  "<wml><anchor>Home<go href=\"/main\"/></anchor><anchor>Ann<go><postfield value=\"3\" "
                  "name=\"st.friendId\"/><postfield value=\"annie\" name=\"n\"/></go></anchor>" +
                      card + "</wml>",
                  {guest("Ann", "3", "annie")}},
        GuestCase{
            "the first of two digit values is the id, the first value after friendId the nick",
            R"(<wml><anchor>Bo<go><postfield value="x" name="a"/><postfield value="41"/><postfield value="42"/><postfield name="st.friendId"/><postfield value="bo"/></go></anchor></wml>)",
            {guest("Bo", "41", "bo")}},
        GuestCase{"no value after friendId: no nick",
                  R"(<wml><anchor>Cy<go><postfield value="5" name="st.friendId"/></go></anchor></wml>)",
                  {guest("Cy", "5", std::nullopt)}},
        // The menu card's own anchors are not guests.
        GuestCase{"no anchors before the card", "<wml><p>Никого нет.</p>" + card + "</wml>", {}},
        GuestCase{"anchors only after the card",
                  "<wml>" + card +
                      "<anchor>Ann<go><postfield value=\"3\" name=\"st.friendId\"/></go></anchor></wml>",
                  {}},
        GuestCase{
            "no deck", "<anchor>Ann<go><postfield value=\"3\" name=\"st.friendId\"/></go></anchor>", {}},
        GuestCase{"a deck over two lines is no deck",
                  "<wml><anchor>Ann<go><postfield value=\"3\" name=\"st.friendId\"/></go></anchor>\n</wml>",
                  {}}));

TEST_F(ParserGuests, DeckWithoutMenuCardIsAllGuests)
{
    const auto guests = parser.extractGuests(QStringLiteral(
        "<wml><anchor>Ёж<go><postfield value=\"9\" name=\"st.friendId\"/></go></anchor></wml>"));
    ASSERT_EQ(guests.size(), 1);
    EXPECT_EQ(guests.front().friendsName(), QStringLiteral("Ёж"));
    EXPECT_EQ(guests.front().friendId(), "9");
    // Without the card there is nothing to take links from, so the menu keeps its reset state.
    EXPECT_EQ(menu.mWriteMessage(), std::nullopt);
}

// Every "<wml>" of the first line starts a search to that line's end: far past the time limit,
// so the page reads as having no deck, although the next line holds one.
TEST_F(ParserGuests, PageThatExhaustsTheTimeLimitReadsAsNoDeck)
{
    const QString deck = QStringLiteral(
        "\n<wml><anchor>Ann<go><postfield value=\"3\" name=\"st.friendId\"/></go></anchor></wml>");
    // Shows that the deck is found on the second line when the first is empty. Only then does the
    // empty result below prove that the long first line is the cause.
    ASSERT_EQ(parser.extractGuests(deck).size(), 1);
    // That is 200,000 characters with 40,000 starting points. Each search runs over what is left
    // of the line, half of it on average, which adds up to about 4 billion steps.
    EXPECT_TRUE(parser.extractGuests(QStringLiteral("<wml>").repeated(40000) + deck).isEmpty());
}

} // namespace
