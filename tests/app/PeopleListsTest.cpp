// The guests and the photo ratings against the site double: one row per guest with its picture,
// the ratings read on their own thread with one photo-page fetch each before the rows show, the
// photos fetched once per row and kept, the stars of each row's own record, deleting rows, and
// the friend page a row opens.
#include "app/SiteScreenTest.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "messaging/OneFriendView.h"
#include "people/GuestsTable.h"
#include "people/MarksTable.h"
#include "people/MarksTableCell.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "shell/Driver.h"

#include <QTimer>

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

class PeopleLists : public SiteScreenTest {
protected:
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        ASSERT_FALSE(signInAsDemo().isEmpty());
        Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::MainPage);
    }

    QPointF centreOf(TableView* table, int row) const
    {
        return QRectF(QRect(table->mapTo(window.get(), table->rectForRow(row).topLeft()),
                            table->rectForRow(row).size()))
            .center();
    }

    // The friend page a tap on a row of table pushes on stack; null when none came.
    OneFriendView* openedByTap(NavigationStack& stack, TableView* table, int row)
    {
        touches::tap(window.get(), centreOf(table, row));
        settle();
        EXPECT_EQ(stack.count(), 2);
        return qobject_cast<OneFriendView*>(stack.topScreen());
    }

    // The targets of the requests to a host since the last clear.
    static QStringList targetsOf(const QString& host)
    {
        QStringList targets;
        for (const auto& r : site().requests())
            if (r.host == host)
                targets << r.target;
        return targets;
    }

    // A ratings screen on a stack of its own, its rows read from the demo user's ratings page.
    std::shared_ptr<NavigationStack> showRatings(const std::shared_ptr<MarksTable>& marks)
    {
        const QString page = WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userPhotoMarks");
        EXPECT_TRUE(site().clearRequests());
        auto stack = show(marks);
        marks->setVars(page);
        EXPECT_TRUE(RunLoop::runUntil([&] { return marks->tableView()->numberOfRows() == 4; }, 20000));
        settle();
        return stack;
    }

    // Every later answer of host for a target under path waits ms first.
    static bool delay(const char* host, const char* path, int ms)
    {
        testsupport::SiteFault slow;
        slow.kind = "delay";
        slow.ms = ms;
        slow.host = host;
        slow.path = path;
        return site().injectFault(slow);
    }

    // A rating as the screen holds it, its photo on the image host.
    static Friends rating(const QString& nick, std::optional<QString> stars, const QString& photo)
    {
        Friends f;
        f.setFriendsNick(nick);
        f.setFriendsName(nick);
        f.setRating(std::move(stars));
        f.setImageFilePath(site().imageHostUrl() + "/photo/" + photo + ".jpg");
        return f;
    }
};

