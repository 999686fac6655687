// What a user meets when the site fails at each step, end to end: every fault of the site double
// on the login post, on a section of the home screen (the browser) and on the photos section (a
// fetch the screen waits for), then a retry that works.
#include "e2e/HeadlessApp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using e2e::kDemoName;
using e2e::site;

namespace {

const QString kSiteTrouble = QStringLiteral("Проблемы в системе, попробуйте через пару минут.");
const QString kLoginPath = QStringLiteral("/dk?bk=GuestMainRB");
const QString kFriendsPath = QStringLiteral("/dk?st.cmd=userFriends");
const QString kPhotosPath = QStringLiteral("/dk?st.cmd=userMenuPhoto");

// The delay row's time-outs are scaled: 20 s for the login post becomes 1 s, 60 s for a page 3 s,
// and the site waits longer than either.
const QStringList kShortTimeouts{QStringLiteral("--timeout-scale"), QStringLiteral("0.05")};
constexpr int kPastTheTimeOutMs = 3500;

struct FaultRow {
    const char* name;
    const char* kind;
    int status;              // the status of an error page
    const char* sectionPage; // what the browser shows for the friends section: a reason of ours,
                             // or the site's own error page
};

void PrintTo(const FaultRow& row, std::ostream* out)
{
    *out << row.name;
}

bool isErrorPage(const FaultRow& row)
{
    return row.status != 0;
}

const FaultRow kRows[] = {
    {"delayPastTheTimeOut", "delay", 0, "Сайт не ответил вовремя."},
    {"drop", "drop", 0, "Соединение с сайтом прервалось."},
    {"status500", "status500", 500, "Внутренняя ошибка сервера."},
    {"status503", "status500", 503, "Внутренняя ошибка сервера."},
    {"truncate", "truncate", 0, "Страница пришла не целиком."},
    {"redirectLoop", "redirectLoop", 0, "Сайт перенаправляет по кругу."},
    {"badAddress", "badAddress", 0, "Не удалось связаться с сайтом."},
};

class SiteFault : public ::testing::TestWithParam<FaultRow> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        ASSERT_TRUE(phone.isValid());
    }

    // The row's fault on the first request to path alone.
    static bool injectOnce(const QString& path)
    {
        testsupport::SiteFault fault;
        fault.kind = QString::fromLatin1(GetParam().kind);
        fault.ms = kPastTheTimeOutMs;
        fault.status = GetParam().status ? GetParam().status : 500;
        fault.path = path;
        fault.count = 1;
        return site().injectFault(fault);
    }

    // The site's requests for a path (leading slashes folded), each with the fault that met it.
    static QStringList faultsMet(const QString& path)
    {
        QStringList met;
        for (const auto& r : site().requests()) {
            QString target = r.target;
            while (target.startsWith(QLatin1String("//")))
                target.remove(0, 1);
            if (r.host == QLatin1String("site") && target.startsWith(path))
                met << (r.fault.isEmpty() ? QStringLiteral("-") : r.fault);
        }
        return met;
    }

    e2e::Phone phone;
};

