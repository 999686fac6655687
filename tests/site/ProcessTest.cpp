// The double as a program: its data files, odd requests, and stopping.
#include "Readings.h"
#include "SiteFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <httplib.h>

namespace {

// Runs the site double as a separate program on data files written for the purpose, and checks how
// it starts, answers and stops. JSON built in a test is written to a temporary directory, which
// has to outlive the program's use of it. Tests of starting and stopping drive the process
// directly to see its output and exit code, while the page tests talk to a running site over HTTP.
// The closing test sends malformed requests and then reads an ordinary page again, which shows
// that the same process still serves.
QString writeData(const QTemporaryDir& dir, const QByteArray& content)
{
    QFile file(dir.filePath("data.json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    // The file object closes as it leaves scope, so the content is written out before the caller
    // can pass the path on.
    return file.fileName();
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

} // namespace

TEST(SiteProgram, RefusesDataFilesItCannotUse)
{
    // A complete person, so that the cases using her can be refused only for what they add or
    // repeat.
    const QJsonObject anna{{"id", "1"}, {"name", "Анна"}, {"login", "anna"}, {"password", "x"}};
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"not JSON", "{ people: "},
        {"a list", "[]"},
        {"an id with letters", json({{"people", QJsonArray{QJsonObject{{"id", "12a"}, {"name", "X"}}}}})},
        {"a friend nobody is",
         json({{"people",
                QJsonArray{QJsonObject{{"id", "1"}, {"name", "X"}, {"friends", QJsonArray{"2"}}}}}})},
        {"two people with one id", json({{"people", QJsonArray{anna, anna}}})},
        {"a demo login of nobody", json({{"demo", "bob"}, {"people", QJsonArray{anna}}})},
        {"a rating of no photo",
         json({{"people", QJsonArray{anna}},
               {"ratings", QJsonArray{QJsonObject{{"photo", "9"}, {"from", "1"}, {"stars", 5}}}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the process, so the directory is removed after the process object is
        // gone. A new one per case keeps the data files apart.
        QTemporaryDir dir;
        QProcess process;
        process.start(testsupport::SiteDouble::binaryPath(), {"--data", writeData(dir, c.content)});
        // This is false when the program never started or still runs after 20 seconds. The exit
        // code below means something only once it has finished.
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_FALSE(process.readAllStandardError().isEmpty());
        // The tests that start the program take "ready" as the sign that it serves, so a refused
        // file must not lead to it.
        EXPECT_FALSE(process.readAllStandardOutput().contains("ready"));
    }
}

TEST(SiteProgram, StopsCleanlyOnSigterm)
{
    QProcess process;
    process.start(testsupport::SiteDouble::binaryPath(), {"--data", testsupport::SiteDouble::demoData()});
    QByteArray out;
    // Output can arrive in pieces, such as "rea" and then "dy", so it is gathered until the whole
    // line is there. The wait gives up when the program ends or stays silent for 20 seconds.
    while (!out.contains("ready\n") && process.waitForReadyRead(20000))
        out += process.readAllStandardOutput();
    ASSERT_TRUE(out.contains("LUMIKO_SITE_URL=http://127.0.0.1:"));
    // The leading line break makes sure that this begins a line of its own.
    ASSERT_TRUE(out.contains("\ndemo anna.demo "));
    // On Unix this sends SIGTERM.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    // A process killed by the signal would count as a crash, so this shows that the program
    // handled it and left by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(SitePages, AnAccountWithNoFriendOnLineSaysNobodyIsThere)
{
    QTemporaryDir dir;
    const QJsonObject me{{"id", "1"},
                         {"name", "Одинокий"},
                         {"login", "alone"},
                         {"password", "pw"},
                         {"friends", QJsonArray{"2"}}};
    // The friend must exist, since a friend id without a person is refused at start, and must be
    // off line for the list to be empty. No login is needed for someone who never signs in.
    const QJsonObject away{{"id", "2"}, {"name", "Далёкий"}, {"online", false}};
    testsupport::SiteDouble alone(writeData(dir, json({{"people", QJsonArray{me, away}}})));
    ASSERT_TRUE(alone.isReady()) << alone.startupError().toStdString();
    SiteBrowser b(alone.siteUrl());
    // Signing in returns the page it leads to, which is read here as the main page.
    const QString page = b.signIn("alone", "pw").text;
    EXPECT_TRUE(page.contains("Никого нет."));
    EXPECT_TRUE(friendItems(page).isEmpty());
    EXPECT_TRUE(onlineNames(page).isEmpty());
    // Pages that read a friend menu card still carry one.
    EXPECT_TRUE(menuCard(b.get("/dk?st.cmd=userGuests").text).has_value());
    EXPECT_TRUE(menuCard(b.get("/dk?st.cmd=userPhotoMarks").text).has_value());
    EXPECT_TRUE(menuCard(b.get("/dk?st.cmd=userDlgs").text).has_value());
}

TEST_F(SiteTest, OddRequestsGetAnAnswerAndLeaveItRunning)
{
    SiteBrowser user = demoUser();
    // The first page number is too large for 64 bits, and others are negative, badly escaped, not
    // UTF-8 or thousands of characters long. The photo number is long only through its leading
    // zeros.
    const QString odd[] = {
        "/dk?st.cmd=userFriends&st_page=99999999999999999999",
        "/dk?st.cmd=userFriends&st_page=-3",
        "/dk?st.cmd=friendMain&st.friendId=%ZZ",
        "/dk?st.cmd=usersSearch&st.query=" + QString(5000, 'q'),
        "/dk?st.cmd=usersSearch&st.query=%FF%FE",
        "/dk?" + QString("a=1&").repeated(2000),
        "/dk?st.cmd=userMain&eds.action=button_close&eds.eventId=x&eds.eventExt=",
        "/dk?st.cmd=userPhoto&st.photoId=00000000000000000000001",
        "/%00%01",
        "/__admin/nothing",
        "/__loop/c",
    };
    for (const QString& target : odd) {
        // The longest targets run to thousands of characters, so the trace is cut to 80.
        SCOPED_TRACE(target.left(80).toStdString());
        const auto page = user.get(target);
        // Any status will do here, errors included. What counts is that an answer arrives.
        EXPECT_TRUE(page.received);
        EXPECT_GE(page.status, 200);
    }

    httplib::Client client(site->siteUrl().toStdString());
    // The client's result is true once a response has arrived, whatever its status, so a refusal
    // passes and a dropped connection fails.
    EXPECT_TRUE(client.Post("/__admin/faults", "{not json", "application/json"));
    EXPECT_TRUE(client.Post("/__admin/write", R"({"from": "200001"})", "application/json"));
    // The length is given because the second byte is zero, and a plain C string would end before
    // it.
    EXPECT_TRUE(
        client.Post("/dk?st.cmd=main", std::string("\xFF\x00\x01", 3), "application/x-www-form-urlencoded"));
    EXPECT_TRUE(client.Put("/dk", "x", "text/plain"));
    EXPECT_TRUE(client.Delete("/dk?st.cmd=userMain"));
    // A body past the double's bound is refused, not read.
    const auto big =
        client.Post("/dk?st.cmd=friendMsgWrite", std::string(2 * 1024 * 1024, 'a'), "text/plain");
    // The server may close the connection while the 2 MiB are still being sent, leaving the client
    // with no response. When one does arrive it has to be 413, content too large.
    EXPECT_TRUE(!big || big->status == 413);

    // The browser signed in before the odd requests still gets its own page, so both the process
    // and the session have survived them.
    EXPECT_EQ(firstCapture(user.get("/dk?st.cmd=userMain").text, R"(class="ctbI">(.*?)<div>)"),
              "Анна Смирнова");
}