TEST_F(PeopleLists, GuestsShowOneRowPerGuestWithTheGuestPictureAndARowOpensItsPersonsPage)
{
    auto guests = std::make_shared<GuestsTable>();
    guests->setVars(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userGuests"));
    auto stack = show(guests);
    EXPECT_EQ(guests->title(), "Мои Гости");
    EXPECT_EQ(stack->navigationBar()->tintColor(), Style::listBarTint());
    EXPECT_EQ(guests->toolbar(), nullptr);
    // Newest first, as the site lists them.
    const QStringList names{"Ольга Новикова", "Светлана Егорова", "Дмитрий Соколов", "Виктор Степанов"};
    ASSERT_EQ(guests->tableView()->numberOfRows(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        TableViewCell* cell = guests->tableView()->cellForRow(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), names[row]);
        EXPECT_EQ(cell->imageView()->pictureName(), "guest.png");
        EXPECT_EQ(cell->imageView()->image().deviceIndependentSize(), QSizeF(30, 30));
        EXPECT_EQ(cell->accessory(), TableViewCell::Accessory::DisclosureIndicator);
    }
    saveShot("guests");

    const Friends second = guests->displayedObjects().at(1);
    auto* page = openedByTap(*stack, guests->tableView(), 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Светлана Егорова");
    EXPECT_EQ(page->myFriend(), second);
    EXPECT_EQ(second.friendId(), "300002");
}

TEST_F(PeopleLists, RatingsShowTheirRowsOnlyAfterEveryPhotoPageWasFetchedInPageOrder)
{
    auto marks = std::make_shared<MarksTable>();
    auto stack = showRatings(marks);
    EXPECT_EQ(marks->title(), "Оценки фотографий");
    EXPECT_NE(stack->navigationBar()->tintColor(), Style::listBarTint()) << "the bar keeps its colour";
    EXPECT_TRUE(NetworkActivity::isVisible());

    // The photo pages came before the rows, one per rating, in page order; then the photos.
    const QStringList photoPages{"/dk?st.cmd=userPhoto&st.photoId=503", "/dk?st.cmd=userPhoto&st.photoId=502",
                                 "/dk?st.cmd=userPhoto&st.photoId=501",
                                 "/dk?st.cmd=userPhoto&st.photoId=501"};
    EXPECT_EQ(targetsOf("site"), photoPages);
    EXPECT_EQ(targetsOf("images"),
              QStringList({"/photo/503.jpg", "/photo/502.jpg", "/photo/501.jpg", "/photo/501.jpg"}));

    const QStringList nicks{"Светлана Егорова", "Алексей Морозов", "Виктор Степанов", "Мария Иванова"};
    const QStringList stars{"3stars.png", "5stars.png", "4stars.png", "5stars.png"};
    EXPECT_EQ(marks->tableView()->rowHeight(), 70);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto* cell = qobject_cast<MarksTableCell*>(marks->tableView()->cellForRow(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), "MyCell");
        EXPECT_EQ(cell->textLabel()->text(), nicks[row]);
        EXPECT_EQ(cell->textLabel()->font(), Style::font("Helvetica", 16));
        EXPECT_TRUE(cell->detailTextLabel()->text().isEmpty());
        EXPECT_EQ(cell->imageView()->image().deviceIndependentSize(), QSizeF(70, 70));
        EXPECT_EQ(cell->starsView()->pictureName(), stars[row]);
        EXPECT_TRUE(cell->starsView()->isVisible());
        EXPECT_EQ(cell->starsView()->geometry(), QRect(80, 50, 90, 18));
        EXPECT_EQ(cell->backgroundColor(), Style::clear());
    }
    EXPECT_EQ(marks->imagesArray().size(), 4);
    saveShot("ratings");

    // A row opens its rater's page, titled with the nickname.
    auto* page = openedByTap(*stack, marks->tableView(), 2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "Виктор Степанов");
    EXPECT_EQ(page->myFriend().friendId(), "300001");
}

TEST_F(PeopleLists, ScrollingBackToADrawnRowFetchesNoPhotoAgainAndAReusedCellShowsOnlyItsOwnStars)
{
    auto marks = std::make_shared<MarksTable>();
    QList<Friends> list;
    const char* const photos[] = {"501", "502", "503"};
    for (int i = 0; i < 15; ++i) {
        // Every third record has no rating, or one no picture is shipped for.
        std::optional<QString> stars = QString::number(i % 5 + 1);
        if (i % 3 == 1)
            stars = i % 2 ? std::nullopt : std::optional<QString>("9");
        list << rating(QStringLiteral("Гость %1").arg(i), stars, photos[i % 3]);
    }
    marks->setDisplayedObjects(list);
    ASSERT_TRUE(site().clearRequests());
    auto stack = show(marks);
    TableView* table = marks->tableView();

    const auto checkShown = [&] {
        for (int row = 0; row < list.size(); ++row) {
            auto* cell = qobject_cast<MarksTableCell*>(table->cellForRow(row));
            if (!cell)
                continue;
            SCOPED_TRACE(row);
            EXPECT_EQ(cell->textLabel()->text(), list[row].friendsNick());
            const QString expected = list[row].rating() && list[row].rating() != "9"
                                         ? *list[row].rating() + QStringLiteral("stars.png")
                                         : QString();
            EXPECT_EQ(cell->starsView()->pictureName(), expected);
            EXPECT_EQ(cell->starsView()->isVisible(), !expected.isEmpty());
            EXPECT_EQ(cell->imageView()->image().deviceIndependentSize(), QSizeF(70, 70));
        }
    };
    checkShown();
    const int firstScreen = int(targetsOf("images").size());
    EXPECT_EQ(firstScreen, 6) << "one photo per row in sight";

    // Straight to the end: the rows between are never drawn.
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->height()), false);
    settle();
    checkShown();
    EXPECT_EQ(targetsOf("images").size(), 12) << "each drawn row's photo once";
    const QList<QImage> cache = marks->imagesArray();
    ASSERT_EQ(cache.size(), list.size());
    for (int row = 9; row < list.size(); ++row)
        EXPECT_EQ(cache[row], cache[row % 3]) << "row " << row << " keeps the photo of its own record";
    for (int row = 6; row < 9; ++row)
        EXPECT_TRUE(cache[row].isNull()) << row;

    ASSERT_TRUE(site().clearRequests());
    table->setContentOffset(QPointF(0, 0), false);
    settle();
    checkShown();
    EXPECT_TRUE(targetsOf("images").isEmpty()) << targetsOf("images").join(' ').toStdString();
}

