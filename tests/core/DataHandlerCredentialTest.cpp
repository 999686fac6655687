/*
 * Exercises how DataHandler remembers a login: the name goes to tamodata.txt under "userid", the
 * password to the keyring entry of that login. The fixture points the store at a scratch folder,
 * and its tests save through the shared DataHandler, then compare the file, the keyring and
 * readLoginData. A read has to find both halves, otherwise it gives nullopt. The store is one
 * object for the process and the keyring lies outside the scratch folder, so logins are made
 * unique and several tests end by saving two empty texts, which erases their entry. The last test
 * needs a process of its own, because it takes the session bus away.
 */
#include "core/model/DataHandler.h"

#include "platform/base/CredentialStore.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/base/StoreTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using platform::Settings;

namespace {

// Where the store keeps the password: the app's entry, the account is the login.
const QString kService = QStringLiteral("Lumiko");

using Dictionary = QMap<QString, QString>;

// "tamodata.txt" as libplist reads it.
std::optional<Dictionary> loginFile(const QString& path)
{
    return storetest::parsedByLibplist(storetest::readAll(path));
}

// Writes the old layout, with the password in the file beside the login. The folder must exist,
// since QFile::open creates none. A failed ASSERT leaves this helper only: the test is marked as
// failed but its caller runs on.
void putOldLoginFile(const QString& path, const QString& login, const QString& password)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(storetest::plistXmlOf({{"userid", login}, {"password", password}}));
}

class LoginDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LUMIKO_REQUIRE_PRIVATE_KEYRING();
        ASSERT_TRUE(scratch.isValid());
        Settings::override(Settings::Key::TempDir, dir());
        // putOldLoginFile opens its file in here without making the folder first.
        QDir().mkpath(dir());
    }

    QString dir() const { return scratch.path() + QStringLiteral("/store"); }
    QString loginPath() const { return dir() + QStringLiteral("/tamodata.txt"); }

    // The same object serves every test of the process, so a new fixture does not reset what it
    // holds.
    DataHandler& store = DataHandler::sharedInstance();
    QTemporaryDir scratch;
};

TEST_F(LoginDataTest, ThePasswordIsInTheSecretServiceAndNowhereElse)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("пользователь"));
    // The login is part of the password, which makes the password unique too: a hit in the file
    // searches below can only come from this test. The <&> are characters that XML has to escape.
    const QString password = QStringLiteral("Пароль-%1 <&>").arg(login);

    store.saveLoginData(login, password);

    // The whole dictionary is compared, so a password key beside "userid" would fail here.
    EXPECT_EQ(loginFile(loginPath()), (Dictionary{{"userid", login}}));
    EXPECT_EQ(storetest::lookUpSecret(kService, login), password);
    EXPECT_EQ(storetest::filesContaining(dir(), password), QStringList());
    EXPECT_EQ(storetest::filesContaining(QFileInfo(platform::Log::filePath()).path(), password),
              QStringList());
    EXPECT_EQ(store.readLoginData(), (QStringList{login, password}));
}

TEST_F(LoginDataTest, EmptyTextsEraseTheStoredEntry)
{
    struct Case {
        const char* what;
        QString newLogin; // "" or the stored login
        QString newPassword;
    };
    const QString login = storetest::uniqueAccount(QStringLiteral("erase"));
    // Either text being empty is enough to erase; the cases run through both and each alone.
    const Case cases[] = {
        {"two empty texts", "", ""},
        {"an empty password", login, ""},
        {"an empty login", "", "password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.saveLoginData(login, QStringLiteral("secret"));
        // Proves that there is an entry to lose. Without it the checks below would also pass if
        // the first save had stored nothing.
        ASSERT_EQ(store.readLoginData(), (QStringList{login, "secret"}));

        store.saveLoginData(c.newLogin, c.newPassword);
        EXPECT_EQ(store.readLoginData(), std::nullopt);
        // The lookup uses the old login even where the new one is "": the store has to remove the
        // entry of the login it held before, not that of the login it is given.
        EXPECT_EQ(storetest::lookUpSecret(kService, login), std::nullopt);
        // The file stays and holds the new login. After "an empty password" it still names the
        // user, with no entry behind the name.
        EXPECT_EQ(loginFile(loginPath()), (Dictionary{{"userid", c.newLogin}}));
    }
}

TEST_F(LoginDataTest, ANewLoginReplacesTheEntryOfTheOldOne)
{
    const QString first = storetest::uniqueAccount(QStringLiteral("first"));
    const QString second = storetest::uniqueAccount(QStringLiteral("second"));
    store.saveLoginData(first, QStringLiteral("one"));
    store.saveLoginData(second, QStringLiteral("two"));
    EXPECT_EQ(store.readLoginData(), (QStringList{second, "two"}));
    // One login is remembered at a time: saving the second has to take the first one's password
    // out of the keyring, not just rename the file's user.
    EXPECT_EQ(storetest::lookUpSecret(kService, first), std::nullopt);
    store.saveLoginData(second, QStringLiteral("three"));
    EXPECT_EQ(storetest::lookUpSecret(kService, second), QStringLiteral("three"));
    store.saveLoginData(QString(), QString());
}

// The file still names the login here, so the read gets past it and finds no password. The answer
// is nullopt, not the login with an empty password.
TEST_F(LoginDataTest, ALoginWithoutAnEntryReadsAsAbsent)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("no-entry"));
    store.saveLoginData(login, QStringLiteral("p"));
    ASSERT_TRUE(platform::CredentialStore(kService).remove(login)); // gone from the keyring only
    EXPECT_EQ(store.readLoginData(), std::nullopt);
}

