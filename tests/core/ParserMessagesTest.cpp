/*
 * Checks how Parser reads messages from two kinds of page: the main page with a notice, and the
 * dialogs page with a list of entries. Both calls return a list of MyMessage, but they also store
 * links and event values in the Globals and FriendMenuStructure singletons, so the tests look at
 * the return value and at that shared state. Small helper functions wrap a fragment in the page
 * text that Parser needs to find it, and the tables then vary one part at a time. An optional
 * without a value stands for a part that was not found, as opposed to an empty text.
 */
#include "core/model/Parser.h"

#include "ParserTestSupport.h"
#include "platform/base/Settings.h"

#include <gtest/gtest.h>

namespace {

const QString imageHost = QStringLiteral("http://127.0.0.1:8090");

class ParserMessages : public testing::Test {
protected:
    // Runs before each test of the fixtures derived from this one. Parser leaves its results in
    // process-wide objects, so without the reset a value stored by one test could satisfy or spoil
    // the next.
    void SetUp() override
    {
        parsertest::resetSharedState();
        // The host is put in front of picture addresses. For "p/1.jpg" the result is the host, a
        // slash and the address, so the expected values below are built from the same constant.
        platform::Settings::override(platform::Settings::Key::ImageHostUrl, imageHost);
    }

    const Parser& parser = Parser::sharedInstance();
    // The parser is const, yet its calls change these two objects. They are the second output of
    // the methods under test.
    Globals& globals = Globals::sharedInstance();
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
};

// A main page whose notice text (what follows the marker, its "</b>" and a blank) is `notice`.
QString withNotice(const QString& notice)
{
    // The line break with the "-" paragraph ends the notice. A line break alone does not, since
    // the offset tests below put several into one notice and still find the last paragraph.
    return QStringLiteral("<wml><p>Главная</p><p><b>Вам сообщение от</b> ") + notice +
           QStringLiteral("\n<p>-</p></wml>");
}

QString noticeBody(const QString& body)
{
    // The sender has 4 letters, so the body search starts 4 + 3 = 7 characters in. The paragraph
    // starts at character 15, after the bold name and its closing tags, and is therefore found.
    return withNotice(QStringLiteral("<b>Вася</b></p><p align=\"left\">") + body + QStringLiteral("</p>"));
}

QString closeForm(const QString& fields)
{
    // The href is the close path that Parser extends with the event values. The fields go inside
    // the go element, where their order decides which value each one gives.
    return QStringLiteral("<anchor>Закрыть<go method=\"post\" href=\"/dk?st.cmd=userMain&amp;tkn=1\">") +
           fields + QStringLiteral("</go></anchor>");
}

TEST_F(ParserMessages, NoticeOfTheMainPageIsReadWhole)
{
    const auto messages = parser.extractNewMessagesAfterLogin(parsertest::page("main-notice.wml"));
    ASSERT_EQ(messages.size(), 1);
    const MyMessage& m = messages.front();
    EXPECT_EQ(m.msgtime(), QStringLiteral("Новое Сообщение"));
    EXPECT_EQ(m.msgfrom(), QStringLiteral("Вася"));
    EXPECT_EQ(m.msgbody(), QStringLiteral("Привет! Как дела?\nПиши <img>  жду"));
    EXPECT_EQ(m.msgImg(), imageHost + "/photo/77.jpg");
    EXPECT_EQ(m.replyToId(), "5012");
    // A notice leaves both tokens present but empty, whereas a dialogs page without a card leaves
    // them absent.
    EXPECT_EQ(m.firstTkn(), QString());
    EXPECT_EQ(m.secondTkn(), QString());

    // Links are stored as written in the page, with "&amp;" left undecoded. The part that Parser
    // adds to the close path further down uses a bare "&", so both forms occur in one path.
    EXPECT_EQ(menu.mWriteMessage(), "/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;tkn=8841");
    EXPECT_EQ(globals.eds_eventId(), "90211");
    EXPECT_EQ(globals.eds_eventExt(), "3");
    EXPECT_EQ(globals.eds_action(), "close_notice");
    // The page's own action is only stored; the path always closes.
    EXPECT_EQ(globals.globalGotoMainHtml(), "/dk?st.cmd=userMain&amp;st.evt=close&amp;tkn=8841"
                                            "&eds.eventId=90211&eds.eventExt=3&eds.action=button_close");
}

TEST_F(ParserMessages, PageWithoutNoticeGivesNothingAndTouchesNothing)
{
    // Seeding both values makes "untouched" visible: a parser that cleared them on a page without
    // a notice would fail the last two checks.
    globals.setGlobalGotoMainHtml(QStringLiteral("/before"));
    menu.setMWriteMessage(QStringLiteral("/write"));
    // The third page has a sender but starts the marker with a small letter, which shows that the
    // marker is matched by case.
    for (const QString& page :
         {parsertest::page("main.wml"), QString(), QStringLiteral("вам сообщение от <b>Вася</b>")}) {
        EXPECT_FALSE(parser.checkIfHaveNewMessagesAfterLogin(page));
        EXPECT_TRUE(parser.extractNewMessagesAfterLogin(page).isEmpty());
    }
    EXPECT_TRUE(parser.checkIfHaveNewMessagesAfterLogin(parsertest::page("main-notice.wml")));
    EXPECT_EQ(globals.globalGotoMainHtml(), "/before");
    EXPECT_EQ(menu.mWriteMessage(), "/write");
}

struct BodyCase {
    const char* what;
    QString body;
    // The cleaned text. It keeps a bare "<img>" where the picture stood, while the address moves
    // to msgImg.
    std::optional<QString> msgbody;
    std::optional<QString> msgImg;
};

class ParserNoticeBody : public ParserMessages, public testing::WithParamInterface<BodyCase> {};

TEST_P(ParserNoticeBody, IsCleanedAndLosesItsPicture)
{
    const auto messages = parser.extractNewMessagesAfterLogin(noticeBody(GetParam().body));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().msgbody(), GetParam().msgbody) << GetParam().what;
    EXPECT_EQ(messages.front().msgImg(), GetParam().msgImg) << GetParam().what;
}

