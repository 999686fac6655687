// The chat against the site double, with the poll's 10 seconds scaled down: own lines posted to
// the partner and shown bold, a friend's message found by the poll with the notice closed, the
// partner following whoever wrote last, a site that is down or slow, a chat left behind, and the
// answer field above the keyboard.
#include "app/SiteScreenTest.h"
#include "platform/ui/Touches.h"

#include "core/model/Globals.h"
#include "messaging/ChatWindow.h"
#include "messaging/MsgsTableCell.h"
#include "messaging/OneFriendView.h"
#include "messaging/model/FriendMenuStructure.h"
#include "people/FirstTable.h"
#include "platform/ui/Alert.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemSound.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QJsonArray>

using namespace platform;
using screentest::site;
using screentest::SiteScreenTest;

namespace {

// Ids of people in the site double's data, kept as text because they are compared with form values
// and notice fields. The demo user is the one signed in; openChat requires Олег to be the first
// person on line.
const QString kOleg = QStringLiteral("200001");
const QString kMaria = QStringLiteral("200002");
const QString kDemo = QStringLiteral("100001");
// The poll every 200 ms instead of every 10 s.
constexpr double kPollScale = 0.02;
// The limit of each wait for the site, in milliseconds. At one poll every 200 ms it leaves room
// for about 50 periods, so only a poll that does not work should reach it.
constexpr int kWaitMs = 10000;

// Each test starts signed in as the demo user, with the chat opened from Олег's page. Lines go out
// through type() or say(), and what reached the site is read back from the double's record, so a
// test that counts requests clears that record first.
class Chat : public SiteScreenTest {
protected:
    void SetUp() override
    {
        SiteScreenTest::SetUp();
        // The scale is shared by all chats, so it is set before openChat makes one and put back to
        // 1.0 in TearDown.
        ChatWindow::setPollScaleForTesting(kPollScale);
        ASSERT_FALSE(signInAsDemo().isEmpty());
        // The shared instances outlive a test; both values are set here so that the chat does not
        // open with what an earlier test left.
        FriendMenuStructure::sharedInstance().setMWriteMessage(std::nullopt);
        Globals::sharedInstance().setGlobalCurrentStatus(3);
        // An ASSERT that fails in openChat leaves only that function, but googletest then skips
        // the test's body, so the tests can use chat without a null check.
        openChat();
    }

    void TearDown() override
    {
        // A test may end with an alert still open, as the one with the empty field does. Hidden
        // alerts are passed over.
        for (Alert* alert : window->findChildren<Alert*>())
            if (alert->isVisible())
                alert->dismiss(0);
        // The screens go before the wait below: a living chat would keep starting polls, and the
        // count under way might not stay at zero.
        friendPage.reset();
        stack.reset();
        // This pointer does not own the chat, which is gone with its page by now.
        chat = nullptr;
        ChatWindow::setPollScaleForTesting(1.0);
        // Faults are lifted before the wait, so that a later request is not delayed or dropped by
        // one this test injected.
        site().clearFaults();
        // A poll under way would reach the site in the next test.
        EXPECT_TRUE(RunLoop::runUntil([] { return ChatWindow::pollsUnderWay() == 0; }, kWaitMs));
        SiteScreenTest::TearDown();
    }

    // Олег's page with his record from the on-line list, and the chat from its button.
    void openChat()
    {
        // This table only turns the main page into friend records and is never shown. The record
        // is copied out of it, since the page needs one after the table is gone.
        FirstTable online;
        online.setVars(WapConnector::sharedInstance().getSyncData("/dk?st.cmd=userMain"));
        const Friends oleg = online.displayedObjects().at(0);
        ASSERT_EQ(oleg.friendId(), kOleg);
        friendPage = std::make_shared<OneFriendView>();
        friendPage->setMyFriend(oleg);
        friendPage->setTitle(oleg.friendsName().value_or(QString()));
        stack = show(friendPage);
        ASSERT_NE(friendPage->chatButton(), nullptr);
        touches::tap(window.get(), QRectF(visibleFrame(friendPage->chatButton(), window.get())).center());
        settle();
        // The cast gives null when the tap opened another screen or none, which the next check
        // reports.
        chat = qobject_cast<ChatWindow*>(stack->topScreen());
        ASSERT_NE(chat, nullptr);
    }

    void type(const QString& text)
    {
        // Takes the user's way: focus, text, return key. Each settle() lets the screen come to
        // rest before the next step. An empty text is allowed and leads to the alert.
        TextField* field = chat->myAnswerField();
        field->becomeFirstResponder();
        settle();
        field->setText(text);
        pressReturn(field);
        settle();
    }

    // The same without the keyboard: the field's text, and the line posted.
    void say(const QString& text)
    {
        chat->myAnswerField()->setText(text);
        chat->postMessage();
        settle();
    }

