// The toolbar home against the site double: its frames, the start page, each section's title,
// left item and address (with the two slashes the links give it), the swap of the toolbar rows,
// the settings screen and the empty ad banner.
#include "app/SiteScreenTest.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "home/HubStrip.h"
#include "home/NewMainView.h"
#include "people/FirstTable.h"
#include "platform/base/Settings.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Transition.h"
#include "settings/FlipView.h"

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

// The fixture signs the demo user in, puts the home screen on a navigation stack above a plain
// screen and waits for the start page, so each test begins with the first toolbar row showing and
// one page loaded. The helpers find buttons through the rows' items and tap them by position in
// the window. Tests then compare the screen's state with the requests the site double has
// recorded, so they clear that record before the step they want to measure.
class HomeScreen : public SiteScreenTest {
protected:
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        // Checked before anything is requested: if the connector's prefix were not the double's
        // address, the request lists would prove nothing. A fatal failure here keeps the test body
        // from running.
        ASSERT_EQ(WapConnector::sharedInstance().constatntHttpPrefix(), site().siteUrl());
        // As the controller does on a main page: the lists and the section paths first.
        FirstTable online;
        online.setVars(signInAsDemo());
        stack = show(std::make_shared<Screen>());
        // Drops the sign-in requests, so that the first test finds the start page as the sole
        // recorded target.
        ASSERT_TRUE(site().clearRequests());
        home = std::make_shared<NewMainView>();
        home->setTitle(QStringLiteral("Анна Смирнова"));
        stack->push(home, true);
        settle();
        waitForPage();
    }

    // A failed wait returns from this helper alone. In a test body the failure is recorded but the
    // test runs on.
    void waitForPage()
    {
        ASSERT_TRUE(RunLoop::runUntil([this] { return !home->webview()->isLoading(); }, 10000));
        // The page's pictures come from the image host; let them arrive for the screenshots.
        settle();
    }

    // Items whose view is no Button, such as the flexible spaces, are skipped, so indexes differ
    // from those of items(): the "more" button is items()[5] but the fifth button, index 4.
    QList<Button*> buttonsOf(Toolbar* row) const
    {
        QList<Button*> buttons;
        for (BarButtonItem* item : row->items())
            if (auto* button = qobject_cast<Button*>(item->view()))
                buttons << button;
        return buttons;
    }

    // The tap goes to a point and not to the widget, so whatever lies on top there gets it. A 52
    // by 52 button whose corner maps to (10, 370) is tapped at (36, 396). mapTo needs the view to
    // be inside the window, so a button of a row that is off the screen cannot be tapped.
    void tap(QWidget* view)
    {
        touches::tap(window.get(),
                     QRectF(QRect(view->mapTo(window.get(), QPoint(0, 0)), view->size())).center());
    }

    // The rows that are subviews of the screen now.
    QList<Toolbar*> rowsOnScreen() const
    {
        QList<Toolbar*> rows;
        // The order is first row, then second, whatever their stacking. Membership goes by parent,
        // so a hidden row that is still a subview counts.
        for (Toolbar* row : {home->toolbar(), home->toolbar2()})
            if (row && row->parentWidget() == home->view())
                rows << row;
        return rows;
    }

    // Swaps the rows with a tap on the button and follows the swap to its end: from the moment
    // the outgoing row leaves, the incoming one is the screen's only row.
    void swapWith(Button* button, Toolbar* incoming, Toolbar* outgoing)
    {
        tap(button);
        ASSERT_EQ(rowsOnScreen().size(), 2) << "the incoming row waits behind until the swap starts";
        EXPECT_EQ(home->view()->children().indexOf(incoming), 0) << "inserted backmost";
        // Both flags latch. The condition is evaluated repeatedly while the loop runs, so a second
        // row seen at any of those checks after the start is remembered even if it has gone by the
        // end.
        bool started = false;
        bool bothAfterStart = false;
        ASSERT_TRUE(RunLoop::runUntil(
            [&] {
                started = started || outgoing->parentWidget() == nullptr;
                bothAfterStart = bothAfterStart || (started && rowsOnScreen().size() == 2);
                // Without the started part the wait could end at once, before the transition has
                // begun to play.
                return started && !Transition::isPlaying(incoming);
            },
            5000));
        EXPECT_FALSE(bothAfterStart);
        EXPECT_EQ(rowsOnScreen(), QList<Toolbar*>{incoming});
        EXPECT_EQ(incoming->geometry(), QRect(0, 370, 320, 50));
        EXPECT_TRUE(incoming->isVisible());
    }

    std::shared_ptr<NavigationStack> stack;
    std::shared_ptr<NewMainView> home;
};