// In "a<br/>b---c&nbsp;d" the break and the &nbsp; become spaces and the "---" becomes a line
// break. A picture tag is replaced by "<img>" and one space, so the space already before "y" makes
// two. In "a</p>b" the match runs on to the closing tag added by noticeBody, which is why the
// inner one stays in the text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ParserNoticeBody,
    testing::Values(
        BodyCase{"line breaks, separators and spaces", "a<br/>b---c&nbsp;d", "a b\nc d", std::nullopt},
        BodyCase{"the site's picture tag", "x <img src=\"p/1.jpg\" alt=\"\" /> y", "x <img>  y",
                 imageHost + "/p/1.jpg"},
        BodyCase{"Cyrillic around the picture",
                 QStringLiteral("Смотри <img src=\"фото/1.jpg\" alt=\"\" /> ну"),
                 QStringLiteral("Смотри <img>  ну"), imageHost + QStringLiteral("/фото/1.jpg")},
        BodyCase{"no picture", "just text", "just text", std::nullopt},
        // Without a quoted value there is no address: nothing is cut.
        BodyCase{"a source without quotes", "x <img src=p.jpg /> y", "x <img src=p.jpg /> y", std::nullopt},
        BodyCase{"a picture at the very end", "x <img src=\"p.jpg\"", "x <img> ", imageHost + "/p.jpg"},
        BodyCase{"greedy up to the last paragraph end", "a</p>b", "a</p>b", std::nullopt}));

// The body is looked for (length of the sender + 3) characters into the notice text, counted in
// UTF-16 code units: a paragraph starting before that point is passed over.
struct OffsetCase {
    const char* what;
    // Stands before the early paragraph, so its length is the position at which that paragraph
    // starts.
    QString prefix;
    QString sender;
    QString body;
};

