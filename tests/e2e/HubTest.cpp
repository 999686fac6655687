// The signed-in app end to end, headless against the double: the tile menu's check on the home
// screen (a minute made short, the period 1), the strip and the window's title of a message it
// finds, the answer; no check at all for "never"; and the desktop notification on a private
// session bus of the test's own, with a small notification service that records each call.
#include "e2e/HeadlessApp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using e2e::kDemoName;
using e2e::site;

namespace {

constexpr int kMinuteMs = 1500;
const QString kHomeShown = QStringLiteral("flipViews: status 3, now 3");

class Hub : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        ASSERT_TRUE(phone.isValid());
    }

    // Runs the main loop of the test (a bus service may be answering) until the app's log holds
    // text, for at most ms.
    bool waitForLog(const QString& text, int ms = 30000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (!phone.logText().contains(text)) {
            if (clock.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return true;
    }

    // When the log line holding text was written; invalid when there is none.
    QDateTime loggedAt(const QString& text) const
    {
        for (const QString& line : phone.logText().split(QLatin1Char('\n')))
            if (line.contains(text))
                return QDateTime::fromString(line.section(QLatin1Char(' '), 0, 0), Qt::ISODateWithMs);
        return {};
    }

    static bool dialogHas(const QString& text)
    {
        for (const QJsonValue d : site().state().value(QStringLiteral("dialogs")).toArray())
            if (d.toObject().value(QStringLiteral("text")).toString() == text)
                return true;
        return false;
    }

    e2e::Phone phone;
};

TEST_F(Hub, AFriendWritingWhileTheUserIsHomeIsFoundWithinAPeriodShownOpenedAndAnswered)
{
    const QString script = e2e::signInLines(site().demoLogin(), site().demoPassword()) +
                           QStringLiteral("wait-for %1 20000\n"
                                          "dump home\n"
                                          "wait-for Олег Петров: Ты где? 8000\n"
                                          "dump found\n"
                                          "tap-picture hub-message.png\n"
                                          "wait-for Отправить\n"
                                          "dump opened\n"
                                          "type Уже иду\n"
                                          "key Return\n"
                                          "tap-text Отправить\n"
                                          "wait-for Онлайн\n"
                                          "dump answered\n")
                               .arg(kDemoName);
    QDateTime written;
    const e2e::Run run =
        e2e::runApp(phone, script, {}, {QStringLiteral("--minute-ms"), QString::number(kMinuteMs)}, [&] {
            ASSERT_TRUE(waitForLog(kHomeShown));
            ASSERT_TRUE(site().clearRequests());
            written = QDateTime::currentDateTime();
            ASSERT_TRUE(site().friendWrites(QStringLiteral("200001"), QStringLiteral("Ты где?")));
        });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.dump(QStringLiteral("home")).value(QStringLiteral("windowTitle")).toString(), "Lumiko");

    // Within one period: the check's main page, the notice's dismiss path, the sound.
    const QDateTime found = loggedAt(QStringLiteral("MainMenuView: 1 new message(s)"));
    ASSERT_TRUE(found.isValid());
    EXPECT_LE(written.msecsTo(found), kMinuteMs + 1000);
    const QString log = phone.logText();
    EXPECT_GT(log.indexOf(QStringLiteral("SystemSound: \"bloop4.wav\"")),
              log.indexOf(QStringLiteral("MainMenuView: 1 new message(s)")));
    QStringList asked;
    for (const auto& r : site().requests())
        if (r.host == QLatin1String("site") && r.method == QLatin1String("GET"))
            asked << r.target;
    // (A check may have run, and found nothing, before the friend wrote.)
    const qsizetype dismissed =
        asked.indexOf(QRegularExpression(QStringLiteral(".*eds\\.action=button_close.*")));
    ASSERT_GE(dismissed, 1) << asked.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(asked[dismissed - 1], QStringLiteral("/dk?st.cmd=userMain"));
    EXPECT_EQ(asked.count(asked[dismissed]), 1);
    // The notice to the user is closed (the answer left one for the friend, who has an account).
    for (const QJsonValue n : site().state().value(QStringLiteral("notices")).toArray())
        EXPECT_NE(n.toObject().value(QStringLiteral("to")).toString(), QStringLiteral("100001"));

    // The strip's line and the title, then the message open with its answer field.
    const QJsonObject shown = run.dump(QStringLiteral("found"));
    EXPECT_EQ(shown.value(QStringLiteral("windowTitle")).toString(), "Lumiko (1)");
    EXPECT_TRUE(e2e::viewWithPicture(shown, QStringLiteral("hub-message.png")));
    const QJsonObject opened = run.dump(QStringLiteral("opened"));
    EXPECT_EQ(opened.value(QStringLiteral("windowTitle")).toString(), "Lumiko");
    EXPECT_EQ(e2e::navigationTitle(opened), QStringLiteral("Олег Петров"));
    EXPECT_TRUE(e2e::viewWithText(opened, QStringLiteral("Ты где?")));

    // The answer reached the friend, and nothing waits.
    EXPECT_TRUE(dialogHas(QStringLiteral("Уже иду")));
    const QJsonObject answered = run.dump(QStringLiteral("answered"));
    EXPECT_EQ(answered.value(QStringLiteral("windowTitle")).toString(), "Lumiko");
    EXPECT_TRUE(e2e::viewWithPicture(answered, QStringLiteral("hub-menu.png")));
    EXPECT_FALSE(e2e::viewWithPicture(answered, QStringLiteral("hub-message.png")));
}

