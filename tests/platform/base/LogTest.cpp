// The log file: who may read it and how far it grows.
#include "platform/base/Log.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Log;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEchoToStandardError(false); }

    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the log has left the temporary
        // directory by the time dir removes it.
        Log::setFilePath(QString());
        Log::setEchoToStandardError(true);
    }

    QString at(const QString& name) const { return dir.path() + '/' + name; }

    // A missing file reads as empty and would pass a check for a small size, so the tests check
    // the expected text as well.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The six permission bits of group and others. Masking a file of mode 0644 with them leaves the
// two read bits, while mode 0600 leaves nothing, which is what the tests ask for.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST_F(LogFileTest, OnlyTheOwnerMayReadItWhetherNewOrLeftOpenByAnOlderVersion)
{
    Log::setFilePath(at("new.log"));
    Log::line("first");
    EXPECT_TRUE(contents(at("new.log")).endsWith(" first\n"));
    EXPECT_EQ(QFile::permissions(at("new.log")) & kOthers, QFileDevice::Permissions());

    QFile old(at("old.log"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before\n");
    old.close();
    // Opens the existing file to group and others, so the check below can pass only if the log
    // narrows the permissions of a file it did not create.
    ASSERT_TRUE(old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    Log::setFilePath(at("old.log"));
    Log::line("after");
    EXPECT_TRUE(contents(at("old.log")).startsWith("before\n"));
    EXPECT_EQ(QFile::permissions(at("old.log")) & kOthers, QFileDevice::Permissions());
}

TEST_F(LogFileTest, AFileGrownLargeIsKeptAsTheOneOldCopyAndAFreshOneStarts)
{
    const QByteArray large(5 * 1024 * 1024, 'x');
    // Both names are taken beforehand: the large file has to replace an old copy that already
    // exists, and the "older still" text is lost.
    for (const char* name : {"lumiko.log", "lumiko.log.1"}) {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QByteArray makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        file.write(name == QByteArray("lumiko.log") ? large : QByteArray("older still\n"));
    }
    Log::setFilePath(at("lumiko.log"));
    Log::line("fresh");
    EXPECT_TRUE(contents(at("lumiko.log")).endsWith(" fresh\n"));
    EXPECT_LT(contents(at("lumiko.log")).size(), 100);
    EXPECT_EQ(contents(at("lumiko.log.1")), large);

    // A small file is written on.
    Log::setFilePath(at("lumiko.log"));
    Log::line("again");
    // The earlier line is still there and the old copy is unchanged, so setting the same path
    // again neither emptied nor rotated the small file.
    EXPECT_TRUE(contents(at("lumiko.log")).contains(" fresh\n"));
    EXPECT_EQ(contents(at("lumiko.log.1")), large);
}

// A long run rotates too: the line that takes the file past the limit is the old copy's last, the
// next one starts the fresh file.
TEST_F(LogFileTest, AFileThatGrowsPastTheLimitWhileRunningIsRotated)
{
    Log::setFilePath(at("lumiko.log"));
    const QString chunk(Log::kPageLength, 'y');
    int lines = 0;
    // QFile gives size 0 for a file that doesn't exist, so the loop runs until the old copy
    // appears. The bound of 200 lines ends it if that never happens.
    while (QFile(at("lumiko.log.1")).size() == 0 && lines < 200) {
        Log::line(QStringLiteral("%1 ").arg(lines) + chunk);
        ++lines;
    }
    ASSERT_LT(lines, 200) << "never rotated";
    EXPECT_GT(contents(at("lumiko.log.1")).size(), Log::kMaxFileSize);
    // The counter has already moved past the last line written: if the loop ends with lines at 60,
    // the old copy must hold " 59 y".
    EXPECT_TRUE(contents(at("lumiko.log.1")).contains(QStringLiteral(" %1 y").arg(lines - 1).toUtf8()));
    Log::line("next");
    EXPECT_TRUE(contents(at("lumiko.log")).endsWith(" next\n"));
    EXPECT_LT(contents(at("lumiko.log")).size(), 100);
}

TEST(Log, CappedKeepsTheFirstCharactersAndCountsTheRest)
{
    const QString page = QString(Log::kPageLength, 'a') + QStringLiteral("bcd");
    EXPECT_EQ(Log::capped(page), QString(Log::kPageLength, 'a') + QStringLiteral("\n… (3 more characters)"));
    // A text of exactly kPageLength characters is at the limit, not past it, and comes back whole
    // without the note.
    EXPECT_EQ(Log::capped(page.left(Log::kPageLength)), page.left(Log::kPageLength));
}

} // namespace