class ParserNoticeOffset : public ParserMessages, public testing::WithParamInterface<OffsetCase> {};

TEST_P(ParserNoticeOffset, BodySearchStartsAfterSenderAndThree)
{
    // The line breaks keep the two paragraphs apart. The body match is greedy, and the expected
    // "early" shows that it does not run on over a line end into "late".
    const QString notice = GetParam().prefix + QStringLiteral("<p align=\"left\">early</p>\n") +
                           GetParam().sender + QStringLiteral("\n<p align=\"left\">late</p>");
    const auto messages = parser.extractNewMessagesAfterLogin(withNotice(notice));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().msgbody(), GetParam().body) << GetParam().what;
}

// With "Вася" the search starts at 4 + 3 = 7. Seven letters of prefix put the early paragraph
// exactly there, so it is found; six put it at 6, so the search begins inside its tag and finds
// the late one. Counting UTF-8 bytes would give 8 + 3 = 11 and miss the early paragraph in the
// first row.
INSTANTIATE_TEST_SUITE_P(
    Offsets, ParserNoticeOffset,
    testing::Values(
        OffsetCase{"4 Cyrillic letters: 7 skipped", "ABCDEFG", QStringLiteral("<b>Вася</b>"), "early"},
        OffsetCase{"4 Cyrillic letters: the 7th is skipped", "ABCDEF", QStringLiteral("<b>Вася</b>"), "late"},
        OffsetCase{"Cyrillic before the paragraph", QStringLiteral("ЖЖЖЖЖЖЖ"), QStringLiteral("<b>Вася</b>"),
                   "early"},
        OffsetCase{"no sender: 3 skipped", "ABC", QString(), "early"},
        OffsetCase{"no sender: the 3rd is skipped", "AB", QString(), "late"}));

// There is no "-" paragraph here, so everything after the marker counts as the notice instead of
// the notice being dropped.
TEST_F(ParserMessages, NoticeWithoutEndRunsToThePageEnd)
{
    const auto messages = parser.extractNewMessagesAfterLogin(
        QStringLiteral("Вам сообщение от</b> <b>Вася</b></p><p align=\"left\">до конца</p>"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().msgfrom(), QStringLiteral("Вася"));
    EXPECT_EQ(messages.front().msgbody(), QStringLiteral("до конца"));
}

TEST_F(ParserMessages, MissingPartsOfTheNoticeLeaveFieldsAbsent)
{
    menu.setMWriteMessage(QStringLiteral("/before"));
    // The bare marker is enough to produce a message. The time is still filled in because a notice
    // carries the fixed text "Новое Сообщение" there.
    const auto messages = parser.extractNewMessagesAfterLogin(QStringLiteral("Вам сообщение от"));
    ASSERT_EQ(messages.size(), 1);
    const MyMessage& m = messages.front();
    EXPECT_EQ(m.msgfrom(), std::nullopt);
    EXPECT_EQ(m.msgbody(), std::nullopt);
    EXPECT_EQ(m.msgImg(), std::nullopt);
    EXPECT_EQ(m.replyToId(), std::nullopt);
    EXPECT_EQ(m.msgtime(), QStringLiteral("Новое Сообщение"));
    // Once a notice is found the write link is overwritten even when the page has none, so the
    // earlier "/before" must be gone.
    EXPECT_EQ(menu.mWriteMessage(), std::nullopt);
}

TEST_F(ParserMessages, ReplyIdIsTheFirstOnThePageEvenBeforeTheNotice)
{
    // Ids 11 and 22 stand on either side of the notice. The first wins for both results: the id
    // takes just its digits, while the write link keeps the whole href with its "&amp;a".
    const QString page = QStringLiteral("<a href=\"/x?st_friendId=11&amp;a\">x</a>") + noticeBody("hi") +
                         QStringLiteral("<a href=\"/y?st_friendId=22&amp;b\">y</a>");
    const auto messages = parser.extractNewMessagesAfterLogin(page);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().replyToId(), "11");
    EXPECT_EQ(menu.mWriteMessage(), "/x?st_friendId=11&amp;a");
}