TEST_F(HomeScreen, PutsTheBrowserTheFirstRowAndTheBannerAtTheirPlacesAndOpensTheStartPage)
{
    EXPECT_EQ(home->view()->size(), QSize(320, 416));
    EXPECT_EQ(home->webview()->geometry(), QRect(0, 0, 320, 370));
    // The banner ends where the toolbar starts: 322 + 48 = 370. The toolbar itself reaches 420,
    // four past the view's height of 416.
    EXPECT_EQ(home->adBanner()->geometry(), QRect(0, 322, 320, 48));
    // The strip over the banner's place is on top of everything, the banner under it.
    const QObjectList onScreen = home->view()->children();
    // Qt keeps child widgets in stacking order, backmost first, so the last child is the topmost.
    EXPECT_EQ(onScreen.last(), home->hubStrip()) << "on top of everything";
    EXPECT_EQ(home->hubStrip()->geometry(), home->adBanner()->geometry());
    EXPECT_LT(onScreen.indexOf(home->adBanner()), onScreen.indexOf(home->hubStrip()));
    EXPECT_EQ(rowsOnScreen(), QList<Toolbar*>{home->toolbar()});
    EXPECT_EQ(home->toolbar()->geometry(), QRect(0, 370, 320, 50));
    EXPECT_EQ(home->toolbar2()->parentWidget(), nullptr);

    const std::pair<Toolbar*, QStringList> rows[] = {
        {home->toolbar(), {"msgs.png", "friends.png", "guests.png", "friendsonline.png", "more.png"}},
        {home->toolbar2(),
         {"funnyfoto.png", "search.png", "marks.png", "groups.png", "foto.png", "less.png"}},
    };
    const QSize sizes[] = {{52, 52}, {32, 32}};
    for (int r = 0; r < 2; ++r) {
        const auto& [row, pictures] = rows[r];
        EXPECT_EQ(row->tintColor(), Style::rgba(162 / 255.0, 196 / 255.0, 55 / 255.0, 0.001));
        const QList<BarButtonItem*> items = row->items();
        // The two extra items are the flexible spaces at the ends: 5 + 2 = 7 in the first row, 6 +
        // 2 = 8 in the second.
        ASSERT_EQ(items.size(), pictures.size() + 2);
        EXPECT_EQ(items.front()->kind(), BarButtonItem::Kind::FlexibleSpace);
        EXPECT_EQ(items.back()->kind(), BarButtonItem::Kind::FlexibleSpace);
        const QList<Button*> buttons = buttonsOf(row);
        ASSERT_EQ(buttons.size(), pictures.size());
        for (int i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->currentPictureName(), pictures[i]);
            EXPECT_EQ(buttons[i]->size(), sizes[r]) << pictures[i].toStdString();
            if (i > 0) {
                // QRect::right() is x + width - 1, so touching buttons pass: one 52 wide at x 0
                // has right 51, and the next may start at 52.
                EXPECT_GT(buttons[i]->x(), buttons[i - 1]->geometry().right()) << "side by side";
            }
        }
    }
    EXPECT_EQ(home->btnMore(), buttonsOf(home->toolbar()).last());
    EXPECT_EQ(home->moreButtonItem(), home->toolbar()->items()[5]);

    NavigationBar* bar = stack->navigationBar();
    EXPECT_EQ(bar->titleView()->text(), "Анна Смирнова");
    ASSERT_NE(bar->rightItem(), nullptr);
    EXPECT_EQ(bar->rightItem()->pictureName(), "settings.png");
    EXPECT_EQ(bar->leftItem(), nullptr);
    EXPECT_EQ(window->backButton(), nullptr) << "the login screen below is out of reach";
    EXPECT_EQ(home->mBackBtn()->pictureName(), "back.png");
    EXPECT_EQ(home->mBackBtn()->style(), BarButtonItem::Style::Bordered);
    EXPECT_EQ(home->mReloadBtn()->pictureName(), "reload.png");
    EXPECT_EQ(home->mReloadBtn()->style(), BarButtonItem::Style::Plain);

    // One slash: the start page's path is written out, not taken from the session.
    EXPECT_EQ(siteTargets(), QStringList{"/dk?st.cmd=userMain"});
    EXPECT_EQ(home->webview()->url().toString(), site().siteUrl() + "/dk?st.cmd=userMain");
    EXPECT_FALSE(home->webview()->document().blocks.isEmpty());
    saveShot("home-start");
}

