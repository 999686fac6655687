// The messages list and the message view: what the list makes of the saved pages, the dialogs
// page the status-7 dispatch shows, a row opening its message with its picture, the answer
// posted to the site (or refused when empty), the return key, and swipe-to-delete. The app is
// driven by the shell's script driver, as a user would touch it.
#include "app/LaunchedAppTest.h"

#include "core/model/Parser.h"
#include "messaging/MessageDetailedView.h"
#include "messaging/MessagesTable.h"
#include "messaging/MsgsTableCell.h"
#include "people/FriendsTable.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toolbar.h"
#include "shell/Driver.h"
#include "shell/ViewTree.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

using apptest::LaunchedAppTest;
using platform::Label;
using platform::TableViewCell;

namespace {

// Without a host, as getSyncData() takes it. The dialogs are read through it both before an answer
// is sent and after.
const QString kDialogsPath = QStringLiteral("/dk?st.cmd=userDlgs");

// Reads a page from the test data, such as pages/main-notice.wml, as UTF-8. Its content does not
// depend on what the site double holds at the moment.
QString savedPage(const char* name)
{
    return QString::fromUtf8(testsupport::readTestData(QStringLiteral("pages/") + QLatin1String(name)));
}

// The dump gives a frame as x, y, width and height. A view without one yields QRect(0, 0, 0, 0),
// because QJsonArray gives an undefined value out of range and toInt() makes it 0.
QRect frameOf(const QJsonObject& view)
{
    const QJsonArray f = view.value(QStringLiteral("frame")).toArray();
    return QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
}

// The views of a dump of one class, parents before children, leaving out what is hidden.
void collect(const QJsonObject& view, const QString& className, QList<QJsonObject>& out)
{
    // Leaves out the whole branch: the children of a hidden view are not on the screen even when
    // the dump does not mark them as hidden themselves.
    if (view.value(QStringLiteral("hidden")).toBool())
        return;
    // Compared as text, so a view that the dump lists under the name of a subclass is not
    // gathered.
    if (view.value(QStringLiteral("class")).toString() == className)
        out.append(view);
    for (const QJsonValue& child : view.value(QStringLiteral("children")).toArray())
        collect(child.toObject(), className, out);
}

// Keeps the order of the dump. Comparing the result with a list of one frame therefore checks two
// things at once: the place of the view, and that no second visible view of that class exists.
QList<QRect> framesOf(const QJsonObject& dump, const QString& className)
{
    QList<QJsonObject> views;
    collect(dump, className, views);
    QList<QRect> frames;
    for (const QJsonObject& view : views)
        frames << frameOf(view);
    return frames;
}

// The main lines of the rows as the table shows them.
QStringList mainLines(MessagesTable& list)
{
    QStringList lines;
    // A row without a cell is skipped, so the result can be shorter than the table. A comparison
    // with the expected lines then fails without reading through a null pointer.
    for (int row = 0; row < list.tableView()->numberOfRows(); ++row)
        if (TableViewCell* cell = list.tableView()->cellForRow(row))
            lines << cell->textLabel()->text();
    return lines;
}

class MessagesScreens : public LaunchedAppTest {
protected:
    // The demo user signed in, and the site's dialogs page dispatched under status 7, as the
    // lists' toolbars hand it over. Gives the page.
    QString openDialogs()
    {
        // The driver is bound to the app's window, so the launch has to come first.
        launch();
        driver = std::make_unique<shell::Driver>(window(), screentest::kShots, 2);
        signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
        // Two screens on the main stack: the login screen and the home over it. The check is
        // EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used in a
        // function that gives back a QString.
        EXPECT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
        settle();
        // gotResult() chooses the screen by this status. It is set after settle(), so that nothing
        // left over from the sign-in writes over it before the page is handed in.
        Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::MessagesChosen);
        const QString page = WapConnector::sharedInstance().getSyncData(kDialogsPath);
        // Cleared after the fetch, so the log holds just what happens from the dispatch on. Tests
        // rely on that when they expect no request at all or look at the first one.
        EXPECT_TRUE(screentest::site().clearRequests());
        app->gotResult(page);
        settle();
        return page;
    }