struct CloseCase {
    const char* what;
    QString form;
    // What Globals should hold afterwards; dismiss is the close path with the event values added.
    std::optional<QString> eventId, eventExt, action, dismiss;
};

class ParserNoticeClose : public ParserMessages, public testing::WithParamInterface<CloseCase> {};

TEST_P(ParserNoticeClose, GivesTheDismissPath)
{
    // Old values are stored first so that the rows expecting std::nullopt prove that a missing
    // field clears its value, not that it was never set.
    globals.setEds_eventId(QStringLiteral("old"));
    globals.setGlobalGotoMainHtml(QStringLiteral("/old"));
    // The returned list is not needed here; the close form shows up in Globals alone.
    parser.extractNewMessagesAfterLogin(noticeBody("hi") + GetParam().form);
    EXPECT_EQ(globals.eds_eventId(), GetParam().eventId) << GetParam().what;
    EXPECT_EQ(globals.eds_eventExt(), GetParam().eventExt) << GetParam().what;
    EXPECT_EQ(globals.eds_action(), GetParam().action) << GetParam().what;
    EXPECT_EQ(globals.globalGotoMainHtml(), GetParam().dismiss) << GetParam().what;
}

// Must stay equal to the href in closeForm, since the expected paths are this text plus the event
// values.
const QString dismissBase = QStringLiteral("/dk?st.cmd=userMain&amp;tkn=1");

// Fields count by position, so "a7" leaves the event id absent and the next field still gives the
// extension 8. An absent value becomes an empty one in the path, as in
// "eds.eventId=&eds.eventExt=8". The third field is stored as the action but does not change the
// "button_close" at the end of the path.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParserNoticeClose,
    testing::Values(
        CloseCase{"three fields",
                  closeForm(R"(<postfield value="7"/><postfield value="8"/><postfield value="x y"/>)"), "7",
                  "8", "x y", dismissBase + "&eds.eventId=7&eds.eventExt=8&eds.action=button_close"},
        CloseCase{"two fields", closeForm(R"(<postfield value="7"/><postfield value="8"/>)"), "7", "8",
                  std::nullopt, dismissBase + "&eds.eventId=7&eds.eventExt=8&eds.action=button_close"},
        CloseCase{"no fields", closeForm(QString()), std::nullopt, std::nullopt, std::nullopt,
                  dismissBase + "&eds.eventId=&eds.eventExt=&eds.action=button_close"},
        CloseCase{"a field that is not digits", closeForm(R"(<postfield value="a7"/><postfield value="8"/>)"),
                  std::nullopt, "8", std::nullopt,
                  dismissBase + "&eds.eventId=&eds.eventExt=8&eds.action=button_close"},
        // Without a close form there is nothing to dismiss with: the path is absent.
        CloseCase{"no close form", QString(), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));

// The form fields are read after dropping as many characters of the close block as the close
// path has; a close path shorter than "Закрыть" leaves the "<go" element first.
TEST_F(ParserMessages, ShortClosePathKeepsTheFieldsInOrder)
{
    // The path "/m" has 2 characters, so the drop takes "За" and the whole go element still stands
    // before the fields. The go element must not be taken for the first field: 1 has to remain the
    // event id.
    parser.extractNewMessagesAfterLogin(
        noticeBody("hi") +
        QStringLiteral(
            "Закрыть<go method=\"post\" href=\"/m\"><postfield value=\"1\"/><postfield value=\"2\"/>"
            "<postfield value=\"go\"/></go>"));
    EXPECT_EQ(globals.eds_eventId(), "1");
    EXPECT_EQ(globals.eds_eventExt(), "2");
    EXPECT_EQ(globals.eds_action(), "go");
    EXPECT_EQ(globals.globalGotoMainHtml(), "/m&eds.eventId=1&eds.eventExt=2&eds.action=button_close");
}