// One row of the section table: the method to call and what the screen and the site must show
// afterwards.
struct SectionCase {
    const char* name;
    void (NewMainView::*operation)();
    QString title;
    bool reload; // the reload item at the left, else the back item
    // Carries its own leading slash, which is what doubles up behind the address's slash.
    QString link;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SectionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SectionCase& c, std::ostream* out)
{
    *out << c.name;
}

const SectionCase kSections[] = {
    {"messages", &NewMainView::loadmessages, "Сообщения", true, "/dk?st.cmd=userDlgs"},
    {"friends", &NewMainView::loadfriends, "Друзья", false, "/dk?st.cmd=userFriends"},
    {"guests", &NewMainView::loadguests, "Гости", false, "/dk?st.cmd=userGuests"},
    {"onlineFriends", &NewMainView::loadonlinefriends, "Друзья Онлайн", false,
     "/dk?st.cmd=userFriendsOnline"},
    {"marks", &NewMainView::loadmarks, "Оценки", false, "/dk?st.cmd=userPhotoMarks"},
    {"groups", &NewMainView::loadgroups, "Группы", false, "/dk?st.cmd=userAltGroups"},
    {"peopleSearch", &NewMainView::loadpeoplesearch, "Поиск Людей", false, "/dk?st.cmd=usersSearch"},
    {"photos", &NewMainView::loadphotos, "Фото", false, "/dk?st.cmd=userMenuPhoto"},
};

// HomeScreen already brings in the test base class, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class Section : public HomeScreen, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(Section, TitlesTheScreenPutsItsLeftItemAndOpensTheSiteAddressSlashLink)
{
    const SectionCase& c = GetParam();
    // The start page loaded in SetUp is in the record and would otherwise head the list compared
    // below.
    ASSERT_TRUE(site().clearRequests());
    ((*home).*c.operation)();
    EXPECT_EQ(home->title(), c.title);
    EXPECT_EQ(stack->navigationBar()->titleView()->text(), c.title);
    // Title and left item are read before the page is waited for, so the operation has to set them
    // at once and not when loading ends.
    BarButtonItem* left = c.reload ? home->mReloadBtn() : home->mBackBtn();
    EXPECT_EQ(home->leftBarItem(), left);
    EXPECT_EQ(stack->navigationBar()->leftItem(), left);
    waitForPage();

    // The address's own "/" and the link's leading one both stand.
    QStringList expected{"/" + c.link};
    // Photos gives two targets, "/dk?st.cmd=userMenuPhoto" and then "//dk?st.cmd=userMenuPhoto".
    // The other sections give just the one with two slashes.
    if (c.operation == &NewMainView::loadphotos)
        expected.prepend(c.link); // the site client's fetch of the photos page, before the browser
    EXPECT_EQ(siteTargets(), expected);
    EXPECT_EQ(home->webview()->url().toString(), site().siteUrl() + "/" + c.link);
    EXPECT_FALSE(home->webview()->document().blocks.isEmpty());
    if (c.operation == &NewMainView::loadfriends)
        saveShot("home-friends");
}

// The name becomes the last part of the test's name, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Home, Section, ::testing::ValuesIn(kSections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeScreen, EveryButtonOfBothRowsOpensItsSection)
{
    const QStringList firstRow{"Сообщения", "Друзья", "Гости", "Друзья Онлайн"};
    const QList<Button*> first = buttonsOf(home->toolbar());
    // Bounded by the four titles, which leaves the fifth button, "more", for the swap below.
    for (int i = 0; i < firstRow.size(); ++i) {
        tap(first[i]);
        EXPECT_EQ(home->title(), firstRow[i]);
    }
    // The second row's buttons can be tapped only once the swap has put their row into the window.
    tap(home->btnMore());
    settle();
    ASSERT_EQ(rowsOnScreen(), QList<Toolbar*>{home->toolbar2()});
    saveShot("home-second-row");

    // The funny-pictures viewer is not here yet: its button leaves the screen as it is.
    const QStringList secondRow{"Друзья Онлайн", "Поиск Людей", "Оценки", "Группы", "Фото"};
    const QList<Button*> second = buttonsOf(home->toolbar2());
    // The first tap expects the title left by the last button of the first row. Five titles for
    // six buttons leave "less" untapped.
    for (int i = 0; i < secondRow.size(); ++i) {
        tap(second[i]);
        EXPECT_EQ(home->title(), secondRow[i]);
    }
}