    MessagesTable& list() const { return *app->mymsgsTable(); }
    // Null when another screen is on display, so tests check it before they use it.
    MessageDetailedView* messageView() const { return qobject_cast<MessageDetailedView*>(displayed()); }

    // One line of a driver script.
    void run(const QString& line)
    {
        // A failed ASSERT leaves this helper but not the test that called it: the test goes on
        // with its next line, and the message names the script line that failed.
        QString error;
        ASSERT_TRUE(driver->run(line, &error)) << line.toStdString() << ": " << error.toStdString();
    }

    // The centre of a row of the list, in window points.
    QString rowPoint(int row) const
    {
        // rectForRow() answers in the table's own coordinates, while the driver works in those of
        // the window. The result is text such as "160 200", ready to follow "tap " in a script
        // line.
        platform::TableView* table = list().tableView();
        const QRect r = table->rectForRow(row);
        const QPoint c = table->mapTo(&window(), r.center());
        return QStringLiteral("%1 %2").arg(c.x()).arg(c.y());
    }

    QJsonObject dump() const { return shell::viewTree(&window(), &window()); }

    // The log also holds requests to the image host, recorded under "images", so the host is
    // checked as well as the method.
    static QList<testsupport::RecordedRequest> posts()
    {
        QList<testsupport::RecordedRequest> found;
        for (const auto& r : screentest::site().requests())
            if (r.host == QLatin1String("site") && r.method == QLatin1String("POST"))
                found << r;
        return found;
    }

    std::unique_ptr<shell::Driver> driver;
};

TEST_F(MessagesScreens, ADialogsPageShowsOneRowPerEntryInPageOrder)
{
    openDialogs();
    // The main stack is not left: it gives its place on the screen to the stack that holds the
    // list.
    EXPECT_EQ(mainStack().replacement(), app->navmsgsController().get());
    EXPECT_EQ(displayed(), static_cast<platform::Screen*>(&list()));
    EXPECT_EQ(list().title(), QStringLiteral("Сообщения"));
    // No longer MessagesChosen, which openDialogs() set: showing the list has moved the status on.
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 8);
    EXPECT_EQ(app->navmsgsController()->navigationBar()->tintColor(),
              platform::Style::rgba(0.517, 0.768, 0.188, 0.6));

    // Newest first, as the site lists them; the user's own answers are among them.
    EXPECT_EQ(mainLines(list()),
              (QStringList{"сегодня 11:02 ; От:Татьяна Козлова", "сегодня 09:30 ; От:Анна Смирнова",
                           "сегодня 09:12 ; От:Олег Петров", "вчера 21:40 ; От:Сергей Кузнецов",
                           "вчера 18:20 ; От:Анна Смирнова", "вчера 18:05 ; От:Мария Иванова"}));
    EXPECT_EQ(list().myMessages().size(), 6);
    // Rows count from 0, so this is the message of Олег Петров at 09:12.
    TableViewCell* cell = list().tableView()->cellForRow(2);
    ASSERT_NE(qobject_cast<MsgsTableCell*>(cell), nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("MsgListCell"));
    EXPECT_EQ(cell->detailTextLabel()->text().trimmed(),
              QStringLiteral("Доброе утро! Встречаемся в субботу?"));
    EXPECT_EQ(cell->accessory(), TableViewCell::Accessory::DisclosureIndicator);
    EXPECT_EQ(cell->backgroundColor(), platform::Style::clear());
    EXPECT_EQ(cell->textLabel()->font().toString(),
              platform::Style::font(QStringLiteral("Helvetica"), 10).toString());
    const Label* detail = cell->detailTextLabel();
    EXPECT_EQ(detail->font().toString(), platform::Style::font(QStringLiteral("Helvetica"), 12).toString());
    EXPECT_EQ(detail->textColor(), QColor(Qt::blue));
    // The list cuts a long text at the end of one line; the message view opened from the row has
    // the room for the whole of it.
    EXPECT_EQ(detail->numberOfLines(), 1);
    EXPECT_EQ(detail->lineBreak(), Label::LineBreak::TruncateTail);
    EXPECT_EQ(list().tableView()->separatorStyle(), platform::TableView::SeparatorStyle::SingleLine);

    const QJsonObject shown = dump();
    // The table reaches from the navigation bar at 64 down to 64 + 416 = 480, the bottom of the
    // window, and so runs on behind the toolbar, which starts at 430.
    EXPECT_EQ(framesOf(shown, QStringLiteral("TableView")), QList<QRect>{QRect(0, 64, 320, 416)});
    run(QStringLiteral("shot messages-list"));
}

