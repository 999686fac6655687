/*
 * Checks the small files DataHandler keeps in its temporary directory: a write replaces its file
 * with a property list of one key, and the two settings are read back from theirs. "FALSE" stands
 * for a setting whose file is missing, damaged or without a text under the key. The fixture gives
 * each test a new directory through Settings while DataHandler stays the same object, so the tests
 * count on it following that setting. Writes may end in the background, so parsedByLibplist waits
 * for them before it reads. The cleaning at start happens on the store's first use, which is why
 * its test runs in a fresh process.
 */
#include "core/model/DataHandler.h"

#include "platform/base/PropertyList.h"
#include "platform/base/Settings.h"
#include "platform/base/StoreTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/file.h>

using platform::Settings;

namespace {

using Dictionary = QMap<QString, QString>;
using storetest::plistXmlOf;

// The friends page copy is written in the background.
std::optional<Dictionary> parsedByLibplist(const QString& path)
{
    // Has to come before the read, which could otherwise find the content of the write before,
    // such as "old".
    platform::PropertyList::finishBackgroundWrites();
    return storetest::parsedByLibplist(storetest::readAll(path));
}

// Every test gets an empty temporary directory of its own.
class DataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        Settings::override(Settings::Key::TempDir, dir());
    }

    // SetUp does not create this folder. A test starts without it, and either put or the store's
    // own write makes it.
    QString dir() const { return scratch.path() + QStringLiteral("/store"); }
    QString file(const QString& name) const { return dir() + '/' + name; }

    void put(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(dir());
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    DataHandler& store = DataHandler::sharedInstance();
    QTemporaryDir scratch;
};

// One write operation with the file and the key it must end up in. The std::function holds a
// member pointer and takes the store as its first argument.
struct WriteCase {
    const char* operation;
    std::function<void(DataHandler&, const QString&)> write;
    QString file;
    QString key;
};

// Two tests go through this table, the one on replaced files and the one on the unsafe directory,
// so a row added here is covered by both.
const WriteCase writeCases[] = {
    {"saveKeepAliveTimer", &DataHandler::saveKeepAliveTimer, "keepalive.txt", "KEEPALIVE"},
    {"saveAutoLoginState", &DataHandler::saveAutoLoginState, "autologin.txt", "AUTOLOGIN"},
    {"writeFriendsData", &DataHandler::writeFriendsData, "friends.txt", "htmlfriends"},
    {"writeNewMessagesuData", &DataHandler::writeNewMessagesuData, "newmsgs.txt", "htmlmessages"},
    {"writeFriendProfile", &DataHandler::writeFriendProfile, "friendprofile.txt", "htmlfriendprofile"},
};

TEST_F(DataHandlerTest, EachWriteReplacesItsFileWithAOneKeyDictionary)
{
    // The empty text must be stored as a value, not left out. The page already contains &amp;,
    // which has to come back as &amp; and not as &, so the writer must escape it once more;
    // quotes, Cyrillic, a line break and a tab are kept too.
    const QString values[] = {
        "5",
        "",
        "TRUE",
        "<html><a href=\"/dk?st.cmd=userFriends&amp;p=2\">Друзья & \"гости\"</a>\n\t</html>",
    };
    for (const auto& c : writeCases) {
        SCOPED_TRACE(c.operation);
        // What an earlier write left, with a key of another version beside it.
        put(c.file, plistXmlOf({{c.key, "old"}, {"leftover", "x"}}));
        for (const QString& value : values) {
            c.write(store, value);
            // Compares the whole dictionary, so "leftover" has to be gone after the first write:
            // files are replaced, not merged.
            EXPECT_EQ(parsedByLibplist(file(c.file)), (Dictionary{{c.key, value}}));
        }
        // libplist knows binary lists as well, so parsing alone does not settle that the file is
        // XML.
        EXPECT_TRUE(storetest::readAll(file(c.file)).contains("<plist version=\"1.0\">"));
    }
}

TEST_F(DataHandlerTest, SettingsReadBackAsStoredAndAsFalseWhenNothingIsThere)
{
    struct Case {
        const char* what;
        std::function<void(DataHandler&, const QString&)> save;
        std::function<QString(DataHandler&)> read;
    };
    const Case cases[] = {
        {"keep-alive", &DataHandler::saveKeepAliveTimer, &DataHandler::readKeepAliveTimer},
        {"auto-login", &DataHandler::saveAutoLoginState, &DataHandler::readAutoLoginState},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir()).removeRecursively();
        EXPECT_EQ(c.read(store), "FALSE");
        for (const QString value : {"TRUE", "100", "", "no check on values"}) {
            c.save(store, value);
            // A stored "" reads as "", not as "FALSE": the default is for a missing value, not for
            // an empty one.
            EXPECT_EQ(c.read(store), value);
        }
        ASSERT_TRUE(QDir(dir()).removeRecursively()); // the platform emptied the folder
        // The last value saved was "no check on values"; a store that answered from memory would
        // still give it here. The save that follows has to make the folder again.
        EXPECT_EQ(c.read(store), "FALSE");
        c.save(store, "TRUE");
        EXPECT_EQ(c.read(store), "TRUE");
    }
}