    // Requests to the site host alone, in order of arrival; fetches of pictures from the other
    // hosts are left out.
    QList<testsupport::RecordedRequest> siteRequests(const QString& method) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : site().requests())
            if (r.host == QLatin1String("site") && r.method == method)
                out << r;
        return out;
    }

    // The plain main-page fetches of the polls, and the fetches that close the notice.
    int mainPagePolls() const
    {
        int n = 0;
        // A fetch with "eds.action" is not counted even when it asks for the main page, so closing
        // a notice does not pass for a poll.
        for (const auto& r : siteRequests("GET"))
            n += r.queryValue("st.cmd") == "userMain" && !r.queryValue("eds.action");
        return n;
    }
    int noticeCloses() const
    {
        int n = 0;
        for (const auto& r : siteRequests("GET"))
            n += r.queryValue("eds.action") == "button_close";
        return n;
    }

    // The notices waiting for the demo user (the user's own lines make some for the partner).
    static int waitingNotices()
    {
        int n = 0;
        for (const QJsonValue& notice : site().state()["notices"].toArray())
            n += notice.toObject()["to"].toString() == kDemo;
        return n;
    }

    // Null when the table has no cell for the row, as for one scrolled out of sight.
    Label* detailOf(int row) const
    {
        TableViewCell* cell = chat->tableView()->cellForRow(row);
        return cell ? cell->detailTextLabel() : nullptr;
    }

    // The stack and the friend page are owned here. The chat is borrowed: it survives being popped
    // as long as friendPage does, and must not be used after that.
    std::shared_ptr<NavigationStack> stack;
    std::shared_ptr<OneFriendView> friendPage;
    ChatWindow* chat = nullptr;
};

// The text colour expected on lines received from others; own lines are black.
QColor chatColor()
{
    return Style::rgba(0.6, 0.41, 0.027, 1.0);
}

TEST_F(Chat, OwnLinesAreBoldAndGoToThePersonOfThePage)
{
    EXPECT_EQ(chat->title(), "Чат с:Олег Петров");
    EXPECT_EQ(chat->tableView()->rowHeight(), 50);
    TextField* field = chat->myAnswerField();
    // The field hangs on the stack's view, not on the chat's own, so it has to be taken away when
    // the chat is popped and put back on return.
    EXPECT_EQ(field->parentWidget(), stack->view());
    EXPECT_EQ(visibleFrame(field, window.get()), QRect(2, 435, 316, 40)) << "at the bottom of the screen";
    EXPECT_EQ(field->returnKey(), TextField::ReturnKey::Done);
    EXPECT_EQ(field->borderStyle(), TextField::BorderStyle::RoundedRect);

    // Drops what signing in and opening the chat sent, so the single POST expected below is the
    // line's own.
    ASSERT_TRUE(site().clearRequests());
    // The count runs on from test to test, so only its growth is compared.
    const int sounds = SystemSound::playCount();
    type(QStringLiteral("Привет! Как дела?"));
    ASSERT_EQ(chat->myMessages().size(), 1);
    EXPECT_EQ(chat->myMessages()[0].msgfrom(), "Я");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(SystemSound::playCount(), sounds + 1);

    const auto posts = siteRequests("POST");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].queryValue("st.cmd"), "friendMsgWrite");
    EXPECT_EQ(posts[0].formValue("fr_msg"), "Привет! Как дела?");
    EXPECT_EQ(posts[0].formValue("st_friendId"), kOleg);

    Label* detail = detailOf(0);
    ASSERT_NE(detail, nullptr);
    auto* cell = qobject_cast<MsgsTableCell*>(chat->tableView()->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "MsgListCell");
    EXPECT_EQ(cell->style(), TableViewCell::Style::Subtitle);
    EXPECT_EQ(detail->text(), "Я>Привет! Как дела?");
    EXPECT_EQ(detail->font(), Style::font("Helvetica-Bold", 10));
    EXPECT_EQ(detail->textColor(), QColor(Qt::black));
    EXPECT_TRUE(chat->tableView()->cellForRow(0)->textLabel()->text().isEmpty());
    EXPECT_EQ(chat->tableView()->separatorStyle(), TableView::SeparatorStyle::None);
}

