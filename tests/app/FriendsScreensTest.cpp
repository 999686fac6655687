// The friends lists: what the on-line list makes of a main page (marks, placeholder, the section
// paths), the friends list's further pages fetched from the site, the cells, deleting rows, and
// the toolbar sections and settings both lists open.
#include "app/SiteScreenTest.h"
#include "platform/base/StoreTestSupport.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "messaging/model/FriendMenuStructure.h"
#include "people/FirstTable.h"
#include "people/FriendsTable.h"
#include "people/GuestsTable.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "settings/FlipView.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

using Text = std::optional<QString>;

// A friend item as the site writes it; the name stands between the link's ">" and "<".
QString item(const QString& id, const QString& name,
             const QString& picture = QStringLiteral("/res/stub/il_128.png"))
{
    // The three-argument arg() fills every marker in one pass, so a name holding something like %1
    // is not expanded again. The arguments go in as id, name, picture, although the picture's %3
    // comes first in the markup.
    return QStringLiteral(
               "<li><div class=\"uc\"><table><tr><td><img src=\"%3\" alt=\"\"/></td><td "
               "valign=\"middle\"><a href=\"/dk?st.cmd=friendMain&amp;st.friendId=%1&amp;st.frwd=on\">%2"
               "</a></td></tr></table></div></li>\n")
        .arg(id, name, picture);
}

// An item whose tail holds no name at all.
QString namelessItem()
{
    // The bare word friendId is there but no link follows it. The walk test below relies on this
    // still being read as a record of its own, since it expects three records with this one in the
    // middle.
    return QStringLiteral("<li><div class=\"uc\">friendId</td><td valign=\"middle\"></li>\n");
}

// The items are joined on rather than filled in with arg(), so percent signs inside them stay as
// they are.
QString page(const QString& items)
{
    return QStringLiteral(
               "<wml><card id=\"main\" title=\"Моя страница\"><p><b>Друзья на сайте</b></p>\n<ul>\n") +
           items + QStringLiteral("</ul>\n</card></wml>\n");
}

// An absent name becomes a visible marker, so a comparison can tell it from a name that is present
// but empty.
QStringList names(const QList<Friends>& list)
{
    QStringList out;
    for (const Friends& f : list)
        out << f.friendsName().value_or(QStringLiteral("<absent>"));
    return out;
}

// Only the name and, if given, the picture are set. The status keeps whatever the default
// constructor gives it.
Friends person(const QString& name, Text picture = std::nullopt)
{
    Friends f;
    f.setFriendsName(name);
    f.setImageFilePath(std::move(picture));
    return f;
}

// Each list of person records, behind the operations they share.
struct Kind {
    // Used both in failure messages and as the suffix of the generated test name, so it must be a
    // plain identifier, and unique in the array.
    const char* name;
    // A factory rather than a finished screen: the array is filled before main() runs, while a
    // screen must be built inside the test, after SetUp, and new for each test.
    std::function<std::shared_ptr<PeopleTable>()> make;
};