struct RowCase {
    const char* name;
    // The index in the list that openDialogs() shows, counted from 0.
    int row;
    const char* sender;
    // With the semicolon at its end, which the view shows too. The list's line for the same
    // message is this text followed by the sender: "сегодня 09:12 ; От:Олег Петров".
    const char* time;
    const char* text; // what the text label shows, trimmed
    bool picture;
};

void PrintTo(const RowCase& c, std::ostream* out)
{
    *out << c.name;
}

class RowOpens : public MessagesScreens, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowOpens, TheMessageWithItsHeaderTextPictureAndAnswerField)
{
    const RowCase& c = GetParam();
    openDialogs();
    run(QStringLiteral("tap ") + rowPoint(c.row));
    MessageDetailedView* shown = messageView();
    ASSERT_NE(shown, nullptr);
    // The view on display must be the one the list holds, not another of the same class.
    EXPECT_EQ(list().dvController().get(), shown);
    // The toolbar is a child of the window and not of the list's view, so opening a message has to
    // take it off the window explicitly.
    EXPECT_EQ(list().toolbar()->parentWidget(), nullptr) << "the message has no toolbar of the list's";
    EXPECT_EQ(shown->title(), QString::fromUtf8(c.sender));
    // Compares whole messages, so the row tapped and the message opened cannot drift apart by an
    // index.
    EXPECT_EQ(shown->myMessage(), list().myMessages().at(c.row));
    EXPECT_EQ(shown->headerLabel()->text(), QString::fromUtf8(c.time));
    EXPECT_EQ(shown->headerLabel()->textColor(), QColor(Qt::blue));
    EXPECT_EQ(shown->headerLabel3()->text().trimmed(), QString::fromUtf8(c.text));
    // The marker in the body says that there is a picture. It must not reach the reader as text.
    EXPECT_FALSE(shown->headerLabel3()->text().contains(QStringLiteral("<img>")));
    EXPECT_EQ(shown->headerLabel3()->font().toString(),
              platform::Style::font(QStringLiteral("Helvetica"), 14).toString());
    EXPECT_EQ(shown->headerLabel3()->numberOfLines(), 0);
    EXPECT_EQ(shown->button1()->currentTitle(), QStringLiteral("Отправить"));
    EXPECT_EQ(shown->button1()->currentPictureName(), QStringLiteral("sendmessage.png"));
    EXPECT_EQ(shown->myAnswerField()->returnKey(), platform::TextField::ReturnKey::Done);
    // The keyboard is up for the answer at once.
    EXPECT_TRUE(shown->myAnswerField()->isEditing());
    EXPECT_TRUE(platform::Keyboard::shared().isVisible());

    // The frames, in window points: the screen's view starts under the navigation bar, at 64.
    const QJsonObject tree = dump();
    // Less the 64 points above the view, the field is at y 130 and the button at 190. The text
    // label takes 94 to 194 in the window and so ends exactly where the field begins.
    EXPECT_EQ(framesOf(tree, QStringLiteral("TextField")), QList<QRect>{QRect(50, 194, 220, 30)});
    EXPECT_EQ(framesOf(tree, QStringLiteral("Button")), QList<QRect>{QRect(90, 254, 140, 40)});
    const QList<QRect> labels = framesOf(tree, QStringLiteral("Label"));
    // A search in the list and not an exact comparison, since the window may show labels that do
    // not belong to this view.
    EXPECT_TRUE(labels.contains(QRect(0, 74, 320, 15)));
    EXPECT_TRUE(labels.contains(QRect(0, 94, 320, 100)));
    if (c.picture) {
        ASSERT_NE(shown->pictureView(), nullptr);
        EXPECT_EQ(shown->pictureView()->parentWidget(), shown->headerLabel3());
        // The picture is a child of the text label, so its place in the window is the label's (0,
        // 94) plus its own (140, 5), which makes (140, 99).
        EXPECT_EQ(framesOf(tree, QStringLiteral("ImageView")).count(QRect(140, 99, 20, 20)), 1);
        // The site's own picture, fetched from its image host.
        const QImage picture = shown->pictureView()->image();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(shown->myMessage().msgImg(),
                  screentest::site().imageHostUrl() + QStringLiteral("/p/cat.jpg"));
        // One matching request anywhere in the log is enough, so the results are joined with "or"
        // from a start of false.
        bool fetched = false;
        for (const auto& r : screentest::site().requests())
            fetched = fetched || (r.host == QLatin1String("images") && r.path == QLatin1String("/p/cat.jpg"));
        EXPECT_TRUE(fetched);
    } else {
        EXPECT_EQ(shown->pictureView(), nullptr);
    }
    run(QStringLiteral("shot message-view-") + QLatin1String(c.name));
}

