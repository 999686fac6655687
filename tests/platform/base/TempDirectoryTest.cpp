/*
 * Checks which folder TempDirectory::path gives out, in what state, and when it gives none. The
 * tests steer it through a setting and two environment variables, call it, then look at the
 * folder's mode and, after a refusal, at the reason in the log. Those inputs belong to the whole
 * process, so the fixture puts them back after each test. The choice is made anew at each call,
 * which lets one test go through several situations in a row.
 */
#include "platform/base/TempDirectory.h"

#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/base/StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::Settings;
using platform::TempDirectory;

namespace {

class TempDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // below a folder that was not made.
        ASSERT_TRUE(scratch.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        savedTmp = qgetenv("TMPDIR");
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTmp);
        // The setting has no saved copy: it is set again from its environment variable. Left
        // alone, it would point later tests into a scratch folder that is already deleted.
        Settings::override(Settings::Key::TempDir, QString::fromUtf8(qgetenv("LUMIKO_TMPDIR")));
    }

    QString at(const QString& name) const { return scratch.path() + '/' + name; }

    // Judges a link itself, not its target, and keeps only the permission and special bits. A path
    // that cannot be examined gives 0, which no test expects.
    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    QTemporaryDir scratch;
    QByteArray savedRuntime;
    QByteArray savedTmp;
};

TEST_F(TempDirectoryTest, IsChosenFromTheSettingThenTheRuntimeFolderThenTheTemporaryFolder)
{
    struct Case {
        const char* what;
        QString setting;
        QString runtime;
        QString expected;
    };
    const QString uid = QString::number(getuid());
    // Neither level of "set/deeper" exists, so parents are made as well. "gone" is never made: a
    // runtime folder that is missing is passed over, not created. The last two cases end in the
    // same folder, so the fourth finds the one the third made. The result ends in a slash in all
    // four.
    const Case cases[] = {
        {"the setting wins", at("set/deeper"), at("run"), at("set/deeper/")},
        {"else the runtime folder", QString(), at("run"), at("run/lumiko/")},
        {"else the temporary folder", QString(), QString(), at("lumiko-" + uid + '/')},
        {"also when the runtime folder is gone", QString(), at("gone"), at("lumiko-" + uid + '/')},
    };
    QDir().mkpath(at("run"));
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::override(Settings::Key::TempDir, c.setting);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        const auto path = TempDirectory::path();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, c.expected);
        EXPECT_TRUE(QFileInfo(*path).isDir());
        EXPECT_EQ(modeOf(*path), mode_t(0700));
    }
}

TEST_F(TempDirectoryTest, ComesBackAfterThePlatformEmptiedIt)
{
    Settings::override(Settings::Key::TempDir, at("store"));
    const auto first = TempDirectory::path();
    ASSERT_TRUE(first.has_value());
    // This removes the folder itself, not only what is in it, so a path merely remembered from the
    // first call would now lead nowhere.
    ASSERT_TRUE(QDir(*first).removeRecursively());
    EXPECT_EQ(TempDirectory::path(), first);
    EXPECT_TRUE(QFileInfo(*first).isDir());
}

// A folder that was there before is the user's own choice: it keeps its mode, and one that
// others can write in (a shared folder) is not used.
TEST_F(TempDirectoryTest, AFolderThatWasThereKeepsItsModeAndOneOthersCanWriteInIsRefused)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool used;
    };
    // Write permission for the group or for others decides: 0770 & 0022 is 0020 and 0703 & 0022 is
    // 0002, both refused, while 0755 & 0022 is 0. The sticky bit of 01777 does not make up for it,
    // and letting others read is accepted.
    const Case cases[] = {
        {"shared", 01777, false},         {"open", 0777, false},    {"group-writable", 0770, false},
        {"others-writable", 0703, false}, {"readable", 0755, true}, {"own", 0700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = at(QString::fromLatin1(c.name));
        QDir().mkpath(dir);
        // Set explicitly because the mode of a newly made folder depends on the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), c.mode), 0);
        Settings::override(Settings::Key::TempDir, dir);
        EXPECT_EQ(TempDirectory::path(), c.used ? std::optional<QString>(dir + '/') : std::nullopt);
        EXPECT_EQ(modeOf(dir), c.mode);
        if (!c.used) {
            EXPECT_TRUE(
                storetest::readAll(platform::Log::filePath())
                    .contains(("temporary directory " + dir + " not used: open to other users").toUtf8()));
        }
    }
}

// A shared temporary folder lets anyone make the name first; such a directory is not used.
TEST_F(TempDirectoryTest, RefusesWhatItDoesNotOwnOrIsNotADirectory)
{
    // The target is open to everyone, so following the link would give a different reason for
    // refusal than the "not a directory" expected below.
    QDir().mkpath(at("target"));
    ::chmod(QFile::encodeName(at("target")).constData(), 0777);
    ASSERT_TRUE(QFile::link(at("target"), at("link")));
    QFile plain(at("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Running as root the test can hand a folder to someone else; otherwise "/" is someone else's.
    QString foreign = QStringLiteral("/");
    if (geteuid() == 0) {
        QDir().mkpath(at("foreign"));
        ASSERT_EQ(::chown(QFile::encodeName(at("foreign")).constData(), 65534, 65534), 0);
        foreign = at("foreign");
    }

    struct Case {
        const char* what;
        QString dir;
        const char* logged;
    };
    // An empty reason matches whatever follows the prefix, because the system's wording varies.
    // The log is not emptied between cases, but each line names its folder, so one case cannot
    // pass on another's line.
    const Case cases[] = {
        {"a symbolic link to a folder", at("link"), "not a directory"},
        {"a plain file", at("plain"), "not a directory"},
        {"another user's folder", foreign, "owned by another user"},
        {"below a plain file", at("plain/below"), ""}, // the system's own words
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::override(Settings::Key::TempDir, c.dir);
        EXPECT_EQ(TempDirectory::path(), std::nullopt);
        const QByteArray log = storetest::readAll(platform::Log::filePath());
        EXPECT_TRUE(log.contains(("temporary directory " + QDir::cleanPath(c.dir) + " not used: ").toUtf8() +
                                 c.logged))
            << log.constData();
    }
    EXPECT_EQ(modeOf(at("target")), mode_t(0777)) << "the link's target is left alone";
}

} // namespace
