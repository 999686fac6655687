// The friend page and the chat as a person reaches them, through the script driver against the
// site double: signed in from the login screen, the friends list and the on-line list handed to the
// controller (the home screens that will open them are not built yet), a friend's page from a
// row, the chat from the page, a line typed and a line received. The frames are the driver's dump.
#include "app/LaunchedAppTest.h"

#include "core/model/WapConnector.h"
#include "messaging/ChatWindow.h"
#include "people/FirstTable.h"
#include "shell/Driver.h"

#include <QJsonArray>
#include <QJsonDocument>

using apptest::LaunchedAppTest;

namespace {

// Every view of a dump that shows the text or the picture, parents before children.
void collect(const QJsonObject& view, const std::function<bool(const QJsonObject&)>& wanted,
             QList<QJsonObject>& found)
{
    if (view["hidden"].toBool())
        return;
    if (wanted(view))
        found << view;
    for (const QJsonValue& child : view["children"].toArray())
        collect(child.toObject(), wanted, found);
}

QRect frameOf(const QJsonObject& view)
{
    const QJsonArray f = view["frame"].toArray();
    return QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
}

class FriendAndChatRoad : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        ChatWindow::setPollScaleForTesting(0.02);
        ASSERT_TRUE(QDir().mkpath(out));
    }

    void TearDown() override
    {
        ChatWindow::setPollScaleForTesting(1.0);
        LaunchedAppTest::TearDown();
        // The chat went with the controller; a poll under way would reach the site in the next test.
        EXPECT_TRUE(platform::RunLoop::runUntil([] { return ChatWindow::pollsUnderWay() == 0; }, 10000));
    }

    // One script line; the test stops at the first that fails.
    void run(const QString& line)
    {
        QString error;
        ASSERT_TRUE(driver->run(line, &error)) << line.toStdString() << ": " << error.toStdString();
    }

    QJsonObject dump(const QString& name)
    {
        run("dump " + name);
        QFile file(out + '/' + name + ".json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static std::optional<QRect> frameWith(const QJsonObject& dump, const char* key, const QString& value)
    {
        QList<QJsonObject> found;
        collect(
            dump, [&](const QJsonObject& v) { return v[key].toString() == value; }, found);
        if (found.isEmpty())
            return std::nullopt;
        return frameOf(found.last());
    }

    // The shots and dumps stay, to be looked at.
    const QString out = screentest::kShots + "/friend-and-chat-road";
    std::unique_ptr<shell::Driver> driver;
};

TEST_F(FriendAndChatRoad, FromTheListsToAFriendsPageAndAChatWithLinesBothWays)
{
    launch();
    driver = std::make_unique<shell::Driver>(window(), out, 2);
    // The login post as the login screen sends it, without its cookie bootstrap: the process's
    // first bootstrap is the login screen tests' to see.
    WapConnector::sharedInstance().login(screentest::site().demoLogin(), screentest::site().demoPassword(),
                                         QString(), false);
    run("wait-for Анна Смирнова 20000");

    // The friends section, as the controller shows it for status 5.
    Globals::sharedInstance().setGlobalCurrentStatus(5);
    app->gotResult(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends"));
    settle();
    run("tap-text Олег Петров");
    run("wait-for-part Город: Москва");
    const QJsonObject page = dump("friend-page");
    run("shot friend-page");
    // The page's view starts below the bars, at 64 points.
    EXPECT_EQ(frameWith(page, "picture", "sendmessageicon.png"), QRect(205, 194, 65, 65));
    EXPECT_EQ(frameWith(page, "picture", "mainphotos.png"), QRect(205, 269, 65, 65));
    EXPECT_EQ(frameWith(page, "picture", "chatwithuser.png"), std::nullopt)
        << "the friends list has no on-line mark";
    EXPECT_EQ(frameWith(page, "picture", "onefriendlabelbg.png"), QRect(5, 69, 170, 300));
    QList<QJsonObject> profile;
    collect(
        page, [](const QJsonObject& v) { return v["text"].toString().startsWith("Имя: Олег Петров\n"); },
        profile);
    ASSERT_EQ(profile.size(), 1);
    EXPECT_EQ(frameOf(profile[0]), QRect(5, 69, 170, 300));
    EXPECT_EQ(profile[0]["text"].toString().count('\n'), 6) << "seven lines";

    // The on-line list, shown in the main stack's place as the home screens will show it.
    mainStack().replaceDisplayedView(app->navController());
    settle();
    run("wait-for Друзья на сайте");
    run("tap-text Мария Иванова");
    run("wait-for-part Город:");
    EXPECT_EQ(frameWith(dump("online-friend-page"), "picture", "chatwithuser.png"), QRect(205, 344, 65, 65));
    run("tap-picture chatwithuser.png");
    run("wait-for Чат с:Мария Иванова");

    ASSERT_TRUE(screentest::site().clearRequests());
    run("tap 160 455");
    run("type Маша, привет! Ты в чате?");
    run("key Return");
    run("wait-for Я>Маша, привет! Ты в чате?");
    ASSERT_TRUE(screentest::site().friendWrites("200002", QStringLiteral("Да, я тут!")));
    run("wait-for Мария Иванова>Да, я тут! 5000");
    run("shot chat");
    const QJsonObject chat = dump("chat");
    QList<QJsonObject> fields;
    collect(
        chat, [](const QJsonObject& v) { return v["class"].toString() == "TextField"; }, fields);
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(frameOf(fields[0]), QRect(2, 435, 316, 40));

    bool posted = false;
    for (const auto& r : screentest::site().requests())
        posted = posted || (r.method == "POST" && r.formValue("st_friendId") == "200002" &&
                            r.formValue("fr_msg") == "Маша, привет! Ты в чате?");
    EXPECT_TRUE(posted);
}

} // namespace
