/*
 * Exercises the reading and writing of text dictionaries as XML property lists, on real files in a
 * temporary folder that each test gets afresh. Content goes in either through the code under test
 * or as raw bytes past it, and comes back through its own read and, for several checks, through
 * libplist as an independent witness. Later tests bring in a forked writer that is killed, a held
 * lock and a second thread, to show that a reader meets one whole version or another. Folder
 * listings serve throughout as the check that no temporary file stays behind.
 */
#include "platform/base/PropertyList.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using platform::PropertyList;

namespace {

// Wraps a root element in the usual declaration, doctype and plist tags. The body goes in as it
// is, so a test can pass one that is cut short or of the wrong type.
QByteArray xmlOf(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n") +
           body + "\n</plist>\n";
}

class PropertyListTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.path() + '/' + name; }

    // Writes the bytes without going through PropertyList, so a test can set up content and sizes
    // that its write would not produce. The bytes are on disk once the helper returns, since the
    // QFile closes as it leaves scope. A failed open ends this helper alone: the test itself runs
    // on with the failure recorded.
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

TEST_F(PropertyListTest, WritesAnXmlPropertyListThatLibplistReadsBack)
{
    // Each case is text that careless writing would change. Markup and "]]>" need escaping, and an
    // XML parser by the standard turns a bare CR LF into LF, so the carriage return in "spaces"
    // must be written in a form that survives parsing.
    const PropertyList::Dictionary cases[] = {
        {},
        {{"KEEPALIVE", "5"}},
        {{"empty", ""}},
        {{"userid", "Вася Пупкин"}, {"other", "ёЁ 😀"}},
        {{"htmlfriends", "<a href=\"/dk?st.cmd=userFriends&amp;p=2\">'друзья' & more</a> ]]> <![CDATA[x]]>"}},
        {{"spaces", "  leading and trailing\t\n\r\nlines  "}},
        {{"controls", QString::fromUtf8("\x01\x02 \x1b[0m \x1f\x7f end")}},
    };
    for (const auto& dictionary : cases) {
        SCOPED_TRACE(dictionary.keys().join(',').toStdString());
        ASSERT_TRUE(PropertyList::write(at("file.txt"), dictionary));
        const QByteArray xml = storetest::readAll(at("file.txt"));
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"")) << xml.constData();
        EXPECT_TRUE(xml.contains("<plist version=\"1.0\">")) << xml.constData();
        // Two readers are asked because a mistake made alike in write and read would cancel out in
        // the second check; libplist would still show it.
        EXPECT_EQ(storetest::parsedByLibplist(xml), dictionary);
        EXPECT_EQ(PropertyList::read(at("file.txt")), dictionary);
    }
}

TEST_F(PropertyListTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(PropertyList::write(at("file.txt"), {{"a", "1"}, {"b", "2"}}));
    ASSERT_TRUE(PropertyList::write(at("file.txt"), {{"c", "3"}}));
    EXPECT_EQ(storetest::parsedByLibplist(storetest::readAll(at("file.txt"))),
              (PropertyList::Dictionary{{"c", "3"}}));
    // Hidden files are listed too, so a temporary whose name starts with a dot would also fail
    // this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
}

