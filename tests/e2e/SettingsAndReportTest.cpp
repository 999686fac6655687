// The settings, the remembered login across restarts and the problem report, end to end.
#include "e2e/HeadlessApp.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/StoreTestSupport.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using e2e::kDemoName;
using e2e::site;

namespace {

// The switch of the settings screen: (180, 100) in a view that starts 64 points down.
const QString kTapSwitch = QStringLiteral("tap 206 178\n");
// The login screen's check box: (48, 260, 16, 16) in its view.
const QString kTapCheckBox = QStringLiteral("tap 56 332\n");
const QString kOpenSettings = QStringLiteral("tap-picture settings.png\nwait-for Настройки\n");

class OnAPhone : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        ASSERT_TRUE(phone.isValid());
    }

    // A value of one of the store's files, as libplist reads it back.
    std::optional<QString> stored(const char* file, const char* key) const
    {
        const auto dictionary = storetest::parsedByLibplist(
            storetest::readAll(phone.tempDirectory() + '/' + QLatin1String(file)));
        if (!dictionary || !dictionary->contains(QString::fromLatin1(key)))
            return std::nullopt;
        return dictionary->value(QString::fromLatin1(key));
    }

    static int loginPosts()
    {
        int posts = 0;
        for (const auto& r : site().requests())
            posts += r.host == QLatin1String("site") && r.method == QLatin1String("POST");
        return posts;
    }

    e2e::Phone phone;
};

using SettingsEndToEnd = OnAPhone;

TEST_F(SettingsEndToEnd, FromTheLoginScreenTheSwitchStoresAtOnceAndBackSignsIn)
{
    const e2e::Run on = e2e::runApp(phone, kOpenSettings + QStringLiteral("dump settings\n") + kTapSwitch +
                                               QStringLiteral("dump on\n"));
    ASSERT_EQ(on.exitCode, 0) << on.errors.toStdString();
    EXPECT_EQ(stored("autologin.txt", "AUTOLOGIN"), QStringLiteral("TRUE"));
    const QString log = phone.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("flipViews: status 17, now 18")))
        << "settings opened from the login screen";
    EXPECT_TRUE(log.contains(QStringLiteral("switch state: on")));
    EXPECT_TRUE(e2e::viewWithText(on.dump(QStringLiteral("settings")), QStringLiteral("Lumiko - Lite")))
        << "back button";

    // Nothing remembered: the automatic sign-in has nothing to sign in with.
    const e2e::Run off = e2e::runApp(phone, kOpenSettings + kTapSwitch + QStringLiteral("back\n") +
                                                QStringLiteral("wait-for Lumiko - Lite\n") +
                                                e2e::signInLines(site().demoLogin(), site().demoPassword()) +
                                                QStringLiteral("wait-for %1 20000\n").arg(kDemoName));
    ASSERT_EQ(off.exitCode, 0) << off.errors.toStdString();
    EXPECT_EQ(stored("autologin.txt", "AUTOLOGIN"), QStringLiteral("FALSE"));
    // Back on the login screen the answer was judged as a login answer: status 1 again.
    EXPECT_EQ(loginPosts(), 1);
}

using RememberedSignIn = OnAPhone;