TEST_F(HomeScreen, MoreThenLessLeavesTheFirstRowAloneAtTheToolbarPlace)
{
    // An ASSERT inside swapWith ends only that helper, so the wrapper is needed to stop the test.
    // The second swap depends on the first, which brings the "less" button on screen.
    ASSERT_NO_FATAL_FAILURE(swapWith(home->btnMore(), home->toolbar2(), home->toolbar()));
    ASSERT_NO_FATAL_FAILURE(swapWith(buttonsOf(home->toolbar2()).last(), home->toolbar(), home->toolbar2()));
    EXPECT_EQ(home->toolbar2()->parentWidget(), nullptr);
    EXPECT_EQ(home->toolbar()->items().size(), 7);
}

TEST_F(HomeScreen, SettingsOpenOnTopAndGoingBackShowsTheSamePageAndRow)
{
    // Moves away from the starting page and row first, so a return that reset either would show.
    home->loadguests();
    waitForPage();
    tap(home->btnMore());
    settle();
    const QUrl shown = home->webview()->url();
    ASSERT_TRUE(site().clearRequests());

    tap(stack->navigationBar()->rightItem()->view());
    settle();
    // The plain screen, the home and the settings.
    ASSERT_EQ(stack->count(), 3);
    EXPECT_NE(qobject_cast<FlipView*>(stack->topScreen()), nullptr);

    tap(window->backButton());
    settle();
    EXPECT_EQ(stack->topScreen(), home.get());
    EXPECT_EQ(home->webview()->url(), shown);
    EXPECT_EQ(rowsOnScreen(), QList<Toolbar*>{home->toolbar2()});
    EXPECT_EQ(window->backButton(), nullptr);
    EXPECT_TRUE(siteTargets().isEmpty()) << "nothing is loaded again";
}

TEST_F(HomeScreen, TheBannerAsksForThePublisherAndTheStripLetsTouchesThroughOutsideItsButtons)
{
    EXPECT_EQ(home->adBanner()->publisherId(), Settings::publisherId());
    // The comparison above would also hold for two empty ids, so the length is checked as well.
    EXPECT_EQ(home->adBanner()->publisherId().size(), 15);
    // Every point of the banner's place reaches one of the strip's shortcuts or the page below.
    int onShortcuts = 0;
    int throughToPage = 0;
    // The grid stays inside the banner's place: x runs from 2 to 314 and y from 323 to 365, 53 by
    // 8 points.
    for (int x = 2; x < 320; x += 6) {
        for (int y = 323; y < 370; y += 6) {
            const QPoint inWindow = home->view()->mapTo(window.get(), QPoint(x, y));
            QWidget* target = touchTargetAt(window.get(), inWindow);
            const bool shortcut =
                std::any_of(home->hubStrip()->shortcuts().cbegin(), home->hubStrip()->shortcuts().cend(),
                            [&](const Button* b) { return b == target; });
            const bool page = target == home->webview() || home->webview()->isAncestorOf(target);
            EXPECT_TRUE(shortcut || page)
                << x << "," << y << " reaches " << target->metaObject()->className();
            onShortcuts += shortcut;
            throughToPage += page;
        }
    }
    // Both counts must be above zero, or the loop would pass with a strip that takes every touch
    // or none.
    EXPECT_GT(onShortcuts, 0);
    EXPECT_GT(throughToPage, 0);
}

} // namespace

namespace {

// A page longer than the screen, scrolled to its end: its last line shows above the strip.
TEST_F(HomeScreen, APageScrolledToItsEndShowsItsLastLineAboveTheStrip)
{
    MyWebView* web = home->webview();
    ASSERT_GT(web->pageLayout().height, web->height()) << "the main page is longer than the screen";
    // Far beyond any expected height, so the view has to clamp it to its maximum, which the
    // assertion below confirms.
    web->setScrollY(1 << 20);
    settle();
    ASSERT_EQ(web->scrollY(), web->maximumScrollY());
    // Takes the lowest bottom edge of all boxes, so the result does not rest on their order in the
    // layout.
    qreal end = 0;
    for (const WebBox& box : web->pageLayout().boxes)
        end = std::max(end, box.rect.bottom());
    // The strip's top in the web view's coordinates, 322 - 0 = 322. Subtracting scrollY brings the
    // page's end into the same coordinates: an end at 1000 scrolled by 700 lies at 300, within the
    // accepted range above 262 and up to 322.
    const int stripTop = home->hubStrip()->geometry().top() - web->geometry().top();
    EXPECT_LE(end - web->scrollY(), stripTop);
    EXPECT_GT(end - web->scrollY(), stripTop - 60) << "and the page ends there, not far above";
    saveShot("home-page-end");
}

} // namespace