TEST_F(PeopleLists, ARatingWithoutAPhotoShowsNoneAndTheRowsBelowKeepTheirOwn)
{
    auto marks = std::make_shared<MarksTable>();
    Friends none = rating("Без фото", "2", "501");
    none.setImageFilePath(std::nullopt);
    marks->setDisplayedObjects({rating("Первый", "1", "501"), none, rating("Третий", "3", "503")});
    auto stack = show(marks);
    EXPECT_TRUE(marks->tableView()->cellForRow(1)->imageView()->image().isNull());
    const QImage third = marks->tableView()->cellForRow(2)->imageView()->image();
    ASSERT_FALSE(third.isNull());
    ASSERT_EQ(marks->imagesArray().size(), 3);
    EXPECT_TRUE(marks->imagesArray().at(1).isNull());
    EXPECT_EQ(marks->imagesArray().at(2), third) << "kept at its own row";
}

TEST_F(PeopleLists, SwipeToDeleteTakesARatingOutAndItsPhotoWithIt)
{
    auto marks = std::make_shared<MarksTable>();
    auto stack = showRatings(marks);
    const QList<QImage> photos = marks->imagesArray();
    ASSERT_EQ(photos.size(), 4);
    ASSERT_TRUE(site().clearRequests());
    TableView* table = marks->tableView();
    shell::Driver driver(*window, screentest::kShots, 2);
    const QPointF row = centreOf(table, 1);
    QString error;
    ASSERT_TRUE(driver.run(QStringLiteral("swipe-delete %1 %2").arg(row.x() + 40).arg(row.y()), &error))
        << error.toStdString();
    settle();
    ASSERT_EQ(table->numberOfRows(), 3);
    QStringList nicks;
    for (const Friends& f : marks->displayedObjects())
        nicks << f.friendsNick().value_or(QString());
    EXPECT_EQ(nicks, QStringList({"Светлана Егорова", "Виктор Степанов", "Мария Иванова"}));
    EXPECT_EQ(marks->imagesArray(), QList<QImage>({photos[0], photos[2], photos[3]}));
    EXPECT_EQ(table->cellForRow(1)->imageView()->image(), photos[2]);
    EXPECT_TRUE(site().requests().isEmpty()) << "nothing asked of the site";
}

// A reading that ends while a row's photo is still on its way is installed once the photo is in.
TEST_F(PeopleLists, ARatingsListThatComesWhileARowsPhotoIsFetchedFollowsTheFetch)
{
    const QString page = WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userPhotoMarks");
    auto marks = std::make_shared<MarksTable>();
    marks->setDisplayedObjects({rating("Раньше", "2", "503")});
    ASSERT_TRUE(delay("images", "/photo/", 400));
    marks->setVars(page);
    auto stack = show(marks);
    EXPECT_TRUE(RunLoop::runUntil([&] { return marks->tableView()->numberOfRows() == 4; }, 20000));
    settle();
    site().clearFaults();
    EXPECT_EQ(marks->displayedObjects().front().friendsNick(), "Светлана Егорова");
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(marks->tableView()->cellForRow(row)->imageView()->image().deviceIndependentSize(),
                  QSizeF(70, 70))
            << row;
}

// A reading started while an earlier one's list waits for a row's photo drops that list: the
// photo's end installs nothing, and the rows stay as they are until the later reading is done.
TEST_F(PeopleLists, ALaterReadingDropsTheListThatWaitsForARowsPhoto)
{
    const QString page = WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userPhotoMarks");
    auto marks = std::make_shared<MarksTable>();
    marks->setDisplayedObjects({rating("Раньше", "2", "503")});
    ASSERT_TRUE(delay("images", "/photo/", 400));
    // Both readings start while the row's photo is on its way; the second one's photo pages slow.
    QTimer::singleShot(50, marks.get(), [&] { marks->setVars(page); });
    QTimer::singleShot(200, marks.get(), [&] {
        EXPECT_TRUE(delay("site", "/dk?st.cmd=userPhoto&", 300));
        marks->setVars(page);
    });
    auto stack = show(marks);
    ASSERT_TRUE(RunLoop::runUntil([&] { return !marks->imagesArray().value(0).isNull(); }, 20000));
    RunLoop::runFor(50);
    EXPECT_EQ(marks->tableView()->numberOfRows(), 1) << "the first reading's list is not shown";
    EXPECT_TRUE(RunLoop::runUntil([&] { return marks->tableView()->numberOfRows() == 4; }, 20000));
    site().clearFaults();
}

// A screen that goes before its reading ends is not touched by it.
TEST_F(PeopleLists, ARatingsScreenGoneBeforeItsReadingEndsIsLeftAlone)
{
    const QString page = WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userPhotoMarks");
    ASSERT_TRUE(site().clearRequests());
    auto marks = std::make_shared<MarksTable>();
    marks->setVars(page);
    marks.reset();
    EXPECT_TRUE(RunLoop::runUntil([] { return targetsOf("site").size() == 4; }, 20000));
    RunLoop::runFor(50);
}

} // namespace