// One run per fault: the sign-in, the friends section and the photos section each fail once, say
// so, and work when tried again.
TEST_P(SiteFault, IsShownAtEachStepAndATryAfterItWorks)
{
    const FaultRow& row = GetParam();
    ASSERT_TRUE(injectOnce(kLoginPath));
    ASSERT_TRUE(injectOnce(kFriendsPath));
    ASSERT_TRUE(injectOnce(kPhotosPath));

    const QString sectionRetry = isErrorPage(row) ? QStringLiteral("tap-picture friends.png\n")
                                                  : QStringLiteral("tap-link Повторить\n");
    const QString script =
        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
        QStringLiteral("wait-for %1 15000\ndump login-failed\ntap-text Ok\n"
                       "tap-text Логин\nwait-for %2 20000\nwait-for-part Друзья на сайте\n"
                       "tap-picture friends.png\nwait-for-part %3 15000\ndump section-failed\n")
            .arg(kSiteTrouble, kDemoName, QString::fromUtf8(row.sectionPage)) +
        sectionRetry +
        QStringLiteral(
            "wait-for-part Мои друзья 15000\ndump section-retried\n"
            "tap-picture more.png\ntap-picture foto.png\nwait-for %1 15000\ndump photos-failed\n"
            "tap-text Ok\ndump photos-dismissed\n"
            "tap-picture foto.png\nwait-for Фото\nwait-for-part Мои фото 15000\ndump photos-retried\n")
            .arg(kSiteTrouble);
    const e2e::Run run =
        e2e::runApp(phone, script, {}, QByteArray(row.kind) == "delay" ? kShortTimeouts : QStringList());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    // The sign-in: one alert, the login screen as it was, its button usable, the indicator off.
    const QJsonObject loginFailed = run.dump(QStringLiteral("login-failed"));
    EXPECT_EQ(e2e::viewsWithText(loginFailed, kSiteTrouble), 1);
    EXPECT_TRUE(e2e::viewWithText(loginFailed, QStringLiteral("Ошибка")));
    EXPECT_EQ(e2e::navigationTitle(loginFailed), QStringLiteral("Lumiko - Lite"));
    const auto button = e2e::viewWithText(loginFailed, QStringLiteral("Логин"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->value(QStringLiteral("enabled")).toBool());
    EXPECT_FALSE(e2e::networkActivity(loginFailed));

    // The section: a page of our own with the reason, or the site's own error page; the
    // indicator and the progress bar off.
    const QJsonObject sectionFailed = run.dump(QStringLiteral("section-failed"));
    EXPECT_EQ(e2e::navigationTitle(sectionFailed), QStringLiteral("Друзья"));
    const QString shown = e2e::webPageText(sectionFailed);
    EXPECT_EQ(shown.contains(QStringLiteral("Страница не загрузилась")), !isErrorPage(row))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(row.sectionPage))) << shown.toStdString();
    EXPECT_FALSE(e2e::networkActivity(sectionFailed));
    EXPECT_FALSE(e2e::progressBarShown(sectionFailed));

    // The photos section: the alert over the screen as it was, which stays so once it is closed.
    const QJsonObject photosFailed = run.dump(QStringLiteral("photos-failed"));
    EXPECT_EQ(e2e::viewsWithText(photosFailed, kSiteTrouble), 1);
    EXPECT_FALSE(e2e::networkActivity(photosFailed));
    const QJsonObject dismissed = run.dump(QStringLiteral("photos-dismissed"));
    EXPECT_EQ(e2e::navigationTitle(dismissed), QStringLiteral("Друзья"));
    EXPECT_TRUE(e2e::webPageText(dismissed).contains(QStringLiteral("Мои друзья")));
    EXPECT_FALSE(e2e::viewWithText(dismissed, kSiteTrouble));
    const QJsonObject photos = run.dump(QStringLiteral("photos-retried"));
    EXPECT_EQ(e2e::navigationTitle(photos), QStringLiteral("Фото"));
    EXPECT_TRUE(e2e::webPageText(photos).contains(QStringLiteral("Мои фото")));

    // Each fault met the first request of its step, and the try after it went through.
    EXPECT_EQ(faultsMet(kLoginPath), (QStringList{QString::fromUtf8(row.kind), "-"}));
    EXPECT_EQ(faultsMet(kFriendsPath), (QStringList{QString::fromUtf8(row.kind), "-"}));
    EXPECT_EQ(faultsMet(kPhotosPath), (QStringList{QString::fromUtf8(row.kind), "-", "-"}))
        << "the photos page is fetched, then shown by the browser";

    // The log names each cause, and never the password.
    const QString log = phone.logText();
    EXPECT_TRUE(log.contains(isErrorPage(row)
                                 ? QStringLiteral("login : the site answered with status %1").arg(row.status)
                                 : QStringLiteral("login : no answer from ")));
    EXPECT_TRUE(log.contains(QStringLiteral("/dk not loaded: ")) || isErrorPage(row));
    EXPECT_FALSE(log.contains(site().demoPassword()));
}

INSTANTIATE_TEST_SUITE_P(EachStep, SiteFault, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A loopback port held bound but not listened on: every connection to it is refused.
class ClosedPort {
public:
    ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~ClosedPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd;
    int m_port = 0;
};

// A site address the app cannot post to at all, or one where nothing answers: the same alert.
TEST(SiteAddress, ThatCannotBeReachedMakesTheSignInSayTheSiteIsInTrouble)
{
    ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
    const ClosedPort closed;
    ASSERT_GT(closed.port(), 0);
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.port());
    struct Case {
        const char* name;
        QString address;
        QString logged;
    };
    const Case cases[] = {
        {"not http", QStringLiteral("ftp://127.0.0.1"),
         QStringLiteral("could not be started: not an http or https address")},
        {"nothing answers", nobody, QStringLiteral("login : no answer from ") + nobody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Phone phone;
        ASSERT_TRUE(phone.isValid());
        const e2e::Run run =
            e2e::runApp(phone,
                        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
                            QStringLiteral("wait-for %1 15000\ndump failed\n").arg(kSiteTrouble),
                        {{QStringLiteral("LUMIKO_SITE_URL"), c.address}});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QJsonObject failed = run.dump(QStringLiteral("failed"));
        EXPECT_EQ(e2e::viewsWithText(failed, kSiteTrouble), 1);
        EXPECT_FALSE(e2e::networkActivity(failed));
        EXPECT_TRUE(phone.logText().contains(c.logged)) << phone.logText().right(2000).toStdString();
    }
}

} // namespace
