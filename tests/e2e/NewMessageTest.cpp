// A sign-in while a friend's message waits on the site, end to end: the notice is read, closed
// through its dismiss path, and the home screen follows.
#include "e2e/HeadlessApp.h"
#include "support/LoopbackServer.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using e2e::kDemoName;
using e2e::site;

namespace {

// Each test gets a new phone, so the log and the kept page read at the end come from that test's
// run alone.
class NewMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        ASSERT_TRUE(phone.isValid());
    }

    e2e::Phone phone;
};

TEST_F(NewMessage, WaitingAtSignInIsReadAndClosedOnTheWayHome)
{
    const QString text = QStringLiteral("Встречаемся в семь у фонтана?");
    // The message has to be on the site before the app starts, or the login answer would carry no
    // notice. The returned object is kept for its eventId.
    const auto notice = site().friendWrites(QStringLiteral("200001"), text);
    ASSERT_TRUE(notice);
    // The title can change before the page has loaded, so the script also waits for a text of the
    // page; otherwise the dump could miss the web view's content.
    const e2e::Run run = e2e::runApp(
        phone,
        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
            QStringLiteral("wait-for %1 20000\nwait-for-part Друзья на сайте\ndump home\n").arg(kDemoName));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QJsonObject home = run.dump(QStringLiteral("home"));
    EXPECT_EQ(e2e::navigationTitle(home), kDemoName);
    EXPECT_FALSE(e2e::viewWithText(home, QStringLiteral("Ошибка")));
    EXPECT_FALSE(e2e::webPageText(home).contains(QStringLiteral("Вам сообщение от")));

    // One login post; the notice's dismiss path next; then the main page the home screen shows.
    QList<testsupport::RecordedRequest> asked;
    // The cookie request goes to another host, so with this filter the login post is expected at
    // index 0.
    for (const auto& r : site().requests())
        if (r.host == QLatin1String("site"))
            asked << r;
    // The checks below index into the list, so a shorter one has to end the test here.
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked[0].method, QStringLiteral("POST"));
    EXPECT_EQ(asked[0].path, QStringLiteral("/dk"));
    EXPECT_EQ(asked[1].method, QStringLiteral("GET"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("st.cmd")), QStringLiteral("userMain"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("eds.action")), QStringLiteral("button_close"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("eds.eventId")),
              QString::number(notice->value(QStringLiteral("eventId")).toInteger()));
    // A second post would mean another sign-in, or a notice closed by post instead of by the GET
    // above.
    int posts = 0;
    for (const auto& r : asked)
        posts += r.method == QLatin1String("POST");
    EXPECT_EQ(posts, 1);
    // The site has to have taken the dismissal, not just received it.
    EXPECT_TRUE(site().state().value(QStringLiteral("notices")).toArray().isEmpty());

    // 1 -> 2 -> 9 -> 3: the notice's dispatch, then the main page's, which shows the home screen.
    const QString log = phone.logText();
    // indexOf gives -1 for a missing line. As read must be at least 0 and each later position
    // greater than the one before, the three checks also prove that all the lines are there.
    const qsizetype read =
        log.indexOf(QStringLiteral("MessagesTable: 1 message(s) from a new-message notice"));
    const qsizetype shown = log.indexOf(QStringLiteral("flipViews: status 3, now 3"));
    // The line for status 9 is expected after the one for status 3, although 9 comes first in the
    // sequence.
    const qsizetype road = log.indexOf(QStringLiteral("flipViews: status 9, now 3"));
    EXPECT_GE(read, 0);
    EXPECT_GT(shown, read);
    EXPECT_GT(road, shown);
    EXPECT_EQ(log.count(QStringLiteral("flipViews: status 3, now 3")), 1);

    // The page the message was read from is kept for the messages list.
    QFile kept(phone.tempDirectory() + QStringLiteral("/newmsgs.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(kept.readAll()).contains(text));
}

// A site whose notice stays whatever the app sends: every page, the login answer too, is the
// main page with the same notice on it.
TEST_F(NewMessage, ANoticeTheSiteNeverClosesIsDismissedOnceAndTheHomeScreenFollows)
{
    // The notice's own form closes with the value close_notice, while the count below looks for
    // button_close, so only the dismissal the app composes itself is counted. The name in the last
    // div is the title the script waits for.
    const std::string page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wml><card id=\"main\" title=\"Моя страница\">\n"
        "<p align=\"center\"><b>Вам сообщение от</b> <b>Вася</b></p>\n<p align=\"left\">Ты где?</p>\n"
        "<p align=\"center\"><anchor>Ответить<go href=\"/dk?st.cmd=friendMsgWrite&amp;st_friendId=5012&amp;"
        "tkn=1\"/></anchor> | <anchor>Закрыть<go method=\"post\" href=\"/dk?st.cmd=userMain&amp;tkn=1\">"
        "<postfield name=\"eds.eventId\" value=\"7\"/><postfield name=\"eds.eventExt\" value=\"1\"/>"
        "<postfield name=\"eds.action\" value=\"close_notice\"/></go></anchor></p>\n<p>-</p>\n"
        "<div class=\"ctbI\">Маша Петрова<div><small>Моя страница</small></div></div>\n</card></wml>\n";
    // Declared after the page its handler refers to, so the server is destroyed first.
    testsupport::LoopbackServer stuck;
    const auto answer = [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(page, "text/vnd.wap.wml; charset=UTF-8");
    };
    // The pattern matches every path, and both methods get the same answer, so any login and
    // password will do.
    stuck.get(".*", answer);
    stuck.post(".*", answer);
    stuck.start();

    // Both addresses are pointed at this server, so the shared site double takes no part in the
    // run.
    const e2e::Run run =
        e2e::runApp(phone,
                    e2e::signInLines(QStringLiteral("masha"), QStringLiteral("secret")) +
                        QStringLiteral("wait-for Маша Петрова 20000\ndump home\n"),
                    {{QStringLiteral("LUMIKO_SITE_URL"), stuck.url()},
                     {QStringLiteral("LUMIKO_FIRST_COOKIE_URL"), stuck.url(QStringLiteral("/"))}});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(e2e::navigationTitle(run.dump(QStringLiteral("home"))), QStringLiteral("Маша Петрова"));

    // The answer to the dismissal carries the same notice again. An app that reacted to it each
    // time would raise this count above 1 and might never reach the home screen.
    int dismissed = 0;
    for (const auto& r : stuck.requests())
        dismissed += r.target.find("eds.action=button_close") != std::string::npos;
    EXPECT_EQ(dismissed, 1);
    // The home screen is brought up once, even though each page received has a notice on it.
    EXPECT_EQ(phone.logText().count(QStringLiteral("flipViews: status 3, now 3")), 1);
}

} // namespace