const Kind kKinds[] = {
    {"FirstTable", [] { return std::make_shared<FirstTable>(); }},
    {"FriendsTable", [] { return std::make_shared<FriendsTable>(); }},
    {"GuestsTable", [] { return std::make_shared<GuestsTable>(); }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

// Base of the screen tests here: it adds an on-line list and a way to aim touches at a row. Test
// bodies fill the list with setVars() and put it on display with show().
class FriendsScreens : public SiteScreenTest {
protected:
    // Made once the double runs: the site client takes the site's address when it is first used.
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        online = std::make_shared<FirstTable>();
    }

    // Shared, because show() is handed the list while the test goes on reading it.
    std::shared_ptr<FirstTable> online;

    // Turns a row into a point in window coordinates for the touch helpers. Call it after show(),
    // because mapTo() needs the window to be an ancestor of the table.
    QPointF centreOf(PeopleTable& screen, int row)
    {
        TableView* table = screen.tableView();
        // The rectangle becomes a QRectF before the centre is taken, as QRect::center() works on
        // whole pixels and the last pixel inside. For x 0, y 40, 320 by 40, QRect gives (159, 59)
        // and QRectF gives (160, 60).
        return QRectF(QRect(table->mapTo(window.get(), table->rectForRow(row).topLeft()),
                            table->rectForRow(row).size()))
            .center();
    }
};

TEST_F(FriendsScreens, NobodyOnLineLeavesTheSinglePlaceholderWithoutDisclosureAndItIgnoresTaps)
{
    online->setVars(QString::fromUtf8(testsupport::readTestData("pages/main.wml")));
    ASSERT_EQ(online->displayedObjects().size(), 1);
    const Friends shown = online->displayedObjects().front();
    EXPECT_EQ(shown.friendsName(), "Нету друзей онлайн");
    EXPECT_EQ(shown.friendsStatus(), "offline");
    EXPECT_EQ(shown.imageFilePath(), "sadsmiley.png");

    auto stack = show(online);
    TableViewCell* cell = online->tableView()->cellForRow(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->accessory(), TableViewCell::Accessory::None);
    EXPECT_EQ(cell->textLabel()->text(), "Нету друзей онлайн");
    EXPECT_FALSE(cell->imageView()->image().isNull());
    saveShot("friends-online-nobody");
    // The tap must have no effect in two places: no row becomes selected, and the stack still
    // holds the list alone.
    touches::tap(window.get(), centreOf(*online, 0));
    settle();
    EXPECT_EQ(online->tableView()->selectedRow(), std::nullopt);
    EXPECT_EQ(stack->count(), 1);

    // A friend's row, by contrast, takes the tap.
    online->setVars(page(item("5012", "Вася")));
    online->tableView()->reloadData();
    EXPECT_EQ(online->tableView()->cellForRow(0)->accessory(), TableViewCell::Accessory::DisclosureIndicator);
    // The same row is tapped as before, so the different outcome comes from the record and not
    // from where the touch lands.
    touches::tap(window.get(), centreOf(*online, 0));
    settle();
    EXPECT_EQ(online->tableView()->selectedRow(), 0);
}

TEST_F(FriendsScreens, ThreeFriendsOnLineAreMarkedOnlineWithTheGreenHatAndOpenMore)
{
    // The three items carry different pictures: a full address, a site path and the default of
    // item(). All of them must give way to the green hat, while the names and their order stay as
    // the page has them.
    online->setVars(page(item("5012", "Вася", "https://i.network.example/avatar/5012.jpg") +
                         item("5020", "Оля Иванова", "/res/stub/il_she_128.png") + item("5031", "Петя")));
    const QList<Friends> list = online->displayedObjects();
    EXPECT_EQ(names(list), QStringList({"Вася", "Оля Иванова", "Петя"}));
    for (const Friends& f : list) {
        EXPECT_EQ(f.friendsStatus(), "online") << f.friendsName()->toStdString();
        EXPECT_EQ(f.imageFilePath(), "hatgreen.png") << f.friendsName()->toStdString();
    }

    auto stack = show(online);
    for (int row = 0; row < 3; ++row) {
        TableViewCell* cell = online->tableView()->cellForRow(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->accessory(), TableViewCell::Accessory::DisclosureIndicator);
        // The size is in points, independent of the screen's scale; the pixel size is checked in
        // the test on reused cells.
        EXPECT_EQ(cell->imageView()->image().deviceIndependentSize(), QSizeF(30, 30));
    }
    saveShot("friends-online");
}

// The walk marks records until the first stand-in for an empty list, whatever case its name is
// in, or a record without a name; what follows it keeps what the page gave.
struct WalkCase {
    // Becomes the suffix of the test name, so letters, digits and underscores only.
    const char* name;
    // Markup of one whole list item, placed between two ordinary friends.
    QString standIn;
    // What the cell's title must read: the name exactly as the page spells it, or a question mark
    // where there is none.
    QString shownTitle;
};

void PrintTo(const WalkCase& c, std::ostream* out)
{
    *out << c.name;
}

// FriendsScreens already brings the test base class, so only the parameter interface is added
// here.
class PlaceholderWalk : public FriendsScreens, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlaceholderWalk, StopsAtTheFirstStandInAndLeavesTheRecordsAfterItAsRead)
{
    online->setVars(page(item("1", "Вася") + GetParam().standIn + item("3", "Петя", "/res/stub/il_128.png")));
    const QList<Friends> list = online->displayedObjects();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].friendsStatus(), "online");
    EXPECT_EQ(list[0].imageFilePath(), "hatgreen.png");
    EXPECT_EQ(list[1].friendsStatus(), "offline");
    EXPECT_EQ(list[1].imageFilePath(), "sadsmiley.png");
    // The question mark is the status a record has after reading and before the walk touches it.
    EXPECT_EQ(list[2].friendsStatus(), "?");
    EXPECT_EQ(list[2].imageFilePath(), "/res/stub/il_128.png");

    auto stack = show(online);
    TableViewCell* standIn = online->tableView()->cellForRow(1);
    EXPECT_EQ(standIn->accessory(), TableViewCell::Accessory::None);
    EXPECT_EQ(standIn->textLabel()->text(), GetParam().shownTitle);
    EXPECT_EQ(online->tableView()->cellForRow(2)->accessory(), TableViewCell::Accessory::DisclosureIndicator);
    EXPECT_TRUE(online->tableView()->cellForRow(2)->imageView()->image().isNull()) << "a page address";
}