// Two neighbouring rows of the same page, one with plain text and one with a picture, so both
// branches at the end of the test are run.
INSTANTIATE_TEST_SUITE_P(Dialogs, RowOpens,
                         ::testing::Values(RowCase{"text", 2, "Олег Петров", "сегодня 09:12 ;",
                                                   "Доброе утро! Встречаемся в субботу?", false},
                                           RowCase{"picture", 3, "Сергей Кузнецов", "вчера 21:40 ;",
                                                   "Смотри, какой кот!", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    QString typed;
    // Whether the app posts at all. It differs from stored for blank text, which the app sends and
    // the site refuses.
    bool sent;
    bool stored; // the site keeps it (it refuses a blank message)
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class Answer : public MessagesScreens, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, IsPostedToTheSenderOrRefusedWhenEmpty)
{
    const AnswerCase& c = GetParam();
    openDialogs();
    // Taken before the message opens, to show later that sending an answer leaves the list's rows
    // alone.
    const QStringList rowsBefore = mainLines(list());
    run(QStringLiteral("tap ") + rowPoint(2)); // Олег Петров
    // With nothing typed the field stays empty, which is the case the app refuses; a "type" line
    // without text is not run.
    if (!c.typed.isEmpty())
        run(QStringLiteral("type ") + c.typed);
    // Done first: the keyboard would cover the lower part of the button.
    run(QStringLiteral("key Return"));
    run(QStringLiteral("tap-text Отправить"));

    // The refusal: an alert, no request, and the message still open once the alert is closed, so
    // the user can type an answer after all. The checks below the return are for answers that were
    // posted.
    if (!c.sent) {
        platform::Alert* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("Секунду!"));
        EXPECT_EQ(alert->message(), QStringLiteral("А кто писать то будет, а?!"));
        run(QStringLiteral("shot message-empty-answer"));
        EXPECT_TRUE(posts().isEmpty());
        run(QStringLiteral("tap-text Ok"));
        EXPECT_NE(messageView(), nullptr);
        return;
    }
    EXPECT_EQ(shownAlert(), nullptr);
    // A copy taken before the dialogs are fetched again below. Exactly one entry means that one
    // tap on the button posts once.
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1);
    // Compared untrimmed: three typed spaces arrive as three spaces.
    EXPECT_EQ(sent[0].formValue(QStringLiteral("fr_msg")), c.typed);
    // The id of the sender of row 2, so the answer goes to the person whose message was opened.
    EXPECT_EQ(sent[0].formValue(QStringLiteral("st_friendId")), QStringLiteral("200001"));

    // Back on the list, which is as it was: the answer is not added to it.
    EXPECT_EQ(displayed(), static_cast<platform::Screen*>(&list()));
    EXPECT_EQ(mainLines(list()), rowsBefore);

    // The site lists the answer as the user's newest message.
    const QList<MyMessage> now =
        Parser::sharedInstance().extractMessages(WapConnector::sharedInstance().getSyncData(kDialogsPath));
    // The site has refused the blank text, so its page still lists the six messages it had before.
    if (!c.stored) {
        EXPECT_EQ(now.size(), 6);
        return;
    }
    // The six from before and the answer. The size is checked fatally because first() needs a
    // message to be there.
    ASSERT_EQ(now.size(), 7);
    // The newest message is from the signed-in user, yet its reply id names the other side of the
    // dialog, so answering from the user's own message still reaches the friend.
    EXPECT_EQ(now.first().msgfrom(), QStringLiteral("Анна Смирнова"));
    EXPECT_EQ(now.first().msgbody().value_or(QString()).trimmed(), c.typed);
    EXPECT_EQ(now.first().replyToId(), QStringLiteral("200001"));
}

