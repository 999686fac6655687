// Signing in, end to end: the lumiko binary against the site double, driven like a user.
#include "e2e/HeadlessApp.h"

#include <gtest/gtest.h>

using e2e::kDemoName;
using e2e::site;

namespace {

// Base of all the sign-in tests: the parameterised fixtures below inherit its checks, its phone
// and postedPasswords().
class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The request list belongs to the shared double. Without the reset, posts of an earlier
        // test could be counted in this one.
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        ASSERT_TRUE(phone.isValid());
    }

    // The login posts the site received, each one's password.
    static QStringList postedPasswords()
    {
        QStringList passwords;
        // A post without the password field is listed as "(none)" rather than skipped, so the size
        // of the list is still the number of posts. Call this after the run has ended.
        for (const auto& r : site().requests())
            if (r.host == QLatin1String("site") && r.method == QLatin1String("POST"))
                passwords << r.formValue(QStringLiteral("fr.password")).value_or(QStringLiteral("(none)"));
        return passwords;
    }

    // New for each test, so no login remembered by another test fills the fields.
    e2e::Phone phone;
};

// Three tries in one run: a wrong password, the same one sent again without retyping, then the
// right one.
TEST_F(SignIn, AWrongPasswordIsExplainedAndTheNextTryIsJudgedAgain)
{
    // Each alert is closed with Ok before the next tap. The five Backspaces match the five letters
    // of "wrong"; another wrong password needs another count. The two-argument arg() fills both
    // places in one pass, so a "%2" inside the password would not be replaced.
    const e2e::Run run = e2e::runApp(phone, e2e::signInLines(site().demoLogin(), QStringLiteral("wrong")) +
                                                QStringLiteral("wait-for Неверный логин или пароль\n"
                                                               "dump refused\n"
                                                               "tap-text Ok\n"
                                                               "tap-text Логин\n"
                                                               "wait-for Неверный логин или пароль\n"
                                                               "dump refused-again\n"
                                                               "tap-text Ok\n"
                                                               // right of the text: the cursor at its end
                                                               "tap 270 289\n") +
                                                QStringLiteral("key Backspace\n").repeated(5) +
                                                QStringLiteral("type %1\n"
                                                               "key Return\n"
                                                               "tap-text Логин\n"
                                                               "wait-for %2 20000\n"
                                                               "dump home\n")
                                                    .arg(site().demoPassword(), kDemoName));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The second refusal has to look like the first: the alert is up and the login screen is still
    // behind it.
    for (const char* dump : {"refused", "refused-again"}) {
        EXPECT_TRUE(e2e::viewWithText(run.dump(QString::fromLatin1(dump)), QStringLiteral("Ошибка"))) << dump;
        EXPECT_EQ(e2e::navigationTitle(run.dump(QString::fromLatin1(dump))), QStringLiteral("Lumiko - Lite"));
    }
    EXPECT_EQ(e2e::navigationTitle(run.dump(QStringLiteral("home"))), kDemoName);
    // The repeated "wrong" shows that the second tap really asked the site again instead of
    // reusing the first answer.
    EXPECT_EQ(postedPasswords(), (QStringList{"wrong", "wrong", site().demoPassword()}));
}

// An account the site turns down and the exact text the app has to show for it.
struct VerdictCase {
    const char* login;
    const char* password;
    const char* verdict;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter. Without
// it a failure would show the struct's raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.login;
}

// SignIn already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Verdict : public SignIn, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, IsShownAndTheLoginScreenStays)
{
    const QString verdict = QString::fromUtf8(GetParam().verdict);
    // The verdict is both the text waited for and the text that has to be gone from the second
    // dump, once Ok is tapped.
    const e2e::Run run = e2e::runApp(
        phone, e2e::signInLines(QString::fromUtf8(GetParam().login), QString::fromUtf8(GetParam().password)) +
                   QStringLiteral("wait-for %1\ndump verdict\ntap-text Ok\ndump after\n").arg(verdict));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(e2e::viewWithText(run.dump(QStringLiteral("verdict")), QStringLiteral("Ошибка")));
    EXPECT_FALSE(e2e::viewWithText(run.dump(QStringLiteral("after")), verdict));
    EXPECT_EQ(e2e::navigationTitle(run.dump(QStringLiteral("after"))), QStringLiteral("Lumiko - Lite"));
    // Closing the alert must not send the login again.
    EXPECT_EQ(postedPasswords().size(), 1);
}

// Both accounts are given with their matching passwords, so the answer is about the account's
// state and differs from the wrong-password text.
INSTANTIATE_TEST_SUITE_P(Accounts, Verdict,
                         ::testing::Values(VerdictCase{"code.user", "code-2009",
                                                       "Проблемы в системе, попробуйте через пару минут."},
                                           VerdictCase{"blocked.user", "blocked-2009",
                                                       "Профиль временно заблокирован"}));