INSTANTIATE_TEST_SUITE_P(Names, PlaceholderWalk,
                         ::testing::Values(WalkCase{"OtherCase", item("2", "НЕТУ друзей ОНЛАЙН"),
                                                    "НЕТУ друзей ОНЛАЙН"},
                                           WalkCase{"NoName", namelessItem(), "?"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstTableSectionPaths, AreAbsentBeforeTheFirstMainPageAndTheFixedValuesAfterAnyPageTheEmptyOneIncluded)
{
    // Globals is one object for the whole process, and any earlier test that gave a page to a
    // FirstTable has already set the paths. The absent state can therefore only be seen in a new
    // process.
    storetest::inFreshProcess([] {
        // A reference, not a copy, so the later checks see what setVars() has written.
        const Globals& g = Globals::sharedInstance();
        // Pairs each getter with its expected value, so the same table serves three passes: before
        // any page, after a null page, and after a real one.
        const std::pair<Text (Globals::*)() const, const char*> paths[] = {
            {&Globals::messagesLink, "/dk?st.cmd=userDlgs"},
            {&Globals::visitorsLink, "/dk?st.cmd=userGuests"},
            {&Globals::markLink, "/dk?st.cmd=userPhotoMarks"},
            {&Globals::userFriendsBirthday, "/dk?st.cmd=userFriendsBirthday"},
            {&Globals::friendsLink, "/dk?st.cmd=userFriends"},
            {&Globals::photosLink, "/dk?st.cmd=userMenuPhoto"},
            {&Globals::userGroupsLink, "/dk?st.cmd=userAltGroups"},
            {&Globals::onlineFriendsLink, "/dk?st.cmd=userFriendsOnline"},
            {&Globals::peopleSearchLink, "/dk?st.cmd=usersSearch"},
        };
        // This pass has to come before the first setVars() call, which fills the paths for good as
        // far as this test goes.
        for (const auto& [get, value] : paths)
            EXPECT_EQ((g.*get)(), std::nullopt) << value;

        FirstTable table;
        table.setVars(QString());
        EXPECT_TRUE(table.displayedObjects().isEmpty());
        for (const auto& [get, value] : paths)
            EXPECT_EQ((g.*get)(), QString::fromLatin1(value));

        // A main page with links of its own changes none of them.
        table.setVars(QString::fromUtf8(testsupport::readTestData("pages/main.wml")));
        for (const auto& [get, value] : paths)
            EXPECT_EQ((g.*get)(), QString::fromLatin1(value));
    });
}

// Runs every test below once for each entry of kKinds, so behaviour expected here must hold for
// all the lists named there.
class BothLists : public FriendsScreens, public ::testing::WithParamInterface<Kind> {};

TEST_P(BothLists, CellsShowTheNameOrAQuestionMarkInHelveticaOnFortyPointRowsUnderTheTintedBar)
{
    auto screen = GetParam().make();
    // The second record has an empty name and the third has none of its four fields. Both must
    // come out as a question mark, so a cell may not treat only the absent name as missing.
    screen->setDisplayedObjects(
        {person("Анна Смирнова"), person(""), Friends(Text(), Text(), Text(), Text())});
    auto stack = show(screen);
    EXPECT_EQ(screen->tableView()->rowHeight(), 40);
    EXPECT_EQ(stack->navigationBar()->tintColor(), Style::rgba(0.517, 0.768, 0.188, 0.6));
    const QString titles[] = {"Анна Смирнова", "?", "?"};
    for (int row = 0; row < 3; ++row) {
        TableViewCell* cell = screen->tableView()->cellForRow(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->style(), TableViewCell::Style::Subtitle);
        EXPECT_EQ(cell->reuseIdentifier(), "MyCell");
        EXPECT_EQ(cell->textLabel()->text(), titles[row]);
        EXPECT_TRUE(cell->detailTextLabel()->text().isEmpty());
        EXPECT_EQ(cell->textLabel()->font(), Style::font("Helvetica", 16));
        EXPECT_EQ(cell->detailTextLabel()->font(), Style::font("Helvetica", 14));
    }
}

// Only a picture shipped under the record's name shows; anything else leaves the cell without
// one, also when the cell showed a picture for another row before.
TEST_P(BothLists, ShowOnlyShippedPicturesAlsoInAReusedCell)
{
    // An empty path and an absent one are separate cases, and so are a bare file name that is not
    // shipped and paths that point to the site or the network.
    const std::pair<Text, bool> cases[] = {
        {QStringLiteral("hatgreen.png"), true},
        {QStringLiteral("https://i.network.example/avatar/5012.jpg"), false},
        {QStringLiteral("/res/stub/il_she_128.png"), false},
        {QStringLiteral("nosuch.png"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    auto screen = GetParam().make();
    screen->setDisplayedObjects({person("Вася", QStringLiteral("hatgreen.png"))});
    auto stack = show(screen);
    // Each turn starts with the green hat in the cell and puts it back at the end. Without that, a
    // picture left over from another record would go unnoticed, because the cell would have been
    // blank to begin with.
    for (const auto& [picture, shown] : cases) {
        SCOPED_TRACE(picture.value_or("<absent>").toStdString());
        // Kept across the reload to prove that the same cell object comes back. If a new cell were
        // made, the check for a leftover picture would prove nothing.
        TableViewCell* before = screen->tableView()->cellForRow(0);
        ASSERT_FALSE(before->imageView()->image().isNull()) << "the cell shows a picture first";
        screen->setDisplayedObjects({person("Вася", picture)});
        screen->tableView()->reloadData();
        TableViewCell* cell = screen->tableView()->cellForRow(0);
        EXPECT_EQ(cell, before) << "the cell is handed out again";
        EXPECT_EQ(!cell->imageView()->image().isNull(), shown);
        if (shown) {
            EXPECT_EQ(cell->imageView()->image().deviceIndependentSize(), QSizeF(30, 30));
            // 60 pixels over a scale of 2 gives the 30 points checked above.
            EXPECT_EQ(cell->imageView()->image().size(), QSize(60, 60)) << "drawn at 2x";
        }
        screen->setDisplayedObjects({person("Вася", QStringLiteral("hatgreen.png"))});
        screen->tableView()->reloadData();
    }
}

TEST_P(BothLists, DeletingARowWithTheSwipeKeepsTheOthersInOrderAndAsksNothingOfTheSite)
{
    auto screen = GetParam().make();
    screen->setDisplayedObjects({person("Вася"), person("Оля"), person("Петя"), person("Маша")});
    auto stack = show(screen);
    // Cleared after the list is on display, so the empty log at the end speaks for the swipe and
    // the deletion alone.
    ASSERT_TRUE(site().clearRequests());
    TableView* table = screen->tableView();
    // A drag of 80 points to the left, starting at the centre of row 1 and staying level, which
    // brings out that row's delete button.
    touches::drag(window.get(), centreOf(*screen, 1), centreOf(*screen, 1) - QPointF(80, 0));
    settle();
    ASSERT_EQ(table->rowShowingDeleteButton(), 1);
    QAbstractButton* remove = table->deleteButton();
    ASSERT_NE(remove, nullptr);
    touches::tap(window.get(),
                 QRectF(QRect(remove->mapTo(window.get(), QPoint(0, 0)), remove->size())).center());
    settle();
    // Records and table are checked separately, since a deletion has to change both. Оля leaves
    // index 1, Петя moves from 2 to 1 and Маша from 3 to 2.
    EXPECT_EQ(names(screen->displayedObjects()), QStringList({"Вася", "Петя", "Маша"}));
    EXPECT_EQ(table->numberOfRows(), 3);
    EXPECT_EQ(table->cellForRow(1)->textLabel()->text(), "Петя");
    EXPECT_TRUE(site().requests().isEmpty());
}

TEST_P(BothLists, FlipOpensANewSettingsScreenOnTheListsStack)
{
    auto screen = GetParam().make();
    auto stack = show(screen);
    // Set to another status first, so that finding SettingsShown afterwards can only come from
    // opening the screen.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::FriendsChosen);
    screen->flip();
    settle();
    ASSERT_EQ(stack->count(), 2);
    // The cast gives null for any other class, so this checks the type of the screen on top, not
    // just that one was pushed.
    EXPECT_NE(qobject_cast<FlipView*>(stack->topScreen()), nullptr);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown)
        << "the settings screen is on display";
}

INSTANTIATE_TEST_SUITE_P(Screens, BothLists, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The friends list goes back to the main page through whatever controller is in place.
TEST_F(FriendsScreens, TheWayBackToTheMainPageIsAskedOfTheController)
{
    // The list is never put on display here; the request does not depend on it being on a stack.
    FriendsTable all;
    all.loadmainmenu();
    // Comparing the whole list also proves that the request was made exactly once.
    EXPECT_EQ(navigator->requests, QStringList{"loadmainmenu"});
    EXPECT_TRUE(site().requests().isEmpty()) << "the controller fetches the page, not the list";
}

// The toolbars hold their sections (the friends list also "Выйти"), stand at the bottom of the
// window while their list is on display, and go when a friend page is pushed or the list leaves.
TEST_F(FriendsScreens, ToolbarsHoldTheirButtonsAndShowWhileTheirListIsOnDisplay)
{
    auto all = std::make_shared<FriendsTable>();
    // Picture names in toolbar order, with an empty string for a button that shows text. The raw
    // pointers stay valid because online and all are held to the end of the test.
    const std::pair<PeopleTable*, QStringList> bars[] = {
        {online.get(), {"friends2.png", "msgs2.png", "foto.png"}},
        {all.get(), {"msgs2.png", "foto.png", ""}},
    };
    const QMap<QString, QString> titles{
        {"friends2.png", "Друзья"}, {"msgs2.png", "Сообщения"}, {"foto.png", "Мои Фотки"}, {"", "Выйти"}};
    for (const auto& [screen, pictures] : bars) {
        Toolbar* bar = screen->toolbar();
        ASSERT_NE(bar, nullptr);
        // 430 plus 50 is 480, so the bar ends at the window's lower edge. The frame is already set
        // before the bar has a parent.
        EXPECT_EQ(bar->geometry(), QRect(0, 430, 320, 50));
        EXPECT_EQ(bar->parentWidget(), nullptr) << "off the screen until its list shows";
        EXPECT_EQ(bar->tintColor(), Style::listBarTint());
        const QList<BarButtonItem*> items = bar->items();
        // The two extra items are the flexible spaces at either end: three buttons make five
        // items, and button i stands at index i + 1.
        ASSERT_EQ(items.size(), pictures.size() + 2);
        EXPECT_EQ(items.front()->kind(), BarButtonItem::Kind::FlexibleSpace);
        EXPECT_EQ(items.back()->kind(), BarButtonItem::Kind::FlexibleSpace);
        for (int i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(items[i + 1]->pictureName(), pictures[i]);
            EXPECT_EQ(items[i + 1]->title(), titles.value(pictures[i]));
            EXPECT_EQ(items[i + 1]->kind(),
                      pictures[i].isEmpty() ? BarButtonItem::Kind::Text : BarButtonItem::Kind::Picture);
        }
    }
    // Index 3 is the text button: a space at 0, messages at 1, photos at 2.
    EXPECT_EQ(all->toolbar()->items()[3]->style(), BarButtonItem::Style::Bordered);
    // Triggered directly instead of tapped, because the bar has no parent yet and cannot be
    // touched.
    all->toolbar()->items()[3]->trigger();
    EXPECT_EQ(navigator->requests, QStringList{"sitelogout"}) << "the controller signs out";

    all->setDisplayedObjects({person("Вася"), person("Оля")});
    auto stack = show(all);
    Toolbar* bar = all->toolbar();
    EXPECT_EQ(bar->parentWidget(), window.get());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 430, 320, 50));
    // Equal to the bar's height, which lets the last rows scroll clear of it. It has to go back to
    // 0 together with the bar, as checked after the push.
    EXPECT_EQ(all->tableView()->bottomInset(), 50);
    saveShot("friends-toolbar");

    // The tap goes to an ordinary record and pushes a page on top of the list, which is what takes
    // the bar off the window.
    touches::tap(window.get(), centreOf(*all, 0));
    settle();
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(bar->parentWidget(), nullptr) << "the friend page has none";
    EXPECT_EQ(all->tableView()->bottomInset(), 0);
    stack->pop(true);
    settle();
    EXPECT_EQ(bar->parentWidget(), window.get()) << "back on the list, the toolbar is back";
}

// Signs in and reads the first friends page before each test, so the test bodies see only the
// requests that the lists make themselves.
class FriendsTableOnTheSite : public FriendsScreens {
protected:
    void SetUp() override
    {
        FriendsScreens::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // session or a first page.
        ASSERT_FALSE(signInAsDemo().isEmpty());
        // No earlier read leaves links behind.
        FriendMenuStructure::sharedInstance().setFriendspages(std::nullopt);
        firstPage = WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userFriends");
        // Makes sure that the page really links to further pages; without such links the tests on
        // fetching them would have nothing to follow.
        ASSERT_TRUE(firstPage.contains("st_page=3"));
        // Drops the sign-in and the first page from the log, so siteTargets() starts empty in each
        // test.
        ASSERT_TRUE(site().clearRequests());
    }

    // The demo user's friends' names in the data file's order.
    static QStringList demoFriends()
    {
        QFile file(testsupport::SiteDouble::demoData());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
        QMap<QString, QString> byId;
        QJsonArray friendIds;
        // One pass collects every person's name by id and, on the way, the demo user's friend ids.
        // Names are looked up only after the loop, because a friend may stand later in the array
        // than the demo user.
        for (const auto& entry : data["people"].toArray()) {
            const QJsonObject p = entry.toObject();
            byId.insert(p["id"].toString(), p["name"].toString());
            if (p["login"].toString() == data["demo"].toString())
                friendIds = p["friends"].toArray();
        }
        QStringList out;
        // Follows the order of the friend ids, not that of the map, which is sorted by key.
        for (const auto& id : friendIds)
            out << byId.value(id.toString());
        return out;
    }

    // Handed to setVars() as it is, which is why page 1 does not appear among the requests the
    // tests expect.
    QString firstPage;
};

TEST_F(FriendsTableOnTheSite, FetchesExactlyTheTwoFurtherPagesInOrderAndListsEveryFriendInPageOrder)
{
    auto all = std::make_shared<FriendsTable>();
    all->setVars(firstPage);
    // The whole list is compared, so a repeated request, a request for page 1 or a changed order
    // would fail here.
    EXPECT_EQ(siteTargets(),
              QStringList({"/dk?st.cmd=userFriends&st_page=2", "/dk?st.cmd=userFriends&st_page=3"}));
    const QStringList expected = demoFriends();
    // Twelve friends at up to five a page fall into 5, 5 and 2, which is why exactly two more
    // pages are needed.
    ASSERT_EQ(expected.size(), 12) << "three pages of five";
    EXPECT_EQ(names(all->displayedObjects()), expected);
    EXPECT_FALSE(FriendMenuStructure::sharedInstance().bAddPageLinks());

    auto stack = show(all);
    saveShot("friends-all");
}

TEST_F(FriendsTableOnTheSite, APageThatCannotBeFetchedAddsNobodyAndTheWalkGoesOn)
{
    testsupport::SiteFault drop;
    drop.kind = "drop";
    // Only the second page is dropped, so the third must still be asked for and read.
    drop.path = "/dk?st.cmd=userFriends&st_page=2";
    ASSERT_TRUE(site().injectFault(drop));
    FriendsTable all;
    all.setVars(firstPage);
    // Looks at the last target alone, which leaves open how often page 2 is tried but proves that
    // the walk went past it.
    EXPECT_EQ(siteTargets().last(), "/dk?st.cmd=userFriends&st_page=3");
    const QStringList expected = demoFriends();
    // Indexes 0 to 4 come from page 1 and 10 to 11 from page 3, seven names in all; the five of
    // page 2, indexes 5 to 9, are missing.
    EXPECT_EQ(names(all.displayedObjects()), expected.mid(0, 5) + expected.mid(10));
}

// The toolbar's sections read their page and hand it to the controller under the status that
// shows it.
TEST_F(FriendsTableOnTheSite, ToolbarSectionsHandTheirPageToTheControllerUnderTheirStatus)
{
    // Sets the section paths in Globals, which are absent until a FirstTable has been given a
    // page.
    online->setVars(QString());
    const struct {
        // A member of the shared base class, called on the on-line list. The shared pointer is
        // dereferenced for the call because it has no operator for member pointers.
        void (PeopleTable::*operation)();
        int status;
        const char* target;
    } sections[] = {
        {&PeopleTable::loadfriends, Globals::Status::FriendsChosen, "/dk?st.cmd=userFriends"},
        {&PeopleTable::loadmessages, Globals::Status::MessagesChosen, "/dk?st.cmd=userDlgs"},
        {&PeopleTable::loadphotos, Globals::Status::OwnAlbumChosen, "/dk?st.cmd=userMenuPhoto"},
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.target);
        // Cleared on every turn, so each section must account for exactly one request of its own.
        ASSERT_TRUE(site().clearRequests());
        // Results pile up over the three sections, so growth by one is checked rather than a fixed
        // count.
        const size_t before = navigator->results.size();
        ((*online).*s.operation)();
        EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), s.status);
        EXPECT_EQ(siteTargets(), QStringList{s.target});
        ASSERT_EQ(navigator->results.size(), before + 1);
        EXPECT_FALSE(navigator->results.back().isEmpty());
    }
}

} // namespace