TEST_F(Chat, AFriendWritingShowsUpWithinOnePollAndTheNextLineGoesToThatFriend)
{
    // An own line comes first, so the chat holds one message and the friend's makes it two.
    type(QStringLiteral("Олег, ты тут?"));
    const int sounds = SystemSound::playCount();
    ASSERT_TRUE(site().friendWrites(kMaria, QStringLiteral("Это Маша, привет!")));
    ASSERT_TRUE(site().clearRequests());
    ASSERT_TRUE(RunLoop::runUntil([&] { return chat->myMessages().size() == 2; }, kWaitMs));
    settle();

    // The first poll after the friend wrote found it and closed the notice.
    const auto gets = siteRequests("GET");
    ASSERT_GE(gets.size(), 2);
    EXPECT_EQ(gets[0].target, "/dk?st.cmd=userMain");
    EXPECT_EQ(gets[1].queryValue("eds.action"), "button_close");
    EXPECT_EQ(noticeCloses(), 1);
    EXPECT_EQ(waitingNotices(), 0);
    EXPECT_EQ(SystemSound::playCount(), sounds + 1);
    Label* detail = detailOf(1);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), "Мария Иванова>Это Маша, привет!");
    EXPECT_EQ(detail->font(), Style::font("Helvetica", 13));
    EXPECT_EQ(detail->textColor(), chatColor());
    EXPECT_EQ(chat->tableView()->cellForRow(1)->textLabel()->font(), Style::font("Helvetica", 10));
    EXPECT_EQ(chat->tableView()->cellForRow(1)->textLabel()->textColor(), chatColor());
    // The partner for the next line changes to Мария while the title still names the friend whose
    // page opened the chat.
    EXPECT_EQ(chat->mChatbuddyId(), kMaria);
    EXPECT_EQ(chat->title(), "Чат с:Олег Петров");
    // It also waits with the app's other new messages, for the strip and the window's title.
    ASSERT_EQ(navigator->waitingMessages().count(), 1);
    EXPECT_EQ(navigator->waitingMessages().oldest()->msgbody(), QStringLiteral("Это Маша, привет!"));
    saveShot("chat");

    ASSERT_TRUE(site().clearRequests());
    type(QStringLiteral("Привет, Маша!"));
    const auto posts = siteRequests("POST");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].formValue("st_friendId"), kMaria);
}

