#pragma once

// Helpers of the store's tests (platform services and the app's local store).

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
// code under test (qtkeychain files an entry under "server" = service, "user" = account);
// absent when there is none. Started with posix_spawn: ThreadSanitizer cannot
// follow QProcess's way of starting a child.
inline std::optional<QString> lookUpSecret(const QString& service, const QString& account)
{
    const QByteArray args[] = {"secret-tool", "lookup", "server", service.toUtf8(), "user", account.toUtf8()};
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray printed;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    ::close(out[0]);
    int status = -1;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(printed);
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

// What libplist itself makes of a file's bytes (not the code under test): the root dictionary's
// values, a value that is not text shown as "<not text>"; absent when the root is no dictionary.
inline std::optional<QMap<QString, QString>> parsedByLibplist(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return std::nullopt;
    }
    QMap<QString, QString> result;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        if (!key)
            break;
        char* text = nullptr;
        plist_get_string_val(value, &text);
        result.insert(QString::fromUtf8(key), text ? QString::fromUtf8(text) : QStringLiteral("<not text>"));
        std::free(text);
        std::free(key);
    }
    std::free(it);
    plist_free(root);
    return result;
}

// A property list of text values as libplist writes it.
inline QByteArray plistXmlOf(const QMap<QString, QString>& dictionary)
{
    plist_t root = plist_new_dict();
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        plist_dict_set_item(root, it.key().toUtf8().constData(),
                            plist_new_string(it.value().toUtf8().constData()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const QByteArray bytes(xml, length);
    plist_to_xml_free(xml);
    plist_free(root);
    return bytes;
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