TEST_F(ParserMessages, DialogsPageGivesOneRecordPerEntry)
{
    const auto messages = parser.extractMessages(parsertest::page("dialogs.wml"));
    ASSERT_EQ(messages.size(), 3);

    EXPECT_EQ(messages[0].msgfrom(), QStringLiteral("Вася"));
    // The cleaning turns "&nbsp" into a space but leaves its semicolon, hence the " ;" at the end
    // of a time.
    EXPECT_EQ(messages[0].msgtime(), "12:30 ;");
    // The leading space is the break after the time, since the text is cut from that break on and
    // breaks become spaces.
    EXPECT_EQ(messages[0].msgbody(), QStringLiteral(" Смотри, что нашёл <img>  "));
    EXPECT_EQ(messages[0].msgImg(), imageHost + "/photo/77.jpg");
    EXPECT_EQ(messages[0].replyToId(), "5012");

    EXPECT_EQ(messages[1].msgfrom(), QStringLiteral("Оля Иванова"));
    EXPECT_EQ(messages[1].msgtime(), QStringLiteral("вчера 18:05 ;"));
    EXPECT_EQ(messages[1].msgbody(), QStringLiteral(" Цитата: привет и тебе "));
    EXPECT_EQ(messages[1].msgImg(), std::nullopt);
    EXPECT_EQ(messages[1].replyToId(), "5020");

    EXPECT_EQ(messages[2].msgfrom(), QStringLiteral("Маша Петрова"));
    EXPECT_EQ(messages[2].msgbody(), " Hello! ");

    for (const MyMessage& m : messages) {
        // The tokens belong to the page's card, not to an entry, so all the records share them.
        EXPECT_EQ(m.firstTkn(), "8841");
        EXPECT_EQ(m.secondTkn(), "8841");
    }
    const auto card = menu.mMenuHtml();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->startsWith("<card id=\"FriendMenu\""));
    // The stored card stops after its last anchor; the mark that ends the card is not part of it.
    EXPECT_TRUE(
        card->endsWith(QStringLiteral("Анкета<go href=\"/dk?st.cmd=friendProfile&amp;st.friendId=5012&amp;"
                                      "tkn=8841\"/></anchor>")));
    EXPECT_EQ(menu.mWriteMessage(), "/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.mCorespondense(), "/dk?st.cmd=userDlgs&amp;st.friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.mForum(), "/dk?st.cmd=friendForum&amp;st.friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.mPhoto(), "/dk?st.cmd=friendPhotos&amp;st.friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.friends(), "/dk?st.cmd=friendFriends&amp;st.friendId=5012&amp;tkn=8841");
    EXPECT_EQ(menu.mProfile(), "/dk?st.cmd=friendProfile&amp;st.friendId=5012&amp;tkn=8841");
}

// One entry of a dialogs page, as the site writes it on one line.
QString dialogsWith(const QString& entries)
{
    // The word "left" makes this a dialogs page, and each entry passed in has to bring its own
    // closing "---", without which it is not counted as an entry.
    return QStringLiteral("<p align=\"left\">\n") + entries + QStringLiteral("</p>");
}

struct EntryCase {
    const char* what;
    QString entry;
    // Each part is looked for separately, so one may be absent while the others are filled.
    std::optional<QString> from, time, body, img, replyTo;
};

class ParserDialogEntry : public ParserMessages, public testing::WithParamInterface<EntryCase> {};

