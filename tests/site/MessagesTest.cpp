// The new-message notice and its close form, the dialogs page, and posting a message, read and
// sent the way the app does.
#include "Readings.h"
#include "SiteFixture.h"

#include <QJsonArray>

namespace {

// The parts of a notice as cut out of the page. A part that isn't found is an empty string; just a
// page without a notice gives no reading at all.
struct NoticeReading {
    QString replyId;
    QString replyLink;
    QString sender;
    QString body;
    QString closePath;
    QStringList fields; // eventId, eventExt, action
};

// The notice as the new-message analysis reads it.
std::optional<NoticeReading> readNotice(const QString& page)
{
    // The phrase decides whether there is a notice. The patterns for the reply below search the
    // page from its start, not from here, so they take the first match on the page.
    const qsizetype at = page.indexOf("Вам сообщение от");
    if (at < 0)
        return std::nullopt;
    NoticeReading r;
    r.replyId = firstCapture(page, R"(st_friendId=(\d+)&)").value_or("");
    // The raw string needs its own delimiter because the pattern contains a parenthesis followed
    // by a quote, which would end a plain one.
    r.replyLink = firstCapture(page, R"re(href="(.*?)")re").value_or("");
    // Group 0 is the whole match, from the word before the form to the form's closing tag. The
    // fields are then looked for inside this block alone.
    const QString block = firstCapture(page, R"(Закрыть<go method="post" href=(.*?)\/go>)", 0).value_or("");
    // The pattern runs up to the ">" of the tag, so the quotes around the address are caught too
    // and have to be removed.
    r.closePath = firstCapture(block, "href=(.*?)>").value_or("").remove('"');
    // Skipping as many characters as the path is long passes the "<go" near the start of the
    // block, so the first match is the first field. A missing element reads as an empty string
    // through value().
    const QStringList elements = allCaptures(from(block, r.closePath.size()), R"(<(.*?)\/>)");
    r.fields << firstCapture(elements.value(0), R"re(value="(\d+)")re").value_or("")
             << firstCapture(elements.value(1), R"re(value="(\d+)")re").value_or("")
             << firstCapture(elements.value(2), R"re(value="(.+?)")re").value_or("");
    // The phrase takes 16 of these 21 characters. The search for the sender starts five characters
    // after it, so the tag around the name must not begin earlier.
    const qsizetype start = at + 21;
    const qsizetype end = page.indexOf(">-<", start);
    // Without the closing mark, the notice is taken to run to the end of the page.
    const QString notice = end < 0 ? from(page, start) : page.mid(start, end - start);
    r.sender = firstCapture(notice, R"(<b>(.*?)<\/b>)").value_or("");
    // The match is greedy and ends at the last closing paragraph tag within the notice, so one
    // inside the message doesn't cut it short.
    r.body = firstCapture(from(notice, r.sender.size() + 3), R"(<p align="left">(.*)<\/p>)").value_or("");
    return r;
}

// Builds the address that closes a notice with a plain GET, by adding the form's values to its
// path. It reads the first two fields, which readNotice fills in even when they are empty.
QString dismissPath(const NoticeReading& r)
{
    return r.closePath + "&eds.eventId=" + r.fields[0] + "&eds.eventExt=" + r.fields[1] +
           "&eds.action=button_close";
}

} // namespace

TEST_F(SiteTest, ANoticeIsReadAsTheAppReadsIt)
{
    // The text holds a line break, angle brackets and an ampersand to show how each arrives: as
    // <br/>, &lt; and &gt;, and &amp;.
    const auto made = site->friendWrites(demo::maria, "Привет!\nКак дела? <ok> & всё", "p/1.jpg");
    ASSERT_TRUE(made.has_value());
    SiteBrowser user = demoUser();
    const auto notice = readNotice(user.get("/dk?st.cmd=userMain").text);
    ASSERT_TRUE(notice.has_value());

    EXPECT_EQ(notice->replyId, demo::maria);
    EXPECT_TRUE(
        notice->replyLink.startsWith("/dk?st.cmd=friendMsgWrite&amp;st_friendId=" + demo::maria + "&amp;"));
    EXPECT_EQ(notice->sender, "Мария Иванова");
    EXPECT_EQ(notice->fields,
              (QStringList{QString::number(made->value("eventId").toInteger()),
                           QString::number(made->value("eventExt").toInteger()), "button_close"}));
    EXPECT_TRUE(notice->closePath.startsWith("/dk?st.cmd=userMain"));

    // The picture tag: its source value, then exactly ten characters the analysis cuts.
    const qsizetype src = notice->body.indexOf("src=");
    ASSERT_GE(src, 0);
    const QString value = firstCapture(notice->body, R"re(src="(.*?)")re").value_or("");
    EXPECT_EQ(value, "p/1.jpg");
    // The 6 covers src= and the two quotes, so the ten characters start right after the closing
    // quote.
    EXPECT_EQ(notice->body.mid(src + value.size() + 6, 10), R"( alt="" />)");
    EXPECT_EQ(notice->body.left(src), "Привет!<br/>Как дела? &lt;ok&gt; &amp; всё <img ");
}

