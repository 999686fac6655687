// lumiko-inspect as a program: its JSON, its options and its refusals.

#include "ParserTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>

namespace {

// Both paths are fixed when the tests are built, so the tool is found whatever the working
// directory is.
const QString tool = QStringLiteral(LUMIKO_BINARY_DIR "/tools/inspect/lumiko-inspect");
const QString pages = QStringLiteral(LUMIKO_TEST_DATA_DIR "/pages/");

struct ToolRun {
    // Stays at -1 when the program could not be started, which matches neither success (0) nor
    // refusal (2).
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Output that is not a JSON object gives an empty one, so the checks on its keys fail instead
    // of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs the tool once, from start to end, with the given bytes as its standard input. Both output
// streams are kept apart because the refusal tests demand that one is empty and the other holds a
// single line.
ToolRun inspect(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Signals the end of input. Without it, a run that reads "-" would wait for more, and the wait
    // below would run into its time limit.
    process.closeWriteChannel();
    process.waitForFinished();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

TEST(ParserInspectTool, PrintsResultGlobalsAndFriendMenu)
{
    // Stops with a hint; a missing program would otherwise show up as a puzzling exit code of -1.
    ASSERT_TRUE(QFile::exists(tool)) << "build lumiko-inspect first";
    const ToolRun run =
        inspect({"extractMessages", "--image-host", "http://127.0.0.1:8090", pages + "dialogs.wml"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = run.json();

    const QJsonArray result = out["result"].toArray();
    ASSERT_EQ(result.size(), 3);
    const QJsonObject first = result[0].toObject();
    // Compares the complete set of keys, so a field added to or dropped from the output has to be
    // changed here as well.
    EXPECT_EQ(keysOf(first),
              QStringList({"firstTkn", "msgImg", "msgbody", "msgfrom", "msgtime", "replyToId", "secondTkn"}));
    EXPECT_EQ(first["msgfrom"].toString(), QStringLiteral("Вася"));
    // The given host is put in front of the page's relative picture address.
    EXPECT_EQ(first["msgImg"].toString(), "http://127.0.0.1:8090/photo/77.jpg");
    EXPECT_EQ(first["firstTkn"].toString(), "8841");
    // A missing key would be undefined, not null, so this also proves that the key is written for
    // a message without a picture.
    EXPECT_TRUE(result[1].toObject()["msgImg"].isNull());

    EXPECT_EQ(keysOf(out["globals"].toObject()),
              QStringList({"eds_action", "eds_eventExt", "eds_eventId", "friendsLink", "globalCurrentStatus",
                           "globalGotoMainHtml", "m_bSaveLoginDetails", "m_nKeepAliveTimer", "markLink",
                           "messagesLink", "nextpicturepagelink", "onlineFriendsLink", "peopleSearchLink",
                           "photosLink", "userFriendsBirthday", "userGroupsLink", "visitorsLink"}));
    EXPECT_TRUE(out["globals"].toObject()["globalGotoMainHtml"].isNull());
    const QJsonObject menu = out["friendMenu"].toObject();
    EXPECT_EQ(keysOf(menu),
              QStringList({"bAddPageLinks", "friends", "friendspages", "mCorespondense", "mForum",
                           "mFriendName", "mMenuHtml", "mPhoto", "mProfile", "mWriteMessage"}));
    EXPECT_EQ(menu["mForum"].toString(), "/dk?st.cmd=friendForum&amp;st.friendId=5012&amp;tkn=8841");
    // No list was collected, which is shown as null and not as an empty array.
    EXPECT_TRUE(menu["friendspages"].isNull());
    EXPECT_EQ(menu["bAddPageLinks"], false);
    // Cyrillic stays UTF-8 text, not escapes.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Вася").toUtf8()));
}

TEST(ParserInspectTool, OptionsSetTheStateBeforeTheCall)
{
    ASSERT_TRUE(QFile::exists(tool)) << "build lumiko-inspect first";
    // The run writes its copy of the friends page here, away from any other store.
    QTemporaryDir store(testsupport::scratchRoot() + "/store-XXXXXX");
    const ToolRun friends =
        inspect({"extractFriends", "--add-page-links", "--store-dir", store.path(), pages + "friends.wml"});
    ASSERT_EQ(friends.exitCode, 0) << friends.err.toStdString();
    // The same page leaves the list absent when the flag is off, so the two links come from
    // --add-page-links.
    EXPECT_EQ(friends.json()["friendMenu"].toObject()["friendspages"].toArray().size(), 2);
    EXPECT_EQ(friends.json()["friendMenu"].toObject()["bAddPageLinks"], true);
    EXPECT_TRUE(QFile::exists(store.path() + "/friends.txt"));

    // One picture with its caption, passed through standard input. The two runs below differ only
    // in the status option.
    const QString album = "Личные фотографии<img src=\"a.jpg\"/><br/>x</p><p>-</p><div id=\"menuCd\">";
    const ToolRun own = inspect({"getImagesPathes", "-"}, album.toUtf8());
    EXPECT_EQ(own.json()["result"].toObject()["addresses"].toArray(), QJsonArray({"a.jpg"}));
    EXPECT_EQ(own.json()["result"].toObject()["captions"].toArray(), QJsonArray({"x"}));
    // The fallback "null" would be returned for a value that is not text, so getting "" proves an
    // empty string rather than a null.
    EXPECT_EQ(own.json()["globals"].toObject()["nextpicturepagelink"].toString(QStringLiteral("null")), "");
    const ToolRun friendAlbum = inspect({"getImagesPathes", "--status", "15", "-"}, album.toUtf8());
    // With status 15 the same text gives no addresses at all: null, where an empty album would be
    // an array.
    EXPECT_TRUE(friendAlbum.json()["result"].toObject()["addresses"].isNull());
    EXPECT_EQ(friendAlbum.json()["globals"].toObject()["globalCurrentStatus"], 15);
}

TEST(ParserInspectTool, ReadsStandardInputAsUtf8WithReplacementCharacters)
{
    ASSERT_TRUE(QFile::exists(tool)) << "build lumiko-inspect first";
    // The byte 0xff cannot occur in valid UTF-8. It must become one replacement character and
    // leave the Cyrillic after it intact.
    const ToolRun run = inspect({"getuserName", "-"}, QByteArray("<div class=\"ctbI\">\xff") +
                                                          QStringLiteral("Маша").toUtf8() + "<div>");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.json()["result"].toString(), QStringLiteral("\uFFFDМаша"));
    // Empty input is a valid page, not a missing one.
    EXPECT_EQ(inspect({"validteLogin", "-"}, {}).json()["result"].toString(), "OK");
}

struct RefusalCase {
    const char* what;
    QStringList arguments;
};

class ParserInspectRefusal : public testing::TestWithParam<RefusalCase> {};

// The contract for a script that calls the tool: exit code 2, nothing on standard output, and
// exactly one line on the error stream.
TEST_P(ParserInspectRefusal, ExitsWithTwoAndOneLine)
{
    ASSERT_TRUE(QFile::exists(tool)) << "build lumiko-inspect first";
    const ToolRun run = inspect(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2) << GetParam().what;
    EXPECT_TRUE(run.out.isEmpty()) << GetParam().what;
    EXPECT_EQ(run.err.count('\n'), 1) << GetParam().what << ": " << run.err.toStdString();
}

// The operation the tool knows is spelled "validteLogin"; the usual spelling is the unknown one
// here. In the last case the option comes at the very end, so no argument is left to serve as its
// value.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParserInspectRefusal,
    testing::Values(RefusalCase{"unknown operation", {"validateLogin", pages + "main.wml"}},
                    RefusalCase{"missing file", {"validteLogin", pages + "no-such-page.wml"}},
                    RefusalCase{"no file", {"validteLogin"}},
                    RefusalCase{"unknown option", {"validteLogin", "--colour", pages + "main.wml"}},
                    RefusalCase{"status not a number", {"validteLogin", "--status", "x", pages + "main.wml"}},
                    RefusalCase{"status without value", {"validteLogin", pages + "main.wml", "--status"}}));

// What the tool would never finish reading, or should not read at all, is refused with one line
// that says why; a page at the app's own limit is still read.
TEST(ParserInspectTool, ReadsAtMostWhatTheAppReadsOfAPageAndNoPipeOrDevice)
{
    ASSERT_TRUE(QFile::exists(tool)) << "build lumiko-inspect first";
    QTemporaryDir scratch(testsupport::scratchRoot() + "/inspect-XXXXXX");
    ASSERT_TRUE(scratch.isValid());
    // 33,554,432 bytes. The two files below lie on either side of the border: this size is read,
    // one byte more is refused.
    const qint64 limit = 32 * 1024 * 1024;
    const QString atLimit = scratch.filePath("at-limit.wml");
    const QString pastLimit = scratch.filePath("past-limit.wml");
    for (const auto& [path, size] : {std::pair{atLimit, limit}, std::pair{pastLimit, limit + 1}}) {
        QFile file(path);
        // Resizing sets the length without writing 32 MiB of content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    }
    const QString pipe = scratch.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0); // no writer: reading would block

    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray input;
        // For a refusal, the text that must appear in the error line.
        QByteArray said; // empty: read
    };
    // The limit holds for standard input as well, where no size is known in advance. The pipe, the
    // device and the folder are refused for what they are, before their content matters.
    const Case cases[] = {
        {"a file at the limit", {"validteLogin", atLimit}, {}, {}},
        {"a file past the limit", {"validteLogin", pastLimit}, {}, "is larger than 32 MiB"},
        {"standard input past the limit",
         {"validteLogin", "-"},
         QByteArray(limit + 1, 'x'),
         "is larger than 32 MiB"},
        {"a pipe", {"validteLogin", pipe}, {}, "is not a plain file"},
        {"a device", {"validteLogin", "/dev/zero"}, {}, "is not a plain file"},
        {"a folder", {"validteLogin", scratch.path()}, {}, "is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = inspect(c.arguments, c.input);
        // The accepted case has its own checks and skips the refusal checks below.
        if (c.said.isEmpty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.json()["result"].toString(), "OK");
            continue;
        }
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        // One line end means one message, with no usage text or second complaint after it.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    }
}

} // namespace
