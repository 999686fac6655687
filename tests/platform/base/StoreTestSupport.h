#pragma once

// Helpers of the store's tests (platform services and the app's local store).

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unistd.h>

namespace storetest {

// Credential tests need the private Secret Service of scripts/with-keyring; outside it they would
// write into the user's own keyring, so they do not run there.
inline bool inPrivateKeyring()
{
    return qEnvironmentVariable("LUMIKO_IN_KEYRING") == QLatin1String("1");
}

#define LUMIKO_REQUIRE_PRIVATE_KEYRING()                                                                     \
    do {                                                                                                     \
        if (!storetest::inPrivateKeyring())                                                                  \
            GTEST_SKIP() << "needs a private Secret Service: run under scripts/with-keyring";                \
    } while (0)

// An account name no other test process uses: tests of one keyring run in parallel.
inline QString uniqueAccount(const QString& prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2-%3").arg(prefix).arg(getpid()).arg(++counter);
}

// The entry as the Secret Service itself holds it, looked up with secret-tool rather than with the
// code under test; absent when there is none.
inline std::optional<QString> lookUpSecret(const QString& service, const QString& account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"), service,
                                               QStringLiteral("user"), account});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Every file under dir (recursively) that holds needle, as UTF-8 or as UTF-16.
inline QStringList filesContaining(const QString& dir, const QString& needle)
{
    QStringList found;
    const QByteArray utf8 = needle.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char*>(needle.utf16()), needle.size() * 2);
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            found << file.fileName();
    }
    return found;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs body in a fresh process (this test binary started again for this test alone), so that it
// meets process-wide state as a new process does: shared instances not made yet, no D-Bus
// connection open. Failures inside are reported as usual and fail the test.
inline void inFreshProcess(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The child reports nothing itself: its failures go to standard error, which the
            // parent shows when the child fails.
            ::testing::TestPartResultArray results;
            {
                const ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                body();
            }
            int failures = 0;
            for (int i = 0; i < results.size(); ++i) {
                const auto& result = results.GetTestPartResult(i);
                if (!result.failed())
                    continue;
                ++failures;
                std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                             result.line_number(), result.message());
            }
            std::fflush(nullptr);
            std::_Exit(failures ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace storetest