TEST_P(ParserDialogEntry, IsReadIntoARecord)
{
    const auto messages = parser.extractMessages(dialogsWith(GetParam().entry));
    ASSERT_EQ(messages.size(), 1) << GetParam().what;
    const MyMessage& m = messages.front();
    EXPECT_EQ(m.msgfrom(), GetParam().from) << GetParam().what;
    EXPECT_EQ(m.msgtime(), GetParam().time) << GetParam().what;
    // The text is cut from the raw tail, but the cut is measured with the cleaned time: its length
    // plus 9. For "12:30 ;" that is 7 + 9 = 16, which is exactly the break (5), "12:30" (5) and
    // "&nbsp;" (6).
    EXPECT_EQ(m.msgbody(), GetParam().body) << GetParam().what;
    EXPECT_EQ(m.msgImg(), GetParam().img) << GetParam().what;
    EXPECT_EQ(m.replyToId(), GetParam().replyTo) << GetParam().what;
}

// The cut fits a time with one &nbsp; and nothing else shortened. In the "snap" row the cleaned
// time has 9 characters, so 18 are skipped, while the break and the raw time take 23; the last
// "nbsp;" therefore lands in the text. In that time "sn" and "p" each turn into a space and the
// "a" stays.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParserDialogEntry,
    testing::Values(
        // The text starts on the "<br/>" after the time, which becomes a space.
        EntryCase{
            "time with one &nbsp;",
            R"(<anchor>Ann<go href="/d"><setvar value="12" name="fid"/></go></anchor><br/>12:30&nbsp;<br/>hi<br/>---)",
            "Ann", "12:30 ;", " hi ", std::nullopt, "12"},
        // Every run of the letters &, n, b, s, p is one space; other letters stay.
        EntryCase{"the [&nbsp]+ class", R"(<anchor>A<go/></anchor><br/>snap 9&nbsp;&nbsp;<br/>x---)", "A",
                  " a  9 ; ;", "nbsp; x", std::nullopt, std::nullopt},
        EntryCase{"&gt; goes, <br/> is a space",
                  R"(<anchor>A<go/></anchor><br/>1&nbsp;<br/>&gt;a<br/>b&gt;---)", "A", "1 ;", " a b",
                  std::nullopt, std::nullopt},
        EntryCase{"a picture loses \" />\"",
                  R"(<anchor>A<go/></anchor><br/>1&nbsp;<br/>x <img src="p/2.png" alt="" /> />y---)", "A",
                  "1 ;", " x <img> y", imageHost + "/p/2.png", std::nullopt},
        EntryCase{"a 4-letter Cyrillic sender",
                  QStringLiteral("<anchor>Вася<go/></anchor><br/>пн&nbsp;<br/>Ёж---"), QStringLiteral("Вася"),
                  QStringLiteral("пн ;"), QStringLiteral(" Ёж"), std::nullopt, std::nullopt},
        EntryCase{"no <br/>: no time and no text", "<anchor>A<go/></anchor> text---", "A", std::nullopt,
                  std::nullopt, std::nullopt, std::nullopt},
        EntryCase{"no <go: no sender", R"(<anchor>A</anchor><br/>1&nbsp;<br/>t---)", std::nullopt, "1 ;",
                  " t", std::nullopt, std::nullopt},
        // Without a time the skip is 9, past the end of this tail: the text is empty, not absent.
        EntryCase{"a tail shorter than the skip", "<anchor>A<go/><br/>abc---", "A", std::nullopt, QString(),
                  std::nullopt, std::nullopt}));

TEST_F(ParserMessages, DialogsWithoutCardHaveAbsentTokensAndAnEmptyMenuText)
{
    menu.setMWriteMessage(QStringLiteral("/write"));
    // The entry has a "tkn=5" of its own, and the tokens are still expected to be absent: a number
    // in the text of an entry is not used.
    const auto messages = parser.extractMessages(
        dialogsWith(QStringLiteral("<anchor>A<go/></anchor><br/>1&nbsp;<br/>t tkn=5---")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().firstTkn(), std::nullopt);
    EXPECT_EQ(messages.front().secondTkn(), std::nullopt);
    // Present but empty: the page was accepted as a dialogs page and no card was found. A page
    // that is not accepted leaves this absent.
    EXPECT_EQ(menu.mMenuHtml(), QString());
    EXPECT_EQ(menu.mWriteMessage(), "/write");
}

TEST_F(ParserMessages, DialogsWithoutEntriesStillStoreTheCard)
{
    QString page = parsertest::page("dialogs.wml");
    // Removes the end of every entry but leaves the card alone, whose end mark has a single "-"
    // between breaks. Storing the card must not depend on finding entries.
    page.replace(QStringLiteral("---"), QStringLiteral("==="));
    EXPECT_TRUE(parser.extractMessages(page).isEmpty());
    const auto card = menu.mMenuHtml();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->startsWith("<card id=\"FriendMenu\""));
    EXPECT_EQ(menu.mProfile(), "/dk?st.cmd=friendProfile&amp;st.friendId=5012&amp;tkn=8841");
}

