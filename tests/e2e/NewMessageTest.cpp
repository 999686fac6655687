// A sign-in while a friend's message waits on the site, end to end: the notice is read, closed
// through its dismiss path, and the home screen follows.
#include "e2e/HeadlessApp.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using e2e::kDemoName;
using e2e::site;

namespace {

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
    const auto notice = site().friendWrites(QStringLiteral("200001"), text);
    ASSERT_TRUE(notice);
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
    for (const auto& r : site().requests())
        if (r.host == QLatin1String("site"))
            asked << r;
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked[0].method, QStringLiteral("POST"));
    EXPECT_EQ(asked[0].path, QStringLiteral("/dk"));
    EXPECT_EQ(asked[1].method, QStringLiteral("GET"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("st.cmd")), QStringLiteral("userMain"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("eds.action")), QStringLiteral("button_close"));
    EXPECT_EQ(asked[1].queryValue(QStringLiteral("eds.eventId")),
              QString::number(notice->value(QStringLiteral("eventId")).toInteger()));
    int posts = 0;
    for (const auto& r : asked)
        posts += r.method == QLatin1String("POST");
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(site().state().value(QStringLiteral("notices")).toArray().isEmpty());

    // 1 -> 2 -> 9 -> 3: the notice's dispatch, then the main page's, which shows the home screen.
    const QString log = phone.logText();
    const qsizetype read =
        log.indexOf(QStringLiteral("MessagesTable: 1 message(s) from a new-message notice"));
    const qsizetype shown = log.indexOf(QStringLiteral("flipViews: status 3, now 3"));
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

} // namespace