// The parameter says whether the login is typed. The password is empty in both cases.
class EmptyFields : public SignIn, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptyFields, AreRefusedBeforeAnythingIsSent)
{
    // With true only the password is missing, with false both fields are; the same message is
    // expected for either.
    const QString loginText = GetParam() ? site().demoLogin() : QString();
    const e2e::Run run =
        e2e::runApp(phone, e2e::signInLines(loginText, QString()) +
                               QStringLiteral("wait-for Логин или пароль не заполнены!\ndump refused\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(e2e::viewWithText(run.dump(QStringLiteral("refused")), QStringLiteral("Ошибка")));
    EXPECT_TRUE(site().requests().isEmpty()); // not even the cookie bootstrap
}

// Bool() yields false and true, so the test runs twice.
INSTANTIATE_TEST_SUITE_P(LoginTyped, EmptyFields, ::testing::Bool());

TEST_F(SignIn, AGoodSignInLandsOnTheHomeScreenWithTheSitesMainPage)
{
    // The name shows that the home screen is up, the second wait that its page has loaded; the
    // dump needs both.
    const e2e::Run run = e2e::runApp(
        phone,
        e2e::signInLines(site().demoLogin(), site().demoPassword()) +
            QStringLiteral("wait-for %1 20000\nwait-for-part Друзья на сайте\ndump home\n").arg(kDemoName));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject home = run.dump(QStringLiteral("home"));
    EXPECT_EQ(e2e::navigationTitle(home), kDemoName);
    // The page the web view shows is the site's main page of the user signed in.
    const QString page = e2e::webPageText(home);
    // The page has to begin with the user's name, which tells it from a page for a guest.
    EXPECT_TRUE(page.startsWith(kDemoName)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Моя страница"))) << page.toStdString();
    // No way back to the login screen from here.
    EXPECT_FALSE(e2e::viewWithText(home, QStringLiteral("Lumiko - Lite")));

    // Host, method and whole target in order of arrival. Picture requests are left out because
    // they could fall between the ones compared.
    QStringList order;
    for (const auto& r : site().requests())
        if (r.host != QLatin1String("images"))
            order << r.host + QLatin1Char(' ') + r.method + QLatin1Char(' ') + r.target;
    // Guards the three indexes below; further requests may follow them.
    ASSERT_GE(order.size(), 3);
    // The cookie request has to come before the login post.
    EXPECT_EQ(order[0], QStringLiteral("firstCookie GET /"));
    // The token is still empty in the first post, and the target is compared to the last
    // character.
    EXPECT_EQ(order[1], QStringLiteral("site POST /dk?bk=GuestMainRB&st.cmd=main&tkn="));
    EXPECT_EQ(order[2], QStringLiteral("site GET /dk?st.cmd=userMain"));
    // More than one such line would mean that the home screen was brought up again after the
    // sign-in.
    EXPECT_EQ(phone.logText().count(QStringLiteral("flipViews: status 3, now 3")), 1);
}

TEST_F(SignIn, WithoutNetworkTheScreenSaysSoAndTheButtonStaysOff)
{
    // Nothing is typed, so an enabled button would answer the tap with the alert about empty
    // fields. That makes the second dump a test of the button's state.
    const e2e::Run run = e2e::runApp(phone,
                                     QStringLiteral("wait-for Сеть недоступна\n"
                                                    "dump no-network\n"
                                                    "tap-text Ok\n"
                                                    "tap-text Логин\n"
                                                    "dump after\n"),
                                     {{QStringLiteral("LUMIKO_NETWORK"), QStringLiteral("none")}});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject shown = run.dump(QStringLiteral("no-network"));
    EXPECT_TRUE(e2e::viewWithText(shown, QStringLiteral("Проблема связи")));
    const auto button = e2e::viewWithText(run.dump(QStringLiteral("after")), QStringLiteral("Логин"));
    // The optional is dereferenced next, so a missing button has to end the test here.
    ASSERT_TRUE(button);
    // toBool() also gives false when the value is missing, so this check relies on the dump
    // writing "enabled" for the button.
    EXPECT_FALSE(button->value(QStringLiteral("enabled")).toBool());
    // The disabled button neither explains the empty fields nor signs in.
    EXPECT_FALSE(e2e::viewWithText(run.dump(QStringLiteral("after")), QStringLiteral("Ошибка")));
    // Covers every host of the double, the cookie request included.
    EXPECT_TRUE(site().requests().isEmpty());
}

} // namespace