// The writer thread keeps the order of the caller's writes of one file: the next read or write
// waits for a background write, and of writes not yet begun the last one is the one written.
TEST_F(PropertyListTest, ABackgroundWriteIsSeenByTheNextReadAndTheLaterWriteWins)
{
    // The writer thread may skip writes it has not begun, but not the last one: of 0 to 49, the
    // read must give 49.
    for (int i = 0; i < 50; ++i)
        PropertyList::writeInBackground(at("page.txt"), {{"page", QString::number(i)}});
    EXPECT_EQ(PropertyList::read(at("page.txt")), (PropertyList::Dictionary{{"page", "49"}}));

    PropertyList::writeInBackground(at("page.txt"), {{"page", "background"}});
    ASSERT_TRUE(PropertyList::write(at("page.txt"), {{"page", "now"}}));
    // Without this a background write that came late could still be pending at the read below, and
    // its "background" would go unnoticed.
    PropertyList::finishBackgroundWrites();
    EXPECT_EQ(PropertyList::read(at("page.txt")), (PropertyList::Dictionary{{"page", "now"}}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.txt"});
}

TEST_F(PropertyListTest, AFailedWriteSaysSo)
{
    // The parent folder is missing and write does not make it: the caller gets false.
    EXPECT_FALSE(PropertyList::write(at("missing-folder/file.txt"), {{"a", "1"}}));
}

// Looks at the name itself with lstat. With stat, a link still in place would report its target's
// mode and pass for a regular file.
mode_t modeOf(const QString& path)
{
    // Zeroed, so that when lstat fails the mode is 0, which is neither 0600 nor a regular file,
    // and the check fails.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode;
}

TEST_F(PropertyListTest, FilesAreTheOwnersAloneAndALinkIsReplacedNotWrittenThrough)
{
    // Under this mask a file created with 0666 comes out as 0644, so a result of 0600 has to come
    // from write itself. The mask belongs to the whole process and is put back after the loop.
    const mode_t umaskBefore = ::umask(022);
    put("open.txt", "old");
    ::chmod(QFile::encodeName(at("open.txt")).constData(), 0644);
    // One name is new and the other exists with 0644: the replacement must not take over the old
    // file's permissions.
    for (const char* name : {"new.txt", "open.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(PropertyList::write(at(name), {{"a", "1"}}));
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
        EXPECT_EQ(modeOf(at(name)) & 07777, mode_t(0600));
    }
    ::umask(umaskBefore);

    // A link in the folder, to a file of someone else's choosing.
    put("target.txt", storetest::plistXmlOf({{"a", "theirs"}}));
    // The target is a valid property list, so the read below can come back absent only because of
    // the link.
    ASSERT_TRUE(QFile::link(at("target.txt"), at("link.txt")));
    EXPECT_EQ(PropertyList::read(at("link.txt")), std::nullopt) << "a read does not follow it";
    ASSERT_TRUE(PropertyList::write(at("link.txt"), {{"a", "ours"}}));
    EXPECT_TRUE(S_ISREG(modeOf(at("link.txt"))));
    EXPECT_EQ(PropertyList::read(at("link.txt")), (PropertyList::Dictionary{{"a", "ours"}}));
    // Had write opened the link and written through it, the target would now hold "ours".
    EXPECT_EQ(storetest::parsedByLibplist(storetest::readAll(at("target.txt"))),
              (PropertyList::Dictionary{{"a", "theirs"}}));
}

// What the file cannot hold whole is not written: the file keeps what it had, and the log says why.
TEST_F(PropertyListTest, WhatTheFileCannotHoldWholeIsRefusedWithALogLine)
{
    const PropertyList::Dictionary kept{{"page", "kept"}};
    ASSERT_TRUE(PropertyList::write(at("file.txt"), kept));
    struct Case {
        const char* what;
        PropertyList::Dictionary dictionary;
        const char* logged;
    };
    // The limit applies to the encoded size: 14 Mi ampersands at five bytes each make 70 MiB,
    // although the text itself has only 14 Mi characters.
    const Case cases[] = {
        {"a NUL in a value",
         {{"page", QStringLiteral("before") + QChar(0) + QStringLiteral("after")}},
         "a text holds a NUL character"},
        {"a NUL in a key",
         {{QStringLiteral("pa") + QChar(0) + QStringLiteral("ge"), "x"}},
         "a text holds a NUL character"},
        // Each "&" is written as "&amp;": past the 64 MiB that a read takes.
        {"more than a read takes", {{"page", QString(14 * 1024 * 1024, u'&')}}, "more than a read takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(PropertyList::write(at("file.txt"), c.dictionary));
        EXPECT_EQ(PropertyList::read(at("file.txt")), kept);
        EXPECT_TRUE(storetest::readAll(platform::Log::filePath())
                        .contains(QByteArray("property list file.txt not written: ") + c.logged));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
}

// The temporaries beside a file: names of the form "NAME.XXXXXX".
QStringList temporariesOf(const QString& dir, const QString& name)
{
    QStringList found;
    // The 7 is the dot and six characters after it: for "file.txt", of 8 characters, a match such
    // as "file.txt.Ab12Cd" has 15.
    for (const QString& entry : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        if (entry.size() == name.size() + 7 && entry.startsWith(name + '.'))
            found << entry;
    return found;
}

// Gives -1 when the file has gone, as happens when a temporary is renamed into place between the
// listing and this call. That is below any size waited for, so such a file does not count.
qint64 sizeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : -1;
}

// A writer killed at any point of a write leaves the file whole, old or new; what it leaves
// beside it goes when the temporaries are cleared, and only then.
TEST_F(PropertyListTest, AWriterKilledMidWayNeverLeavesATornFile)
{
    // Both come to about 2 MiB on disk, since U+0416 takes two bytes in UTF-8 and "a" takes one.
    // The size measured below therefore serves as the measure for writes of either.
    const PropertyList::Dictionary a{{"page", QString(2 * 1024 * 1024, u'a')}};
    const PropertyList::Dictionary b{{"page", QString(1024 * 1024, QChar(0x0416))}};
    ASSERT_TRUE(PropertyList::write(at("file.txt"), a));
    const qint64 whole = sizeOf(at("file.txt"));
    constexpr int kills = 20;
    int left = 0;
    for (int i = 0; i < kills; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Has no end but the kill, so the child never gets back into the test or to the
            // fixture's destructor, which would delete the folder under the parent.
            for (int n = 0;; ++n)
                PropertyList::write(at("file.txt"), n % 2 ? a : b);
        }
        // Each kill lands further into a write: once its temporary holds a fifth, two fifths...
        const qint64 reached = whole * (i % 5) / 5;
        // In rounds where i % 5 is 0 the size to reach is 0, and a temporary that merely exists is
        // enough.
        const bool writing = platform::RunLoop::runUntil(
            [&] {
                for (const QString& t : temporariesOf(dir.path(), "file.txt"))
                    if (sizeOf(dir.path() + '/' + t) >= reached)
                        return true;
                return false;
            },
            10000);
        ::kill(child, SIGKILL);
        // Once the child is reaped nothing writes here any more, so the read and the count below
        // see a settled folder. The check of "writing" comes after this, so that a failure leaves
        // no child running.
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        ASSERT_TRUE(writing) << "kill " << i;
        const auto read = PropertyList::read(at("file.txt"));
        EXPECT_TRUE(read == a || read == b) << "kill " << i;
        // Set anew rather than added up, because what killed writers leave stays in the folder:
        // the last round's count takes in the earlier ones.
        left = int(temporariesOf(dir.path(), "file.txt").size());
    }
    EXPECT_GT(left, 0) << "the kills met writes under way";

    PropertyList::removeStaleTemporaries(at("file.txt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
    const auto read = PropertyList::read(at("file.txt"));
    EXPECT_TRUE(read == a || read == b);
}

// A write under way holds its temporary: the clearing leaves it, and the names of others alone.
TEST_F(PropertyListTest, ClearingTemporariesLeavesAWriteUnderWayAndOtherNames)
{
    // Only the first name is to go. "held00" has the right form but will be locked, "toolong" has
    // seven characters, "ab-12c" has a hyphen, and the last two are another file's temporary and
    // the file itself.
    for (const char* name : {"file.txt.Ab12Cd", "file.txt.held00", "file.txt.toolong", "file.txt.ab-12c",
                             "other.txt.Ab12Cd", "file.txt"})
        put(name, "x");
    QFile held(at("file.txt.held00"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // A flock belongs to the open file, not to the process, so this one stands in the way of a
    // second open even from the same process. It lasts while "held" stays open, which must be
    // until the clearing is done.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    PropertyList::removeStaleTemporaries(at("file.txt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"file.txt", "file.txt.ab-12c", "file.txt.held00", "file.txt.toolong",
                           "other.txt.Ab12Cd"}));
}

TEST_F(PropertyListTest, WhatIsNotADictionaryPropertyListReadsAsAbsent)
{
    const QByteArray valid = xmlOf("<dict>\n\t<key>KEEPALIVE</key>\n\t<string>5</string>\n</dict>");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The binary case gives its length because the bytes start with a NUL, at which a plain C
    // string would end and leave the case empty.
    const Case cases[] = {
        {"empty", ""},
        {"plain text", "KEEPALIVE=5\n"},
        {"an HTML page", "<html><body><p>KEEPALIVE</p></body></html>"},
        {"JSON", "{\"KEEPALIVE\": \"5\"}"},
        {"binary noise", QByteArray("\x00\xff\x13\x37<plist>\x00", 13)},
        {"an array at the root", xmlOf("<array><string>5</string></array>")},
        {"a string at the root", xmlOf("<string>5</string>")},
        {"an unclosed dictionary", xmlOf("<dict><key>KEEPALIVE</key><string>5</string>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put("file.txt", c.bytes);
        EXPECT_EQ(PropertyList::read(at("file.txt")), std::nullopt);
    }
    EXPECT_EQ(PropertyList::read(at("no-such-file.txt")), std::nullopt);

    // Cut anywhere before the dictionary closes, the file is not a property list any more.
    const qsizetype end = valid.indexOf("</dict>");
    // Covers the empty file and each cut through the header, a tag or a value. A cut right at the
    // end of a complete key and string pair must be refused too, not read as a shorter dictionary.
    for (qsizetype length = 0; length < end; ++length) {
        SCOPED_TRACE(length);
        put("file.txt", valid.left(length));
        EXPECT_EQ(PropertyList::read(at("file.txt")), std::nullopt);
    }
}

TEST_F(PropertyListTest, WhatIsNotAFileOfOurSizeIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe")).constData(), 0600), 0); // no writer: an open would block
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(at("pipe"), at("link-to-pipe")));
    for (const char* name : {"pipe", "folder", "link-to-pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PropertyList::read(at(name)), std::nullopt);
    }

    // A dictionary padded with blanks to 64 MiB still reads; one byte more and it is refused.
    QByteArray padded = xmlOf("<dict><key>KEEPALIVE</key><string>5</string></dict>");
    // Blanks after the closing tag are valid XML, so the size alone decides between the two reads:
    // 67,108,864 bytes pass and 67,108,865 do not.
    padded.append(64 * 1024 * 1024 - padded.size(), ' ');
    put("large.plist", padded);
    EXPECT_EQ(PropertyList::read(at("large.plist")), PropertyList::Dictionary({{"KEEPALIVE", "5"}}));
    padded.append(' ');
    put("large.plist", padded);
    EXPECT_EQ(PropertyList::read(at("large.plist")), std::nullopt);
}

TEST_F(PropertyListTest, ValuesThatAreNotTextAreLeftOut)
{
    // The nested dictionary is dropped whole, its inner "x" not lifted to the top, and the last
    // key has no value at all. None of these spoils the text value beside them.
    put("file.txt", xmlOf("<dict><key>n</key><integer>5</integer><key>t</key><true/>"
                          "<key>d</key><dict><key>x</key><string>y</string></dict>"
                          "<key>s</key><string>kept</string><key>no value</key></dict>"));
    EXPECT_EQ(PropertyList::read(at("file.txt")), (PropertyList::Dictionary{{"s", "kept"}}));
}

// Writes are atomic: a reader on another thread sees one whole file or the other, never a part.
TEST_F(PropertyListTest, AReaderNeverSeesAHalfWrittenFile)
{
    // Both values take 200,000 bytes in UTF-8, so a mixture of the two could have the right
    // length; comparing the whole content tells them apart.
    const PropertyList::Dictionary a{{"page", QString(200000, 'a')}};
    const PropertyList::Dictionary b{{"page", QString(100000, QChar(0x0416))}};
    ASSERT_TRUE(PropertyList::write(at("file.txt"), a));
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 100; ++i)
            PropertyList::write(at("file.txt"), i % 2 ? a : b);
        writing = false;
    });
    int reads = 0;
    int torn = 0;
    // The second condition guarantees one read even if the writer finishes before this thread
    // first looks.
    while (writing || reads == 0) {
        const auto read = PropertyList::read(at("file.txt"));
        // An absent result equals neither dictionary and counts as torn: the name must not vanish,
        // even for a moment, while one file replaces the other.
        torn += !(read == a || read == b);
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

} // namespace