// The only end-to-end test that keeps the demo account's password in the keyring.
TEST_F(RememberedSignIn, SurvivesARestartAndUncheckingTheBoxErasesItAtOnce)
{
    LUMIKO_REQUIRE_PRIVATE_KEYRING();
    const QString login = site().demoLogin();
    const QString password = site().demoPassword();

    const e2e::Run first = e2e::runApp(phone, kTapCheckBox + e2e::signInLines(login, password) +
                                                  QStringLiteral("wait-for %1 20000\n").arg(kDemoName) +
                                                  kOpenSettings + kTapSwitch);
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    EXPECT_EQ(stored("tamodata.txt", "userid"), login);
    EXPECT_EQ(storetest::lookUpSecret(QStringLiteral("Lumiko"), login), password);
    // Neither the store's files nor the log hold the password.
    EXPECT_TRUE(storetest::filesContaining(phone.tempDirectory(), password).isEmpty());
    EXPECT_TRUE(storetest::filesContaining(phone.path(QStringLiteral("cache")), password).isEmpty());
    EXPECT_EQ(stored("autologin.txt", "AUTOLOGIN"), QStringLiteral("TRUE"));

    // A restart signs in by itself with the password read back from the keyring.
    ASSERT_TRUE(site().clearRequests());
    const e2e::Run second = e2e::runApp(phone, QStringLiteral("wait-for %1 20000\n").arg(kDemoName) +
                                                   kOpenSettings + kTapSwitch + QStringLiteral("back\n"));
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_EQ(loginPosts(), 1);
    for (const auto& r : site().requests()) {
        if (r.method == QLatin1String("POST")) {
            EXPECT_EQ(r.formValue(QStringLiteral("fr.password")), password);
        }
    }
    EXPECT_EQ(stored("autologin.txt", "AUTOLOGIN"), QStringLiteral("FALSE"));

    // With the automatic sign-in off the fields are filled and the box is checked; unchecking it
    // erases the login and the password before anything else happens.
    ASSERT_TRUE(site().clearRequests());
    const e2e::Run third = e2e::runApp(phone, QStringLiteral("dump filled\n") + kTapCheckBox);
    ASSERT_EQ(third.exitCode, 0) << third.errors.toStdString();
    const QJsonObject filled = third.dump(QStringLiteral("filled"));
    EXPECT_TRUE(e2e::viewWithText(filled, login));
    EXPECT_TRUE(e2e::viewWithText(filled, QString(password.size(), QChar(0x25CF)))) << "the password as dots";
    const auto box = e2e::viewWithPicture(filled, QStringLiteral("checkbox-selected.png"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->value(QStringLiteral("selected")).toBool());
    EXPECT_EQ(stored("tamodata.txt", "userid"), QString());
    EXPECT_EQ(storetest::lookUpSecret(QStringLiteral("Lumiko"), login), std::nullopt);
    EXPECT_EQ(loginPosts(), 0);
}

using ProblemReportMail = OnAPhone;

TEST_F(ProblemReportMail, AnEmptyReportIsRefusedAndATextReachesTheMailApplicationUnchanged)
{
    ASSERT_TRUE(phone.installMailApplication());
    const QString text = QStringLiteral("Не грузятся фото & вылетает #2 = 100% + ещё");
    const QString script = kOpenSettings + QStringLiteral("tap-text Сообщить о проблеме\n"
                                                          "wait-for Проблема/Запрос\n"
                                                          "tap-text Отправить\n"
                                                          "wait-for А кто писать то будет, а?!\n"
                                                          "dump empty\n"
                                                          "tap-text Ok\n"
                                                          "tap 155 274\n"
                                                          "type %1\n"
                                                          "key Return\n"
                                                          "tap-text Отправить\n")
                                               .arg(text);
    // xdg-open asks the desktop's default handlers only within a session with a display; the
    // app itself runs headless whatever the display says.
    const e2e::Run run = e2e::runApp(phone, script, {{QStringLiteral("DISPLAY"), QStringLiteral(":99")}});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(e2e::viewWithText(run.dump(QStringLiteral("empty")), QStringLiteral("Секунду!")));

    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return QFile::exists(phone.mailRecord()); }, 20000))
        << "the mail application was not started";
    const QString address = QString::fromUtf8(storetest::readAll(phone.mailRecord()));
    const QUrl url = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << address.toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), platform::Settings::supportAddress());
    const QStringList fields = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    ASSERT_EQ(fields.size(), 2) << address.toStdString();
    EXPECT_EQ(QUrl::fromPercentEncoding(fields[0].toUtf8()),
              QStringLiteral("subject=Appstore - Проблема/Запрос V1.9.5 Lite"));
    EXPECT_EQ(QUrl::fromPercentEncoding(fields[1].toUtf8()), QStringLiteral("body=") + text);
}

} // namespace
