/*
 * Runs the credential store against a secret service, from several threads at once, and against
 * buses that are absent or silent. Where a service is present, entries are written, read back and
 * removed again, under account names made for each test. The failure cases point the session bus
 * address elsewhere before a store is made, and then check both the returned values and the log. A
 * failed read looks the same to the caller as an entry that does not exist; only the log tells
 * them apart.
 */
#include "platform/base/CredentialStore.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StoreTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <vector>

using platform::CredentialStore;

namespace {

const QString kService = QStringLiteral("LumikoTest");

TEST(CredentialStore, EntryIsInTheSecretServiceUntilRemoved)
{
    LUMIKO_REQUIRE_PRIVATE_KEYRING();
    const CredentialStore store(kService);
    const QString account = storetest::uniqueAccount(QStringLiteral("Вася"));
    // Cyrillic, markup characters and quotes have to come back unchanged.
    const QString secret = QStringLiteral("пароль & <secret> \"1\"");

    ASSERT_TRUE(store.write(account, secret));
    EXPECT_EQ(store.read(account), secret);
    // Looked up without going through the store, so a store that merely remembered the value
    // itself would fail here.
    EXPECT_EQ(storetest::lookUpSecret(kService, account), secret);

    // A second write under the same account replaces the first secret.
    ASSERT_TRUE(store.write(account, QStringLiteral("second")));
    EXPECT_EQ(store.read(account), QStringLiteral("second"));

    EXPECT_TRUE(store.remove(account));
    EXPECT_EQ(store.read(account), std::nullopt);
    EXPECT_EQ(storetest::lookUpSecret(kService, account), std::nullopt);
    EXPECT_TRUE(store.remove(account)) << "removing what is not there leaves the store as wanted";
}

TEST(CredentialStore, EntriesAreKeptApartByAccountAndService)
{
    LUMIKO_REQUIRE_PRIVATE_KEYRING();
    const CredentialStore store(kService);
    const CredentialStore other(kService + QStringLiteral("Other"));
    const QString a = storetest::uniqueAccount(QStringLiteral("a"));
    const QString b = storetest::uniqueAccount(QStringLiteral("b"));

    // Both are written before either is read, so an entry that overwrote the other would show.
    ASSERT_TRUE(store.write(a, QStringLiteral("pa")));
    ASSERT_TRUE(store.write(b, QStringLiteral("pb")));
    EXPECT_EQ(store.read(a), QStringLiteral("pa"));
    EXPECT_EQ(store.read(b), QStringLiteral("pb"));
    // The same account name under another service finds nothing.
    EXPECT_EQ(other.read(a), std::nullopt);
    store.remove(a);
    store.remove(b);
}

// The login thread saves while the main thread is busy elsewhere, and the main thread reads while
// its loop is not running: neither may depend on the other's loop.
TEST(CredentialStore, AnswersOnAnyThreadWhileTheMainLoopIsBlocked)
{
    LUMIKO_REQUIRE_PRIVATE_KEYRING();
    const CredentialStore store(kService);
    constexpr int kThreads = 4;
    std::vector<QString> accounts;
    // All start from the same text, so the threads stay out of each other's way only because each
    // call gives a different name.
    for (int i = 0; i < kThreads; ++i)
        accounts.push_back(storetest::uniqueAccount(QStringLiteral("thread")));

    // One slot per thread, sized beforehand, so no lock is needed. A failed write leaves its slot
    // empty, and the comparison below then fails.
    std::vector<std::optional<QString>> readBack(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            if (store.write(accounts[i], QStringLiteral("secret %1").arg(i)))
                readBack[i] = store.read(accounts[i]);
        });
    for (auto& t : threads)
        t.join(); // the main loop does not run meanwhile

    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(readBack[i], QStringLiteral("secret %1").arg(i));
        // Read again on the main thread, whose loop is still not running.
        EXPECT_EQ(store.read(accounts[i]), QStringLiteral("secret %1").arg(i));
        store.remove(accounts[i]);
    }
}

TEST(CredentialStore, WithoutASecretServiceFailsQuietlyAndNothingGoesToAFile)
{
    storetest::inFreshProcess([] {
        const QString nowhere = testsupport::scratchRoot() + QStringLiteral("/no-bus");
        // Set before the store is made, because the bus address is taken from the environment when
        // a connection is opened.
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere).toUtf8());
        const CredentialStore store(kService);
        // Distinctive enough that finding it in a file can only mean the secret was written there.
        const QString secret = QStringLiteral("never-on-disk-7d1f");

        EXPECT_FALSE(store.write(QStringLiteral("someone"), secret));
        EXPECT_EQ(store.read(QStringLiteral("someone")), std::nullopt);
        // Removal fails here, though removing a missing entry succeeds when the service answers:
        // without a service nobody can say that the entry is gone.
        EXPECT_FALSE(store.remove(QStringLiteral("someone")));

        const QByteArray log = storetest::readAll(platform::Log::filePath());
        EXPECT_TRUE(log.contains("credential store: saving failed")) << log.constData();
        EXPECT_TRUE(log.contains("credential store: reading failed")) << log.constData();
        EXPECT_EQ(storetest::filesContaining(testsupport::scratchRoot(), secret), QStringList());
    });
}

// A bus that takes the connection and never answers: the caller gets its answer at the time-out.
TEST(CredentialStore, ASilentServiceTimesOutAsNothingStored)
{
    storetest::inFreshProcess([] {
        const QByteArray socketPath = QFile::encodeName(testsupport::scratchRoot() + "/silent-bus");
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, which leaves room for the closing zero. The copy below does not write
        // one; it comes from the address having been zeroed.
        ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Nothing ever accepts: the system completes the connection and keeps it in the queue, so
        // the client connects and then waits for a reply in vain.
        ASSERT_EQ(::listen(listener, 8), 0);
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socketPath);

        // The time-out in milliseconds, which the log message checked below repeats; change the
        // two together.
        const CredentialStore store(kService, 300);
        EXPECT_EQ(store.read(QStringLiteral("someone")), std::nullopt);
        EXPECT_FALSE(store.write(QStringLiteral("someone"), QStringLiteral("x")));
        const QByteArray log = storetest::readAll(platform::Log::filePath());
        EXPECT_TRUE(log.contains("no answer within 300 ms")) << log.constData();
    });
}

} // namespace