TEST_F(SiteTest, TheNoticeStaysUntilItsDismissPathIsFetched)
{
    ASSERT_TRUE(site->friendWrites(demo::oleg, "Встречаемся?").has_value());
    ASSERT_TRUE(site->friendWrites(demo::maria, "И я тоже пишу").has_value());
    SiteBrowser user = demoUser();
    // The notices are shown one at a time, oldest first, so Oleg's comes before Maria's.
    auto notice = readNotice(user.get("/dk?st.cmd=userMain").text);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->sender, "Олег Петров");

    // Shown again until closed; a close form with a wrong value closes nothing.
    EXPECT_TRUE(readNotice(user.get("/dk?st.cmd=userMain").text).has_value());
    NoticeReading stale = *notice;
    // The event id stays right and just the second value is changed, so both have to match for a
    // notice to be closed.
    stale.fields[1] = "1";
    EXPECT_EQ(readNotice(user.get(fetchPath(dismissPath(stale))).text)->sender, "Олег Петров");

    // The dismiss path answers with the main page, which shows the next notice.
    const QString answer = user.get(fetchPath(dismissPath(*notice))).text;
    EXPECT_EQ(firstCapture(answer, R"(class="ctbI">(.*?)<div>)"), "Анна Смирнова");
    // The answer to closing is read like any main page, which saves a request between two notices.
    notice = readNotice(answer);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->sender, "Мария Иванова");
    EXPECT_EQ(notice->body, "И я тоже пишу");

    const QString last = user.get(fetchPath(dismissPath(*notice))).text;
    EXPECT_FALSE(last.contains("Вам сообщение от"));
    EXPECT_FALSE(user.get("/dk?st.cmd=userMain").text.contains("Вам сообщение от"));
    EXPECT_TRUE(site->state().value("notices").toArray().isEmpty());
}

TEST_F(SiteTest, TheBrowsersOwnCloseFormClosesTheNoticeToo)
{
    const auto made = site->friendWrites(demo::maria, "Закрой меня");
    ASSERT_TRUE(made.has_value());
    SiteBrowser user = demoUser();
    const auto notice = readNotice(user.get("/dk?st.cmd=userMain").text);
    ASSERT_TRUE(notice.has_value());
    // Posts the three values just as they were read from the form, where the test above puts them
    // into the address.
    const QString answer = user.post(fetchPath(notice->closePath), {{"eds.eventId", notice->fields[0]},
                                                                    {"eds.eventExt", notice->fields[1]},
                                                                    {"eds.action", notice->fields[2]}})
                               .text;
    EXPECT_FALSE(answer.contains("Вам сообщение от"));
    // Tells the main page from the login form, which would lack the notice as well.
    EXPECT_TRUE(answer.contains(R"(class="ctbI">)"));
}