TEST_F(Hub, NeverCheckingFetchesNoMainPageOverSeveralPeriods)
{
    QDir().mkpath(phone.tempDirectory());
    QFile stored(phone.tempDirectory() + QStringLiteral("/keepalive.txt"));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
        "<key>KEEPALIVE</key><string>100</string></dict></plist>\n");
    stored.close();
    constexpr int kShortMinute = 300;
    const e2e::Run run = e2e::runApp(
        phone,
        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
            QStringLiteral("wait-for %1 20000\nwait %2\ndump home\n").arg(kDemoName).arg(8 * kShortMinute),
        {}, {QStringLiteral("--minute-ms"), QString::number(kShortMinute)});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString log = phone.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("MainMenuView: no new-message check")));
    // The only main page after the sign-in is the one the home's browser shows.
    int mainPages = 0;
    for (const auto& r : site().requests())
        mainPages += r.host == QLatin1String("site") && r.target == QLatin1String("/dk?st.cmd=userMain");
    EXPECT_EQ(mainPages, 1);
    EXPECT_FALSE(log.mid(log.indexOf(kHomeShown)).contains(QStringLiteral("getSyncData : ")));
}

// The freedesktop notification service as a desktop runs it, reduced to what the app asks: each
// Notify call is kept and answered with a new number.
class NotificationService : public QDBusVirtualObject {
public:
    struct Call {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        uint id;
    };

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QList<QVariant> a = message.arguments();
        calls.append({a[0].toString(), a[2].toString(), a[3].toString(), a[4].toString(), a[5].toStringList(),
                      nextId});
        connection.send(message.createReply(QVariant::fromValue(nextId++)));
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    QList<Call> calls;
    uint nextId = 41;
};

// A session bus of the test's own, so that nothing else on a desktop sees or answers the calls.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications-test"));
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QString address;

private:
    QProcess m_daemon;
};

TEST_F(Hub, AWaitingMessageIsADesktopNotificationWhoseActionOpensIt)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address, QStringLiteral("notifications-test"));
    ASSERT_TRUE(connection.isConnected());
    NotificationService service;
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));

    ASSERT_TRUE(
        site().friendWrites(QStringLiteral("200002"), QStringLiteral("Позвони мне <завтра> & не забудь")));
    const e2e::Run run = e2e::runApp(
        phone,
        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
            QStringLiteral("wait-for %1 20000\ndump home\nwait-for Отправить 20000\ndump opened\n")
                .arg(kDemoName),
        {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address}}, {}, [&] {
            // The user clicks the notification once it is there and the home has been looked at.
            QElapsedTimer clock;
            clock.start();
            const auto homeDumped = [&] {
                for (const QString& run : QDir(phone.path(QStringLiteral("out"))).entryList(QDir::Dirs))
                    if (QFile::exists(phone.path(QStringLiteral("out/%1/home.json").arg(run))))
                        return true;
                return false;
            };
            while ((service.calls.isEmpty() || !homeDumped()) && clock.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(20);
            }
            ASSERT_EQ(service.calls.size(), 1);
            QDBusMessage clicked = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            clicked << service.calls.first().id << QStringLiteral("default");
            ASSERT_TRUE(connection.send(clicked));
        });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    ASSERT_EQ(service.calls.size(), 1);
    const NotificationService::Call& call = service.calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Lumiko"));
    EXPECT_EQ(call.icon, QStringLiteral("example.lumiko.Lumiko")) << "the installed icon's name";
    EXPECT_EQ(call.summary, QStringLiteral("Мария Иванова"));
    // The body is markup to the service: the page's text, its entities read, goes escaped once.
    EXPECT_EQ(call.body, QStringLiteral("Позвони мне &lt;завтра&gt; &amp; не забудь"));
    ASSERT_GE(call.actions.size(), 2);
    EXPECT_EQ(call.actions[0], QStringLiteral("default"));

    // The home had the message waiting; the click opened it and it waits no more.
    EXPECT_EQ(run.dump(QStringLiteral("home")).value(QStringLiteral("windowTitle")).toString(), "Lumiko (1)");
    const QJsonObject opened = run.dump(QStringLiteral("opened"));
    EXPECT_EQ(e2e::navigationTitle(opened), QStringLiteral("Мария Иванова"));
    EXPECT_EQ(opened.value(QStringLiteral("windowTitle")).toString(), "Lumiko");
}

TEST_F(Hub, WithoutANotificationServiceAMessageIsOneLineInTheLog)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    ASSERT_TRUE(site().friendWrites(QStringLiteral("200001"), QStringLiteral("Первое")));
    ASSERT_TRUE(site().friendWrites(QStringLiteral("200002"), QStringLiteral("Второе")));
    const e2e::Run run =
        e2e::runApp(phone,
                    e2e::signInLines(site().demoLogin(), site().demoPassword()) +
                        QStringLiteral("wait-for %1 20000\nwait 500\ndump home\n").arg(kDemoName),
                    {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address}});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.dump(QStringLiteral("home")).value(QStringLiteral("windowTitle")).toString(), "Lumiko (2)");
    EXPECT_EQ(phone.logText().count(QStringLiteral("DesktopNotifications: no notification service")), 1);
}

} // namespace
