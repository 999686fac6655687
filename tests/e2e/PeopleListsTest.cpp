// The native people lists end to end, reached as the home screen's shortcuts reach them (the
// controller's operations, by the script's "call"): the guests a friend's visit leaves, the photo
// ratings with their photos and stars, the lists' toolbars between the native sections, and
// signing out from the friends list.
#include "e2e/HeadlessApp.h"

#include <QJsonArray>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using e2e::kDemoName;

namespace {

QRect frameOf(const QJsonObject& view)
{
    const QJsonArray f = view.value(QStringLiteral("frame")).toArray();
    return QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
}

// The views under view that are not hidden, parents before children.
void descendants(const QJsonObject& view, QList<QJsonObject>& out)
{
    for (const QJsonValue& child : view.value(QStringLiteral("children")).toArray()) {
        const QJsonObject c = child.toObject();
        if (c.value(QStringLiteral("hidden")).toBool())
            continue;
        out << c;
        descendants(c, out);
    }
}

// The table rows on display, top to bottom, as their cells show them.
struct Row {
    QRect frame;
    QString text;
    QString picture;    // the row's picture, when it is a shipped one
    QRect pictureFrame; // the row's picture view
    QString stars;      // the stars picture of a rating's row
    QRect starsFrame;
};

QList<Row> rowsOf(const QJsonObject& dump, const QString& cellClass)
{
    QList<Row> rows;
    for (const QJsonObject& view : e2e::visibleViews(dump)) {
        if (view.value(QStringLiteral("class")).toString() != cellClass)
            continue;
        Row row{frameOf(view), {}, {}, {}, {}, {}};
        QList<QJsonObject> inside;
        descendants(view, inside);
        for (const QJsonObject& v : inside) {
            const QString cls = v.value(QStringLiteral("class")).toString();
            const QString picture = v.value(QStringLiteral("picture")).toString();
            if (cls == QLatin1String("Label") && row.text.isEmpty())
                row.text = v.value(QStringLiteral("text")).toString();
            if (cls != QLatin1String("ImageView"))
                continue;
            if (picture.endsWith(QLatin1String("stars.png"))) {
                row.stars = picture;
                row.starsFrame = frameOf(v).translated(-row.frame.topLeft());
            } else if (row.pictureFrame.isNull()) {
                row.picture = picture;
                row.pictureFrame = frameOf(v);
            }
        }
        rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.frame.y() < b.frame.y(); });
    return rows;
}

QStringList textsOf(const QList<Row>& rows)
{
    QStringList texts;
    for (const Row& r : rows)
        texts << r.text;
    return texts;
}

// The requests of a host the double recorded, in order.
QList<testsupport::RecordedRequest> requestsOf(testsupport::SiteDouble& site, const QString& host)
{
    QList<testsupport::RecordedRequest> out;
    for (const auto& r : site.requests())
        if (r.host == host)
            out << r;
    return out;
}

class PeopleLists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(phone.isValid()); }

    static QString signedIn(const QString& login, const QString& password, const QString& name)
    {
        return e2e::signInLines(login, password) + QStringLiteral("wait-for %1 20000\nwait 500\n").arg(name);
    }

    e2e::Phone phone;
};