TEST_F(SiteTest, TheDialogsPageCarriesItsMenuCardAndOneEntryPerMessage)
{
    SiteBrowser user = demoUser();
    const QString page = user.get("/dk?st.cmd=userDlgs").text;

    const auto card = menuCard(page);
    ASSERT_TRUE(card.has_value());
    // Must hold before the loop, which indexes six links.
    ASSERT_EQ(card->links.size(), 6);
    // The order is part of the contract: posting a message uses the card's first link.
    const QStringList commands{"friendMsgWrite", "userDlgs",      "friendForum",
                               "friendPhotos",   "friendFriends", "friendProfile"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(card->links[i].startsWith("/dk?st.cmd=" + commands[i])) << card->links[i].toStdString();
    ASSERT_TRUE(card->token.has_value());
    for (const QString& link : card->links)
        EXPECT_EQ(user.get(fetchPath(link)).status, 200) << link.toStdString();

    const qsizetype left = page.indexOf("left");
    ASSERT_GE(left, 0);
    // The list starts two characters after the word found above, and each entry runs from its
    // anchor to the dashes that close it.
    const QStringList entries = allCaptures(from(page, left + 6), "<anchor>(.*?)---");
    ASSERT_EQ(entries.size(), 6);

    struct Entry {
        QString sender, replyId, time, text;
    };
    QList<Entry> read;
    for (const QString& e : entries) {
        const QString tail = firstCapture(e, R"(<br\/>(.*))", 0).value_or("");
        // The brackets make a set of characters, not the entity as a word: a run of "&", "n", "b",
        // "s" or "p" becomes one blank, and the semicolon stays. So "11:02&nbsp;" reads as "11:02
        // ;".
        const QString time = firstCapture(tail, R"(<br\/>(.+?)<br\/>)")
                                 .value_or("")
                                 .replace(QRegularExpression("[&nbsp]+"), " ");
        // The text's offset uses the shortened time. The raw time in the first entry has 19
        // characters and the shortened one 15, so 15 + 9 = 24 lands right behind the first <br/>
        // and the raw time. The text therefore begins with the second <br/>.
        read.append({firstCapture(e, "(.*?)<go").value_or(""),
                     firstCapture(e, R"re(setvar value="(\d+)")re").value_or(""), time,
                     from(tail, time.size() + 9)});
    }
    // Newest first; the user's own messages name the user and reply to the partner.
    EXPECT_EQ(read[0].sender, "Татьяна Козлова");
    EXPECT_EQ(read[0].replyId, "200010");
    EXPECT_EQ(read[0].time, "сегодня 11:02 ;");
    EXPECT_EQ(read[0].text, "<br/>Поздравляю с отпуском!<br/>Отдыхай как следует.<br/>");
    EXPECT_EQ(read[1].sender, "Анна Смирнова");
    // A message the user wrote shows her own name, but its reply goes to the friend who received
    // it.
    EXPECT_EQ(read[1].replyId, demo::oleg);
    EXPECT_EQ(read[3].text, R"(<br/>Смотри, какой кот! <img src="p/cat.jpg" alt="" /><br/>)");
    // Holds for each entry only if the offset above is right, whatever the length of its time.
    for (const Entry& e : read)
        EXPECT_TRUE(e.text.startsWith("<br/>")) << e.text.toStdString();
}

TEST_F(SiteTest, AMessagePostedAsTheAppPostsItIsStoredAndNoticedByItsRecipient)
{
    SiteBrowser anna = demoUser();
    const auto menu = menuCard(anna.get("/dk?st.cmd=userDlgs").text);
    ASSERT_TRUE(menu.has_value());
    // The characters "+", "=" and "&" have a meaning in forms and must come through unchanged.
    const QString text = "Привет, Олег! 2+2=4 & всё «хорошо»";
    // The app posts to the card's first link as it stands, "&amp;" and all; the form names the friend.
    const auto answer = anna.post(
        menu->links[0],
        {{"fr_send", "submit"}, {"fr_button", "on"}, {"fr_msg", text}, {"st_friendId", demo::oleg}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(firstCapture(answer.text, R"re(href="(.*?)")re").has_value());

    const QJsonArray dialogs = site->state().value("dialogs").toArray();
    // The site's state appends new messages at the end, while the page lists them first.
    const QJsonObject last = dialogs.last().toObject();
    EXPECT_EQ(last.value("from").toString(), demo::anna);
    EXPECT_EQ(last.value("to").toString(), demo::oleg);
    // Stored as typed. Escaping happens when a page is written, so the page below shows "&amp;"
    // where the state has "&".
    EXPECT_EQ(last.value("text").toString(), text);

    const QString page = anna.get("/dk?st.cmd=userDlgs").text;
    const QString newest = allCaptures(from(page, page.indexOf("left") + 6), "<anchor>(.*?)---").value(0);
    EXPECT_TRUE(newest.startsWith("Анна Смирнова<go"));
    EXPECT_TRUE(newest.contains("Привет, Олег! 2+2=4 &amp; всё «хорошо»"));

    SiteBrowser oleg = browser();
    // The recipient signs in after the message was sent, so the notice has waited for him.
    oleg.signIn("oleg.petrov", "oleg-2009");
    const auto notice = readNotice(oleg.get("/dk?st.cmd=userMain").text);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->sender, "Анна Смирнова");
    EXPECT_EQ(notice->replyId, demo::anna);
}

TEST_F(SiteTest, PostsThatCannotBeDeliveredAreRefusedAndNotStored)
{
    SiteBrowser anna = demoUser();
    // Counted before the refused posts, because the site starts out with messages of its own.
    const qsizetype before = site->state().value("dialogs").toArray().size();
    struct Case {
        const char* name;
        testsupport::TextPairs form;
        const char* shows;
    };
    const Case cases[] = {
        {"empty text",
         {{"fr_send", "submit"}, {"fr_button", "on"}, {"fr_msg", "  "}, {"st_friendId", demo::oleg}},
         "Сообщение не может быть пустым."},
        {"no recipient",
         {{"fr_send", "submit"}, {"fr_button", "on"}, {"fr_msg", "кому?"}},
         "Получатель не найден."},
        {"unknown recipient",
         {{"fr_send", "submit"}, {"fr_button", "on"}, {"fr_msg", "кому?"}, {"st_friendId", "999999"}},
         "Получатель не найден."},
        {"text too long",
         {{"fr_send", "submit"},
          {"fr_button", "on"},
          {"fr_msg", QString(5000, 'x')},
          {"st_friendId", demo::oleg}},
         "Сообщение слишком длинное."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page must name the reason, as a refused message is told apart by its text.
        EXPECT_TRUE(anna.post("/dk?st.cmd=friendMsgWrite", c.form).text.contains(QString::fromUtf8(c.shows)));
    }
    EXPECT_EQ(site->state().value("dialogs").toArray().size(), before);

    // Without the submit field the address shows the site's own form for writing.
    const QString form = anna.get("/dk?st.cmd=friendMsgWrite&st_friendId=" + demo::oleg).text;
    // The expected text stops before the token's value, which the test doesn't fix.
    EXPECT_TRUE(form.contains(
        R"(<go method="post" href="/dk?st.cmd=friendMsgWrite&amp;st_friendId=200001&amp;tkn=)"));
    // The value is a WML variable: the browser puts in what the user typed when the form is sent.
    EXPECT_TRUE(form.contains(R"re(<postfield name="fr_msg" value="$(msg)"/>)re"));
}