TEST_F(Chat, DoneOnAnEmptyFieldAlertsAndPlaysTheSoundAndSendsNothing)
{
    ASSERT_TRUE(site().clearRequests());
    const int sounds = SystemSound::playCount();
    type(QString());
    Alert* alert = screentest::shownAlert(*window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Секунду!");
    EXPECT_EQ(alert->message(), "А кто писать то будет, а?!");
    EXPECT_EQ(SystemSound::playCount(), sounds + 1);
    EXPECT_TRUE(chat->myMessages().isEmpty());
    EXPECT_TRUE(siteRequests("POST").isEmpty());
}

TEST_F(Chat, AReusedCellTakesTheStyleOfItsOwnLine)
{
    // Own and received lines alternate, so a cell reused for another row may have to change font
    // and colour both ways. The received ones are put in directly, without the site.
    for (int i = 0; i < 6; ++i) {
        say(QStringLiteral("моё %1").arg(i));
        MyMessage received;
        received.setMsgfrom(QStringLiteral("Мария Иванова"));
        received.setMsgbody(QStringLiteral("её %1").arg(i));
        received.setReplyToId(kMaria);
        chat->addMessage(received);
        chat->realoadMessages(QStringLiteral("YES"));
        settle();
    }
    // Twelve rows of 50 points: the last ones are in sight, in cells that showed others before.
    const QList<MyMessage> lines = chat->myMessages();
    ASSERT_EQ(lines.size(), 12);
    int checked = 0;
    for (int row = 0; row < lines.size(); ++row) {
        Label* detail = detailOf(row);
        if (!detail)
            continue;
        ++checked;
        const bool own = lines[row].msgfrom() == "Я";
        EXPECT_EQ(detail->text(), QStringLiteral("%1>%2").arg(*lines[row].msgfrom(), *lines[row].msgbody()));
        EXPECT_EQ(detail->font(), own ? Style::font("Helvetica-Bold", 10) : Style::font("Helvetica", 13))
            << row;
        EXPECT_EQ(detail->textColor(), own ? QColor(Qt::black) : chatColor()) << row;
    }
    // Rows without a cell were skipped, so this makes sure the loop did check some. A view 350
    // points high shows seven rows of 50.
    EXPECT_GE(checked, 6);
    // Twelve rows take 600 points; less the 350 in view, the offset is 250, which puts row 5 at
    // the top and row 11 at the bottom.
    EXPECT_EQ(chat->tableView()->contentOffset().y(), 12 * 50 - 350) << "scrolled to the last lines";
}

TEST_F(Chat, SurvivesTheSiteBeingDownForSeveralPollsAndPicksUpAgain)
{
    testsupport::SiteFault down;
    down.kind = "drop";
    down.path = "/dk?st.cmd=userMain";
    // Six fetches are dropped and the seventh gets through. At 200 ms a period that is under two
    // seconds, well within kWaitMs.
    down.count = 6;
    ASSERT_TRUE(site().injectFault(down));
    ASSERT_TRUE(site().friendWrites(kMaria, QStringLiteral("Ты где пропал?")));
    ASSERT_TRUE(RunLoop::runUntil([&] { return chat->myMessages().size() == 1; }, kWaitMs));
    int dropped = 0;
    for (const auto& r : siteRequests("GET"))
        dropped += r.fault == QLatin1String("drop");
    EXPECT_EQ(dropped, 6) << "every failed poll came before the line";
    EXPECT_EQ(chat->myMessages()[0].msgbody(), "Ты где пропал?");
}

TEST_F(Chat, APollSlowerThanItsPeriodStartsNoSecondOne)
{
    testsupport::SiteFault slow;
    slow.kind = "delay";
    slow.ms = 1000;
    slow.path = "/dk?st.cmd=userMain";
    ASSERT_TRUE(site().injectFault(slow));
    ASSERT_TRUE(site().clearRequests());
    // Twelve periods of 200 ms while each poll waits a second for its page.
    int most = 0;
    // The condition is never true, so the loop runs its full 2400 ms and uses each call to sample
    // how many polls are under way.
    RunLoop::runUntil(
        [&] {
            most = std::max(most, ChatWindow::pollsUnderWay());
            return false;
        },
        2400);
    site().clearFaults();
    EXPECT_EQ(most, 1) << "one poll at a time, not one per tick";
    const int polls = mainPagePolls();
    EXPECT_GE(polls, 1);
    // With a second for each answer, 2400 ms has room for two whole polls and the start of a
    // third; one per tick would give about twelve.
    EXPECT_LE(polls, 3);
}

TEST_F(Chat, AChatLeftBehindKeepsPollingButLeavesTheNoticeForAScreenThatShowsIt)
{
    stack->pop(false);
    settle();
    EXPECT_EQ(stack->topScreen(), friendPage.get());
    EXPECT_EQ(chat->myAnswerField()->parentWidget(), nullptr) << "the answer field went with the chat";

    ASSERT_TRUE(site().friendWrites(kMaria, QStringLiteral("Ау!")));
    ASSERT_TRUE(site().clearRequests());
    const int sounds = SystemSound::playCount();
    // Three polls after the message was written give the hidden chat ample chance to take it, so
    // the checks below do not pass merely for being early.
    ASSERT_TRUE(RunLoop::runUntil([&] { return mainPagePolls() >= 3; }, kWaitMs)) << "the poll goes on";
    EXPECT_EQ(noticeCloses(), 0);
    EXPECT_EQ(waitingNotices(), 1);
    EXPECT_TRUE(chat->myMessages().isEmpty());
    EXPECT_EQ(SystemSound::playCount(), sounds);

    // Back in the chat, the same chat with its field, and the message arrives.
    friendPage->loadchatwindow();
    settle();
    // The page brings back the chat it kept instead of making a new one, so the pointer from
    // openChat still holds.
    EXPECT_EQ(stack->topScreen(), chat);
    EXPECT_EQ(chat->myAnswerField()->parentWidget(), stack->view());
    ASSERT_TRUE(RunLoop::runUntil([&] { return chat->myMessages().size() == 1; }, kWaitMs));
    EXPECT_EQ(chat->myMessages()[0].msgbody(), "Ау!");
    EXPECT_TRUE(RunLoop::runUntil([&] { return waitingNotices() == 0; }, kWaitMs));
}

TEST_F(Chat, ThePollGoesWithTheChat)
{
    // The chat lives as long as its friend page; once both are gone nothing polls.
    stack->pop(false);
    settle();
    stack.reset();
    friendPage.reset();
    chat = nullptr;
    RunLoop::runFor(300); // a poll under way ends
    ASSERT_TRUE(site().clearRequests());
    // Five periods of 200 ms, in which a poll still alive would have shown up in the record.
    RunLoop::runFor(1000);
    EXPECT_EQ(mainPagePolls(), 0);
}

TEST_F(Chat, TheAnswerFieldStaysAboveTheKeyboard)
{
    QWidget* holder = stack->view();
    const QRect home = holder->geometry();
    chat->myAnswerField()->becomeFirstResponder();
    settle();
    EXPECT_EQ(chat->animatedDistance(), 216);
    // The whole holder moves up by the keyboard's 216 points and the field moves with it, as its
    // child.
    EXPECT_EQ(holder->geometry(), home.translated(0, -216));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // QRect::bottom() is y + height - 1: the field at 435 with height 40 ends at 474, and at 258
    // once raised by 216.
    EXPECT_LE(visibleFrame(chat->myAnswerField(), window.get()).bottom(), Keyboard::shared().frame().top());
    saveShot("chat-typing");
    chat->myAnswerField()->resignFirstResponder();
    settle();
    EXPECT_EQ(holder->geometry(), home);
}

} // namespace