TEST_F(ParserMessages, PageWithoutLeftIsNotADialogsPage)
{
    QString page = parsertest::page("dialogs.wml");
    page.replace(QStringLiteral("left"), QStringLiteral("right"));
    EXPECT_TRUE(parser.extractMessages(page).isEmpty());
    // Nothing was stored at all, so the check for a dialogs page has to come before the card is
    // read.
    EXPECT_EQ(menu.mMenuHtml(), std::nullopt);
    EXPECT_EQ(menu.mWriteMessage(), std::nullopt);
}

struct CardCase {
    const char* what;
    QString page;
    QString card;
    std::optional<QString> write, profile;
};

class ParserFriendMenu : public ParserMessages, public testing::WithParamInterface<CardCase> {};

TEST_P(ParserFriendMenu, StoresTheLinksItHas)
{
    // Just the profile is seeded. The write link is absent after SetUp, so std::nullopt in the "no
    // card" row means that it was left alone, not cleared.
    menu.setMProfile(QStringLiteral("/profile-before"));
    EXPECT_EQ(parser.extractFriendMenuFromMessagesPage(GetParam().page), GetParam().card) << GetParam().what;
    EXPECT_EQ(menu.mWriteMessage(), GetParam().write) << GetParam().what;
    EXPECT_EQ(menu.mProfile(), GetParam().profile) << GetParam().what;
}

// The first anchor gives the write link and the second the correspondence link, by position and
// not by label. The second has no link on purpose.
const QString twoAnchors =
    QStringLiteral(R"(<card id="FriendMenu"><anchor>W<go href="/w"/></anchor><anchor>C</anchor>)");

// The end mark is looked for from the start of the card onwards. In "a<br/>-<br/>b" followed by
// the card, the earlier mark is ignored and the one after the anchors ends the card; with no later
// mark the card takes the rest of the page.
INSTANTIATE_TEST_SUITE_P(
    Cards, ParserFriendMenu,
    testing::Values(
        CardCase{"no card", "<br/>-<br/><anchor>W<go href=\"/w\"/></anchor>", QString(), std::nullopt,
                 "/profile-before"},
        // Fewer than six anchors set only their own links; an anchor without a link sets absent.
        CardCase{"two anchors", twoAnchors + "<br/>-<br/>tail", twoAnchors, "/w", "/profile-before"},
        CardCase{"no end mark: the card runs to the page end", twoAnchors, twoAnchors, "/w",
                 "/profile-before"},
        CardCase{"an end mark before the card: the next one ends it",
                 "a<br/>-<br/>b" + twoAnchors + "<br/>-<br/>c", twoAnchors, "/w", "/profile-before"},
        CardCase{"an end mark only before the card", "<br/>-<br/>" + twoAnchors, twoAnchors, "/w",
                 "/profile-before"}));

// An anchor that exists without a link clears its value, while a value whose anchor is missing
// keeps what it had, as the profile rows above show.
TEST_F(ParserMessages, FriendMenuAnchorWithoutLinkStoresAbsent)
{
    menu.setMCorespondense(QStringLiteral("/before"));
    parser.extractFriendMenuFromMessagesPage(twoAnchors);
    EXPECT_EQ(menu.mCorespondense(), std::nullopt);
}

} // namespace