// The three outcomes: posted and kept, posted and refused by the site, and held back by the app.
// The last is checked by an empty string alone, not by spaces.
INSTANTIATE_TEST_SUITE_P(Typed, Answer,
                         ::testing::Values(AnswerCase{"Text", QStringLiteral("Да, в субботу в шесть!"), true,
                                                      true},
                                           AnswerCase{"OnlySpaces", QStringLiteral("   "), true, false},
                                           AnswerCase{"Empty", QString(), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessagesScreens, TheReturnKeyHidesTheKeyboardAndSendsNothing)
{
    openDialogs();
    run(QStringLiteral("tap ") + rowPoint(0));
    run(QStringLiteral("type Спасибо!"));
    run(QStringLiteral("key Return"));
    ASSERT_NE(messageView(), nullptr);
    EXPECT_FALSE(messageView()->myAnswerField()->isEditing());
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    // Closing the keyboard keeps what was typed, so the user can still send it with the button.
    EXPECT_EQ(messageView()->myAnswerField()->text(), QStringLiteral("Спасибо!"));
    EXPECT_TRUE(posts().isEmpty());
}

TEST_F(MessagesScreens, SwipeToDeleteTakesTheRowOutOfTheListOnly)
{
    // Kept so that the same page can fill the list again at the end, without asking the site.
    const QString page = openDialogs();
    run(QStringLiteral("swipe-delete ") + rowPoint(0));
    EXPECT_EQ(list().myMessages().size(), 5);
    EXPECT_EQ(list().tableView()->numberOfRows(), 5);
    // The former second row has moved up: the one removed was Татьяна Козлова's of 11:02.
    EXPECT_EQ(mainLines(list()).first(), QStringLiteral("сегодня 09:30 ; От:Анна Смирнова"));
    // openDialogs() emptied the log, so an empty log here means that the site was not told of the
    // deletion.
    EXPECT_TRUE(screentest::site().requests().isEmpty());

    // The only row swiped away leaves an empty table; the next page fills it again.
    list().setTextMessages({list().myMessages().first()});
    // Brings the table in line with the one message now in the list, before the swipe takes that
    // row away.
    list().tableView()->reloadData();
    run(QStringLiteral("swipe-delete ") + rowPoint(0));
    EXPECT_TRUE(list().myMessages().isEmpty());
    EXPECT_EQ(list().tableView()->numberOfRows(), 0);
    // Starts from an empty list and gets all six messages again, the deleted one included: a
    // deletion is not remembered when a page is read anew.
    list().setVars(page, false);
    list().tableView()->reloadData();
    EXPECT_EQ(list().tableView()->numberOfRows(), 6);
}

// The toolbar each layout builds stays off the screen; its buttons still open what they name.
TEST_F(MessagesScreens, EachLayoutShowsItsToolbarAtTheBottomOfTheWindowAndItsButtonsOpenTheirSections)
{
    openDialogs();
    platform::Toolbar* bar = list().toolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &window());
    EXPECT_TRUE(bar->isVisible());
    // Ends at 430 + 50 = 480, the window's lower edge. The table reaches down there too, so its
    // inset has to equal the bar's height of 50.
    EXPECT_EQ(bar->geometry(), QRect(0, 430, 320, 50));
    EXPECT_EQ(list().tableView()->bottomInset(), 50) << "the last rows scroll up above the toolbar";
    EXPECT_EQ(bar->tintColor(), platform::Style::listBarTint());
    QList<platform::BarButtonItem*> items = bar->items();
    // Two buttons between two flexible spaces, which keep them in the middle. The size is checked
    // fatally because the items are read by index.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->kind(), platform::BarButtonItem::Kind::FlexibleSpace);
    EXPECT_EQ(items[3]->kind(), platform::BarButtonItem::Kind::FlexibleSpace);
    EXPECT_EQ(items[1]->pictureName(), QStringLiteral("friends2.png"));
    EXPECT_EQ(items[1]->title(), QStringLiteral("Друзья"));
    EXPECT_EQ(items[2]->pictureName(), QStringLiteral("foto.png"));
    EXPECT_EQ(items[2]->title(), QStringLiteral("Мои фотки"));
    items[1]->trigger();
    settle();
    // value(0) gives an empty string when nothing was asked, so a button that does nothing fails
    // here without an index out of range.
    EXPECT_EQ(siteTargets(QStringLiteral("GET")).value(0), QStringLiteral("/dk?st.cmd=userFriends"));
    EXPECT_EQ(mainStack().replacement(), app->friendsViewController().get());
    // The list still owns the bar after it has left the window, so the pointer taken above can be
    // used here.
    EXPECT_EQ(bar->parentWidget(), nullptr) << "the list's toolbar goes with the list";
    EXPECT_EQ(app->myfriendsTable()->toolbar()->parentWidget(), &window());

    // The new-message layout has the one way back to the main page, through the notice's
    // dismiss path.
    auto notice = std::make_shared<MessagesTable>();
    // The page is given before the screen is shown, because the first view is built for the layout
    // known by then.
    notice->setVars(savedPage("main-notice.wml"), true);
    auto stack = std::make_shared<platform::NavigationStack>(notice);
    mainStack().replaceDisplayedView(stack);
    settle();
    ASSERT_NE(notice->toolbar(), nullptr);
    items = notice->toolbar()->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->pictureName(), QStringLiteral("Home.png"));
    EXPECT_EQ(items[1]->title(), QStringLiteral("На Главную"));
    // Removes the friends request made above, so that entry 0 below belongs to this button.
    ASSERT_TRUE(screentest::site().clearRequests());
    items[1]->trigger();
    settle();
    EXPECT_EQ(siteTargets(QStringLiteral("GET")).value(0),
              QStringLiteral("/dk?st.cmd=userMain&st.evt=close&tkn=8841&eds.eventId=90211&eds.eventExt=3"
                             "&eds.action=button_close"));
    // The status of the home, so the button has led back to the main page.
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), 3);
}

