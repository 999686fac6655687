#include "platform/base/PropertyList.h"

#include "platform/base/StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

using platform::PropertyList;

namespace {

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
    const PropertyList::Dictionary cases[] = {
        {},
        {{"KEEPALIVE", "5"}},
        {{"empty", ""}},
        {{"userid", "Вася Пупкин"}, {"other", "ёЁ 😀"}},
        {{"htmlfriends", "<a href=\"/dk?st.cmd=userFriends&amp;p=2\">'друзья' & more</a> ]]> <![CDATA[x]]>"}},
        {{"spaces", "  leading and trailing\t\n\r\nlines  "}},
    };
    for (const auto& dictionary : cases) {
        SCOPED_TRACE(dictionary.keys().join(',').toStdString());
        ASSERT_TRUE(PropertyList::write(at("file.txt"), dictionary));
        const QByteArray xml = storetest::readAll(at("file.txt"));
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"")) << xml.constData();
        EXPECT_TRUE(xml.contains("<plist version=\"1.0\">")) << xml.constData();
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"file.txt"});
}

TEST_F(PropertyListTest, AFailedWriteSaysSo)
{
    EXPECT_FALSE(PropertyList::write(at("missing-folder/file.txt"), {{"a", "1"}}));
}

TEST_F(PropertyListTest, WhatIsNotADictionaryPropertyListReadsAsAbsent)
{
    const QByteArray valid = xmlOf("<dict>\n\t<key>KEEPALIVE</key>\n\t<string>5</string>\n</dict>");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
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
    for (const char* name : {"pipe", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PropertyList::read(at(name)), std::nullopt);
    }

    // A dictionary padded with blanks to 64 MiB still reads; one byte more and it is refused.
    QByteArray padded = xmlOf("<dict><key>KEEPALIVE</key><string>5</string></dict>");
    padded.append(64 * 1024 * 1024 - padded.size(), ' ');
    put("large.plist", padded);
    EXPECT_EQ(PropertyList::read(at("large.plist")), PropertyList::Dictionary({{"KEEPALIVE", "5"}}));
    padded.append(' ');
    put("large.plist", padded);
    EXPECT_EQ(PropertyList::read(at("large.plist")), std::nullopt);
}

TEST_F(PropertyListTest, ValuesThatAreNotTextAreLeftOut)
{
    put("file.txt", xmlOf("<dict><key>n</key><integer>5</integer><key>t</key><true/>"
                          "<key>d</key><dict><key>x</key><string>y</string></dict>"
                          "<key>s</key><string>kept</string><key>no value</key></dict>"));
    EXPECT_EQ(PropertyList::read(at("file.txt")), (PropertyList::Dictionary{{"s", "kept"}}));
}

// Writes are atomic: a reader on another thread sees one whole file or the other, never a part.
TEST_F(PropertyListTest, AReaderNeverSeesAHalfWrittenFile)
{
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
    while (writing || reads == 0) {
        const auto read = PropertyList::read(at("file.txt"));
        torn += !(read == a || read == b);
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

} // namespace