TEST_F(LoginDataTest, AnOldLoginFileGivesItsPasswordToTheSecretServiceOnce)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("old"));
    const QString password = QStringLiteral("old-password-%1").arg(login);
    putOldLoginFile(loginPath(), login, password);

    // This read does the moving: it answers with the file's password, and the checks below find it
    // in the keyring and gone from the file.
    EXPECT_EQ(store.readLoginData(), (QStringList{login, password}));
    EXPECT_EQ(loginFile(loginPath()), (Dictionary{{"userid", login}}));
    EXPECT_EQ(storetest::lookUpSecret(kService, login), password);
    EXPECT_EQ(storetest::filesContaining(dir(), password), QStringList());
    EXPECT_EQ(storetest::filesContaining(QFileInfo(platform::Log::filePath()).path(), password),
              QStringList());

    EXPECT_EQ(store.readLoginData(), (QStringList{login, password})) << "read again from the keyring";
    store.saveLoginData(QString(), QString());
}

// The login thread leaves the save to a thread of its own; whoever reads next sees it done.
TEST_F(LoginDataTest, ASaveInTheBackgroundIsDoneBeforeTheNextReadOrSave)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("background"));
    store.saveLoginDataInBackground(login, QStringLiteral("first"));
    // The test does not wait for the background save, so the read has to. A read that ran ahead
    // would find no entry yet.
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "first"}));
    EXPECT_EQ(storetest::lookUpSecret(kService, login), QStringLiteral("first"));

    store.saveLoginDataInBackground(login, QStringLiteral("second"));
    // In the wrong order "second" would be written after the erase and stay remembered.
    store.saveLoginData(QString(), QString()); // erased after it, never before
    EXPECT_EQ(store.readLoginData(), std::nullopt);
    EXPECT_EQ(storetest::lookUpSecret(kService, login), std::nullopt);
}

// The launch asks the store ahead; the login screen's read takes that answer, unless a save came
// in between, and any later read asks the store again.
TEST_F(LoginDataTest, APrefetchedPasswordIsTheStoresOnceAndASaveDropsIt)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("ahead"));
    store.saveLoginData(login, QStringLiteral("one"));
    store.prefetchLoginData();
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "one"}));

    store.prefetchLoginData();
    // The answer fetched ahead is "one" by now out of date; a store that kept it would give "one"
    // in the next read.
    store.saveLoginData(login, QStringLiteral("two"));
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "two"}));

    store.prefetchLoginData();
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "two"}));
    // Written past DataHandler, which therefore cannot know of the change. Only a read that asks
    // the keyring again gives "three"; a second use of the prefetched answer would give "two".
    ASSERT_TRUE(platform::CredentialStore(kService).write(login, QStringLiteral("three")));
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "three"})) << "the answer ahead is used once";
    store.saveLoginData(QString(), QString());
    store.prefetchLoginData(); // nothing remembered: nothing to ask for
    EXPECT_EQ(store.readLoginData(), std::nullopt);
}

// The login screen saves on its own thread while the main thread goes on.
TEST_F(LoginDataTest, SavedOnAnotherThreadReadOnTheMainThread)
{
    const QString login = storetest::uniqueAccount(QStringLiteral("thread"));
    // Set by the other thread after the save has returned and polled by this one, hence atomic.
    std::atomic<bool> saved{false};
    platform::startDetachedThread([&] {
        store.saveLoginData(login, QStringLiteral("from the login thread"));
        saved = true;
    });
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return saved.load(); }, 10000));
    EXPECT_EQ(store.readLoginData(), (QStringList{login, "from the login thread"}));
    store.saveLoginData(QString(), QString());
}

// No Secret Service at all: saving fails quietly and the password lands in no file, also not in
// the old version's file, whose password is taken out even though it has nowhere to go.
TEST(LoginDataWithoutSecretService, FailsQuietlyAndKeepsThePasswordOutOfFiles)
{
    storetest::inFreshProcess([] {
        // Set before the store is first used in this process. The path names a socket the test
        // never creates, so there is no bus to connect to.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + testsupport::scratchRoot() + "/no-bus").toUtf8());
        const QString dir = Settings::value(Settings::Key::TempDir);
        DataHandler& store = DataHandler::sharedInstance();
        const QString password = QStringLiteral("unstored-9c2e");

        store.saveLoginData(QStringLiteral("bob"), password);
        // The login is still written although its password could not be saved, so the read below
        // finds a name without a password and gives nullopt.
        EXPECT_EQ(loginFile(dir + "/tamodata.txt"), (Dictionary{{"userid", "bob"}}));
        EXPECT_EQ(store.readLoginData(), std::nullopt);

        const QString oldPassword = QStringLiteral("old-unstored-5a1b");
        putOldLoginFile(dir + "/tamodata.txt", QStringLiteral("bob"), oldPassword);
        EXPECT_EQ(store.readLoginData(), std::nullopt);
        EXPECT_EQ(loginFile(dir + "/tamodata.txt"), (Dictionary{{"userid", "bob"}}));

        // Callers get no error from a failed save; the log line is its only trace checked here.
        const QByteArray log = storetest::readAll(platform::Log::filePath());
        EXPECT_TRUE(log.contains("credential store: saving failed")) << log.constData();
        for (const QString& secret : {password, oldPassword})
            EXPECT_EQ(storetest::filesContaining(testsupport::scratchRoot(), secret), QStringList());
    });
}

} // namespace