// The list over saved pages: the analysis it runs, the layout its first view takes, and the
// copy of a new-message page in the local store.
struct PageCase {
    const char* name;
    const char* page;
    // Given to setVars(), and also the expected answer to two questions: whether the new-message
    // layout is used, and whether the page is copied to newmsgs.txt.
    bool isNewMsgs;
    QStringList rows;
    QString title;
    int status;
};

void PrintTo(const PageCase& c, std::ostream* out)
{
    *out << c.name;
}

// Needs a launched app but no sign-in, since the pages come from the test data and not from the
// site.
class SavedPage : public LaunchedAppTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(SavedPage, FillsTheListAndChoosesItsLayout)
{
    const PageCase& c = GetParam();
    launch();
    // A table of its own, apart from the app's mymsgsTable(), so each case starts with the layout
    // flag untouched.
    auto table = std::make_shared<MessagesTable>();
    const QString page = savedPage(c.page);
    table->setVars(page, c.isNewMsgs);
    EXPECT_EQ(table->mbNewMsgsLayout(), c.isNewMsgs);
    // A dialogs page after a new-message one keeps the new-message layout.
    if (c.isNewMsgs)
        table->setVars(savedPage("dialogs.wml"), false);
    EXPECT_EQ(table->mbNewMsgsLayout(), c.isNewMsgs);
    // The dialogs page read just before has put its own rows in the list. Reading the first page
    // again brings back the rows the case expects.
    if (c.isNewMsgs)
        table->setVars(page, true);