TEST_F(PeopleLists, AFriendsVisitMakesAGuestRowWithTheGuestPictureThatOpensThePersonsPage)
{
    testsupport::SiteDouble& site = e2e::site();
    ASSERT_TRUE(site.isReady()) << site.startupError().toStdString();
    ASSERT_TRUE(site.reset());

    // Олег opens the demo user's page from his friends list.
    const e2e::Run visit = e2e::runApp(
        phone, signedIn("oleg.petrov", "oleg-2009", QStringLiteral("Олег Петров")) +
                   QStringLiteral("call loadfriends\nwait-for %1\ntap-text %1\nwait-for-part Имя: %1\n")
                       .arg(kDemoName));
    ASSERT_EQ(visit.exitCode, 0) << visit.errors.toStdString();
    bool visited = false;
    for (const QJsonValue& g : site.state().value(QStringLiteral("guests")).toArray())
        visited |= g.toObject().value(QStringLiteral("host")).toString() == "100001" &&
                   g.toObject().value(QStringLiteral("guest")).toString() == "200001";
    ASSERT_TRUE(visited);

    const e2e::Run run = e2e::runApp(
        phone, signedIn(site.demoLogin(), site.demoPassword(), kDemoName) +
                   QStringLiteral("call loadguests\nwait-for Мои Гости\nshot guests\ndump guests\n"
                                  "tap-text Олег Петров\nwait-for-part Имя: Олег Петров\ndump page\n"
                                  "back\nwait-for Мои Гости\nswipe-delete 200 124\ndump deleted\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QJsonObject guests = run.dump(QStringLiteral("guests"));
    EXPECT_EQ(e2e::navigationTitle(guests), QStringLiteral("Мои Гости"));
    const QList<Row> rows = rowsOf(guests, QStringLiteral("TableViewCell"));
    // The latest visit first; the demo data's guests after it.
    EXPECT_EQ(textsOf(rows), QStringList({"Олег Петров", "Ольга Новикова", "Светлана Егорова",
                                          "Дмитрий Соколов", "Виктор Степанов"}));
    for (const Row& row : rows) {
        EXPECT_EQ(row.picture, QStringLiteral("guest.png")) << row.text.toStdString();
        EXPECT_EQ(row.pictureFrame.size(), QSize(30, 30)) << row.text.toStdString();
    }

    const QJsonObject page = run.dump(QStringLiteral("page"));
    EXPECT_EQ(e2e::navigationTitle(page), QStringLiteral("Олег Петров"));

    // The second row is gone; the others keep their order.
    EXPECT_EQ(textsOf(rowsOf(run.dump(QStringLiteral("deleted")), QStringLiteral("TableViewCell"))),
              QStringList({"Олег Петров", "Светлана Егорова", "Дмитрий Соколов", "Виктор Степанов"}));
}

// Twenty ratings: more rows than the screen shows, so that cells are handed out again.
class Ratings : public PeopleLists {
protected:
    static constexpr int kCount = 20;

    void SetUp() override
    {
        PeopleLists::SetUp();
        ASSERT_TRUE(folder.isValid());
        const QString data = testsupport::SiteDouble::demoDataWithRatings(folder.path(), kCount);
        ASSERT_FALSE(data.isEmpty());
        site = std::make_unique<testsupport::SiteDouble>(data);
        ASSERT_TRUE(site->isReady()) << site->startupError().toStdString();
    }

    QTemporaryDir folder;
    std::unique_ptr<testsupport::SiteDouble> site;
};

TEST_F(Ratings, ShowEveryRowAfterItsPhotoPageInPageOrderWithItsPhotoAndItsOwnStars)
{
    const QString firstRater = testsupport::SiteDouble::ratingRaters(kCount).first();
    const e2e::Run run = e2e::runApp(
        phone, signedIn(site->demoLogin(), site->demoPassword(), kDemoName) +
                   QStringLiteral("call loadmarks\nwait-for %1 20000\nshot ratings\ndump top\n"
                                  "drag 160 440 160 80\ndrag 160 440 160 80\ndrag 160 440 160 80\n"
                                  "drag 160 440 160 80\ndump bottom\n"
                                  "drag 160 80 160 440\ndrag 160 80 160 440\ndrag 160 80 160 440\n"
                                  "drag 160 80 160 440\ndump back\nswipe-delete 200 169\ndump deleted\n")
                       .arg(firstRater));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QStringList raters = testsupport::SiteDouble::ratingRaters(kCount);
    const QList<int> stars = testsupport::SiteDouble::ratingStars(kCount);
    // Each rater gives the same stars everywhere, so a row's text names the stars it must show.
    QMap<QString, QString> starsOf;
    for (int i = 0; i < kCount; ++i)
        starsOf.insert(raters[i], QStringLiteral("%1stars.png").arg(stars[i]));

    const auto checkRows = [&](const QString& name, int first) {
        SCOPED_TRACE(name.toStdString());
        const QList<Row> rows = rowsOf(run.dump(name), QStringLiteral("MarksTableCell"));
        EXPECT_GE(rows.size(), 6);
        for (int i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            if (first >= 0 && first + i < kCount) {
                EXPECT_EQ(row.text, raters[first + i]);
            }
            EXPECT_EQ(row.stars, starsOf.value(row.text)) << row.text.toStdString();
            EXPECT_EQ(row.starsFrame.topLeft(), QPoint(80, 50)) << row.text.toStdString();
            EXPECT_EQ(row.pictureFrame.size(), QSize(70, 70)) << row.text.toStdString();
        }
        return rows;
    };
    const QList<Row> top = checkRows(QStringLiteral("top"), 0);
    const QList<Row> bottom = checkRows(QStringLiteral("bottom"), -1);
    ASSERT_FALSE(bottom.isEmpty());
    EXPECT_EQ(bottom.last().text, raters.last());
    checkRows(QStringLiteral("back"), 0);

    // Exactly one photo page per rating, in page order, all before the first photo.
    const auto siteRequests = requestsOf(*site, QStringLiteral("site"));
    QStringList photoPages;
    qint64 lastPhotoPage = 0;
    for (const auto& r : siteRequests)
        if (r.queryValue(QStringLiteral("st.cmd")) == QLatin1String("userPhoto")) {
            photoPages << r.queryValue(QStringLiteral("st.photoId")).value_or(QString());
            lastPhotoPage = r.seq;
        }
    QStringList expectedPages;
    for (int i = kCount - 1; i >= 0; --i)
        expectedPages << QStringLiteral("50%1").arg(i % 3 + 1);
    EXPECT_EQ(photoPages, expectedPages);
    QList<testsupport::RecordedRequest> photos;
    for (const auto& r : requestsOf(*site, QStringLiteral("images")))
        if (r.path.startsWith(QStringLiteral("/photo/")))
            photos << r;
    ASSERT_FALSE(photos.isEmpty());
    EXPECT_GT(photos.first().seq, lastPhotoPage) << "the rows came after the photo pages";
    // Every row was drawn once on the way down; none of them fetched its photo again on the way
    // back.
    EXPECT_EQ(photos.size(), kCount);

    // The second row is gone, the rows below move up with their own photos and stars.
    const QList<Row> deleted = rowsOf(run.dump(QStringLiteral("deleted")), QStringLiteral("MarksTableCell"));
    ASSERT_GE(deleted.size(), 2);
    EXPECT_EQ(deleted[0].text, top[0].text);
    EXPECT_EQ(deleted[1].text, raters[2]);
    EXPECT_EQ(deleted[1].stars, starsOf.value(raters[2]));
}

// The pictures of the buttons of the list toolbar on display, left to right, and its frame.
struct Bar {
    QRect frame;
    QStringList buttons;
};

std::optional<Bar> listToolbar(const QJsonObject& dump)
{
    for (const QJsonObject& view : e2e::visibleViews(dump)) {
        if (view.value(QStringLiteral("class")).toString() != QLatin1String("Toolbar") ||
            frameOf(view) != QRect(0, 430, 320, 50))
            continue;
        Bar bar{frameOf(view), {}};
        QList<QJsonObject> inside;
        descendants(view, inside);
        QList<QPair<int, QString>> buttons;
        for (const QJsonObject& v : inside) {
            const QString picture = v.value(QStringLiteral("picture")).toString();
            const QString text = v.value(QStringLiteral("text")).toString();
            if (!picture.isEmpty())
                buttons << qMakePair(frameOf(v).x(), picture);
            else if (text == QStringLiteral("Выйти"))
                buttons << qMakePair(frameOf(v).x(), text);
        }
        std::sort(buttons.begin(), buttons.end());
        for (const auto& b : buttons)
            if (bar.buttons.isEmpty() || bar.buttons.last() != b.second)
                bar.buttons << b.second;
        return bar;
    }
    return std::nullopt;
}

TEST_F(PeopleLists, TheToolbarsLeadBetweenTheListsAndOutAndSigningOutForgetsTheSession)
{
    testsupport::SiteDouble& site = e2e::site();
    ASSERT_TRUE(site.isReady()) << site.startupError().toStdString();
    ASSERT_TRUE(site.reset());
    const QString script =
        signedIn(site.demoLogin(), site.demoPassword(), kDemoName) +
        QStringLiteral(
            "call loadonlinefriends\nwait-for Друзья на сайте\ndump online\n"
            "swipe-delete 200 84\ndump online-deleted\n"
            "tap-picture friends2.png\nwait-for Друзья\nwait-for Олег Петров\nshot friends\ndump friends\n"
            "swipe-delete 200 84\ndump friends-deleted\n"
            "tap-picture msgs2.png\nwait-for Сообщения\nshot messages\ndump messages\n"
            "swipe-delete 200 84\ndump messages-deleted\n"
            "tap-picture foto.png\nwait-for Мои Фотo\nwait 500\ndump album\n" // the title ends in a Latin o
            "tap-picture Home.png\nwait-for %1 20000\n"
            "call loadonlinefriends\nwait-for Друзья на сайте\n"
            "tap-picture friends2.png\nwait-for Друзья\nwait-for Мария Иванова\n"
            "tap-text Мария Иванова\nwait-for-part Имя: Мария Иванова\ndump friend-page\n"
            "back\nwait-for Друзья\nwait 500\ndump friends-again\n"
            "tap-text Выйти\nwait-for Логин\nshot signed-out\ndump signed-out\n"
            "tap-text Логин\nwait-for %1 20000\nwait 500\ndump home-again\n")
            .arg(kDemoName);
    const e2e::Run run = e2e::runApp(phone, script);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const std::pair<const char*, QStringList> bars[] = {
        {"online", {"friends2.png", "msgs2.png", "foto.png"}},
        {"friends", {"msgs2.png", "foto.png", "Выйти"}},
        {"messages", {"friends2.png", "foto.png"}},
        {"friends-again", {"msgs2.png", "foto.png", "Выйти"}},
    };
    for (const auto& [name, buttons] : bars) {
        const std::optional<Bar> bar = listToolbar(run.dump(QString::fromLatin1(name)));
        ASSERT_TRUE(bar) << name;
        EXPECT_EQ(bar->buttons, buttons) << name;
    }
    EXPECT_EQ(e2e::navigationTitle(run.dump("friends")), QStringLiteral("Друзья"));
    EXPECT_EQ(e2e::navigationTitle(run.dump("messages")), QStringLiteral("Сообщения"));
    // The own album in the main stack's place, with a home item and no list toolbar.
    EXPECT_EQ(e2e::navigationTitle(run.dump("album")), QStringLiteral("Мои Фот") + QLatin1Char('o'));
    EXPECT_FALSE(listToolbar(run.dump("album")));
    EXPECT_FALSE(listToolbar(run.dump("friend-page"))) << "the friend page has no toolbar of the list's";
    EXPECT_EQ(e2e::navigationTitle(run.dump("friend-page")), QStringLiteral("Мария Иванова"));

    // Swipe-to-delete takes the first row of each list out.
    const QStringList online = textsOf(rowsOf(run.dump("online"), QStringLiteral("TableViewCell")));
    const QStringList onlineLeft =
        textsOf(rowsOf(run.dump("online-deleted"), QStringLiteral("TableViewCell")));
    ASSERT_GE(online.size(), 2);
    EXPECT_EQ(onlineLeft, online.mid(1));
    const QStringList friends = textsOf(rowsOf(run.dump("friends"), QStringLiteral("TableViewCell")));
    const QStringList friendsLeft =
        textsOf(rowsOf(run.dump("friends-deleted"), QStringLiteral("TableViewCell")));
    ASSERT_GE(friends.size(), 2);
    EXPECT_EQ(friendsLeft.value(0), friends[1]);
    const QStringList messages = textsOf(rowsOf(run.dump("messages"), QStringLiteral("MsgsTableCell")));
    const QStringList messagesLeft =
        textsOf(rowsOf(run.dump("messages-deleted"), QStringLiteral("MsgsTableCell")));
    ASSERT_GE(messages.size(), 2);
    EXPECT_EQ(messagesLeft.size(), messages.size() - 1);
    EXPECT_EQ(messagesLeft.value(0), messages[1]);

    // Signed out: the login screen, its fields as the user left them, and a new sign-in works.
    const QJsonObject out = run.dump("signed-out");
    EXPECT_EQ(e2e::navigationTitle(out), QStringLiteral("Lumiko - Lite")) << "the login screen with its bar";
    EXPECT_TRUE(e2e::viewWithText(out, site.demoLogin()));
    EXPECT_FALSE(listToolbar(out));
    EXPECT_TRUE(phone.logText().contains(QStringLiteral("flipViews: status 19, now 1")));
    EXPECT_EQ(e2e::navigationTitle(run.dump("home-again")), kDemoName);

    // The sections' pages came through the controller under their statuses.
    const auto asked = requestsOf(site, QStringLiteral("site"));
    QStringList commands;
    for (const auto& r : asked)
        if (r.method == QLatin1String("GET"))
            commands << r.queryValue(QStringLiteral("st.cmd")).value_or(QString());
    EXPECT_TRUE(commands.contains(QStringLiteral("userFriends")));
    EXPECT_TRUE(commands.contains(QStringLiteral("userDlgs")));
    EXPECT_TRUE(commands.contains(QStringLiteral("userMenuPhoto")));

    // The second sign-in's bootstrap goes to the site itself, as every one after the process's
    // first, with no cookie at all: its first cookies are fresh. No request after the sign-out
    // carries the old session.
    ASSERT_EQ(requestsOf(site, QStringLiteral("firstCookie")).size(), 1);
    qint64 signedOut = -1;
    for (const auto& r : asked)
        if (signedOut < 0 && r.method == QLatin1String("GET") && r.target == QLatin1String("/"))
            signedOut = r.seq;
    ASSERT_GE(signedOut, 0) << "a second bootstrap";
    QString oldSession, oldVisitor;
    for (const auto& r : asked)
        if (r.seq < signedOut) {
            oldSession = r.cookies.value(QStringLiteral("session"), oldSession);
            oldVisitor = r.cookies.value(QStringLiteral("visitor"), oldVisitor);
        } else if (r.seq == signedOut) {
            EXPECT_TRUE(r.cookies.isEmpty());
        }
    ASSERT_FALSE(oldSession.isEmpty());
    ASSERT_FALSE(oldVisitor.isEmpty());
    int newSessionRequests = 0;
    for (const auto& r : asked) {
        if (r.seq <= signedOut)
            continue;
        EXPECT_NE(r.cookies.value(QStringLiteral("session")), oldSession) << r.target.toStdString();
        EXPECT_NE(r.cookies.value(QStringLiteral("visitor")), oldVisitor) << r.target.toStdString();
        newSessionRequests += r.cookies.contains(QStringLiteral("session"));
    }
    EXPECT_GT(newSessionRequests, 0) << "the new sign-in has a session of its own";
}

} // namespace