TEST_F(DataHandlerTest, AFileThatIsNotOursReadsAsItsNoFileValue)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Holds all three keys, so the same bytes can be put in place of each of the three files.
    const QByteArray valid = plistXmlOf({{"KEEPALIVE", "5"}, {"AUTOLOGIN", "TRUE"}, {"userid", "bob"}});
    // The truncated case cuts 9 characters after the start of "<string>5", that is right behind
    // the 5: the value is there but its tag is never closed. In the last case the keys are present
    // with a number or a boolean, which must not be turned into "5" or "TRUE".
    const Case cases[] = {
        {"empty", ""},
        {"truncated", valid.left(valid.indexOf("<string>5") + 9)},
        {"not a property list", "KEEPALIVE=5 AUTOLOGIN=TRUE userid=bob"},
        {"a dictionary without the key", plistXmlOf({{"other", "5"}})},
        {"the key with a number", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>KEEPALIVE</key>"
                                  "<integer>5</integer><key>AUTOLOGIN</key><true/><key>userid</key>"
                                  "<integer>7</integer></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"keepalive.txt", "autologin.txt", "tamodata.txt"})
            put(name, c.bytes);
        EXPECT_EQ(store.readKeepAliveTimer(), "FALSE");
        EXPECT_EQ(store.readAutoLoginState(), "FALSE");
        EXPECT_EQ(store.readLoginData(), std::nullopt);
    }
}

TEST_F(DataHandlerTest, AnEmptyDirectoryHoldsNoLoginData)
{
    EXPECT_EQ(store.readKeepAliveTimer(), "FALSE");
    EXPECT_EQ(store.readAutoLoginState(), "FALSE");
    EXPECT_EQ(store.readLoginData(), std::nullopt);
}

// What writes killed mid-way left beside the store's files goes when the store starts; a write
// under way (its temporary locked) and names that are not the store's stay. The start is a new
// process's first use of the store.
TEST(DataHandlerStart, RemovesTheTemporariesThatKilledWritesLeft)
{
    storetest::inFreshProcess([] {
        QTemporaryDir scratch(testsupport::scratchRoot() + QStringLiteral("/start-XXXXXX"));
        ASSERT_TRUE(scratch.isValid());
        const QStringList stale{"keepalive.txt.Ab12Cd", "friends.txt.x9Y8z7", "tamodata.txt.QQQQQQ"};
        // The first looks like a stale temporary and is saved by its lock alone, the second is a
        // store file without a suffix, and the third has the suffix but not a name of the store's.
        const QStringList kept{"autologin.txt.held00", "friends.txt", "notes.txt.Ab12Cd"};
        for (const QString& name : stale + kept) {
            QFile f(scratch.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // Must stay open until the check at the end, since closing it drops the lock. An flock
        // belongs to the open file, so it also holds against another open in the same process.
        QFile held(scratch.filePath("autologin.txt.held00"));
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

        // Has to precede the first sharedInstance(), whose start cleans the directory set at that
        // moment.
        Settings::override(Settings::Key::TempDir, scratch.path());
        DataHandler::sharedInstance();
        QStringList expected = kept;
        // entryList gives the names sorted, so the expected ones have to be sorted too.
        expected.sort();
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), expected);
    });
}

// A directory that is not safe to use is not used at all: nothing is written through it.
TEST_F(DataHandlerTest, AnUnsafeDirectoryIsNotUsed)
{
    const QString target = scratch.path() + QStringLiteral("/elsewhere");
    QDir().mkpath(target);
    QFile::link(target, dir());
    put("keepalive.txt", plistXmlOf({{"KEEPALIVE", "5"}})); // lands in the link's target

    // A valid "5" can be reached through the link, so "FALSE" shows that the store refused the
    // directory and not that it found nothing.
    EXPECT_EQ(store.readKeepAliveTimer(), "FALSE");
    for (const auto& c : writeCases)
        c.write(store, "x");
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"keepalive.txt"});
}

} // namespace