    auto stack = std::make_shared<platform::NavigationStack>(table);
    mainStack().replaceDisplayedView(stack);
    settle();
    // Title and status belong to the screen on display, so they are read after the stack is shown:
    // 8 for the dialogs layout and 10 for new messages.
    EXPECT_EQ(table->title(), c.title);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), c.status);
    EXPECT_EQ(mainLines(*table), c.rows);

    const auto dir = platform::TempDirectory::path();
    ASSERT_TRUE(dir);
    QFile kept(*dir + QStringLiteral("newmsgs.txt"));
    // SetUp removed the files of this directory, so a copy found here was written by this test. A
    // dialogs page must not leave one.
    EXPECT_EQ(kept.exists(), c.isNewMsgs);
    if (c.isNewMsgs) {
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().contains("htmlmessages"));
    }
    // Takes the stack off display while the test still holds it, so the main stack shows its own
    // screens again before the fixture is torn down.
    mainStack().replaceDisplayedView(nullptr);
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SavedPage,
    ::testing::Values(
        PageCase{"Dialogs", "dialogs.wml", false,
                 QStringList{"12:30 ; От:Вася", "вчера 18:05 ; От:Оля Иванова", "11:02 ; От:Маша Петрова"},
                 QStringLiteral("Сообщения"), 8},
        PageCase{"Notice", "main-notice.wml", true, QStringList{"Новое Сообщение От:Вася"},
                 QStringLiteral("Hовые сообщения!"), 10},
        // No notice on the page: no row, but the page is kept all the same.
        PageCase{"NoNotice", "main.wml", true, QStringList{}, QStringLiteral("Hовые сообщения!"), 10}),
    [](const auto& info) { return std::string(info.param.name); });

// A message handed to the view by hand: the picture marker alone, a picture the image host does
// not have, and plain text.
struct ViewCase {
    const char* name;
    QString body;
    QString picturePath; // on the image host; empty: no address
    QString shownText;
    // Whether a picture view is made, which depends on the marker in the body and not on an
    // address.
    bool pictureView;
    // Whether that view has an image in the end. It stays empty when there is no address or the
    // host has no such picture.
    bool pictureShown;
};

void PrintTo(const ViewCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageView : public LaunchedAppTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(MessageView, ShowsTheTextWithoutTheMarkerAndThePictureWhenItComes)
{
    const ViewCase& c = GetParam();
    launch();
    MyMessage message;
    message.setMsgtime(QStringLiteral("Новое Сообщение"));
    message.setMsgbody(c.body);
    // Without a path the message keeps no picture address at all, which is not the same as an
    // address that leads nowhere.
    if (!c.picturePath.isEmpty())
        message.setMsgImg(screentest::site().imageHostUrl() + c.picturePath);
    auto screen = std::make_shared<MessageDetailedView>();
    screen->setMyMessage(message);
    mainStack().push(screen, false);
    settle();
    // Compared without trimming: "a <img> b" becomes "a  b" with both spaces, because the marker
    // alone is cut out.
    EXPECT_EQ(screen->headerLabel3()->text(), c.shownText);
    // Fatal on a mismatch, because the checks below read through the pointer when a view is
    // expected.
    ASSERT_EQ(screen->pictureView() != nullptr, c.pictureView);
    if (c.pictureView) {
        // In the coordinates of the text label. The frame is the same when no picture comes, so a
        // failed fetch does not move anything.
        EXPECT_EQ(screen->pictureView()->geometry(), QRect(140, 5, 20, 20));
        EXPECT_EQ(screen->pictureView()->image().isNull(), !c.pictureShown);
    }
}

// The last case shows that <img> is the marker and other tags are not: "<b>" stays in the text and
// no picture view is made.
INSTANTIATE_TEST_SUITE_P(Bodies, MessageView,
                         ::testing::Values(ViewCase{"MarkerAlone", QStringLiteral("<img>"),
                                                    QStringLiteral("/p/cat.jpg"), QString(), true, true},
                                           ViewCase{"PictureMissing", QStringLiteral("a <img> b"),
                                                    QStringLiteral("/nothing/here.jpg"),
                                                    QStringLiteral("a  b"), true, false},
                                           ViewCase{"NoAddress", QStringLiteral("<img>x"), QString(),
                                                    QStringLiteral("x"), true, false},
                                           ViewCase{"PlainText", QStringLiteral("Привет <b>"), QString(),
                                                    QStringLiteral("Привет <b>"), false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
