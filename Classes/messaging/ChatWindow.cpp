#include "messaging/ChatWindow.h"

#include "core/AlertPrompt.h"
#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "messaging/MsgsTableCell.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/SystemSound.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <optional>

using platform::TextField;

namespace {

const QString kCellIdentifier = QStringLiteral("MsgListCell");
const QString kOwnSender = QStringLiteral("Я");
constexpr double kPollSeconds = 10.0;
constexpr int kRowHeight = 50;
// The answer field stands at the bottom of the screen, in the window's points: the stack's view
// it is put on starts below the status bar.
const QRect kAnswerFrame(2, 435, 316, 40);
// How far from the end of the lines the list is scrolled to, so that the last ones show above
// the answer field.
constexpr int kLastLinesHeight = 350;

double pollScale = 1.0;
std::atomic<int> pollsRunning{0};

} // namespace

ChatWindow::ChatWindow() : m_poll(std::make_shared<Poll>())
{
    m_poll->screen = this;
    mTimer.callOnTimeout(this, &ChatWindow::onTick);
}

ChatWindow::~ChatWindow()
{
    m_poll->screen = nullptr;
    m_poll->onDisplay = false;
    if (myAnswerField_) {
        myAnswerField_->setDelegate(nullptr);
        delete myAnswerField_.data();
    }
}

void ChatWindow::setPollScaleForTesting(double factor)
{
    pollScale = factor;
}

int ChatWindow::pollsUnderWay()
{
    return pollsRunning;
}

void ChatWindow::viewDidLoad()
{
    // The poll never stops while the chat lives, whether it is on display or not.
    mTimer.start(int(kPollSeconds * pollScale * 1000));

    myAnswerField_ = new TextField;
    myAnswerField_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    myAnswerField_->setReturnKey(TextField::ReturnKey::Done);
    myAnswerField_->setDelegate(this);

    setTitle(QStringLiteral("Чат с:%1").arg(chatFriendStruct_.friendsName().value_or(QString())));
    tableView()->setRowHeight(kRowHeight);
}

void ChatWindow::viewWillAppear(bool animated)
{
    platform::TableScreen::viewWillAppear(animated);
    m_poll->onDisplay = true;
    // The field lives on the stack's view, over the bottom of the list.
    platform::NavigationStack* stack = navigationStack();
    if (!stack || !myAnswerField_)
        return;
    QWidget* holder = stack->view();
    myAnswerField_->setParent(holder);
    myAnswerField_->setGeometry(
        QRect(holder->mapFrom(holder->window(), kAnswerFrame.topLeft()), kAnswerFrame.size()));
    myAnswerField_->show();
    myAnswerField_->raise();
}

void ChatWindow::viewWillDisappear(bool animated)
{
    platform::TableScreen::viewWillDisappear(animated);
    m_poll->onDisplay = false;
    if (!myAnswerField_)
        return;
    myAnswerField_->resignFirstResponder();
    myAnswerField_->hide();
    myAnswerField_->setParent(nullptr);
}

int ChatWindow::numberOfRows(platform::TableView&)
{
    return int(myMessages_.size());
}

platform::TableViewCell* ChatWindow::cellForRow(platform::TableView& table, int row)
{
    table.setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    platform::TableViewCell* cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new MsgsTableCell(platform::TableViewCell::Style::Subtitle, kCellIdentifier);
    const MyMessage& line = myMessages_.at(row);
    const QString from = line.msgfrom().value_or(QString());
    platform::Label* main = cell->textLabel();
    platform::Label* detail = cell->detailTextLabel();
    main->clear();
    detail->setText(QStringLiteral("%1>%2").arg(from, line.msgbody().value_or(QString())));
    detail->setLineBreak(platform::Label::LineBreak::WordWrap);
    detail->setNumberOfLines(0);
    if (from.compare(kOwnSender, Qt::CaseInsensitive) == 0) {
        detail->setFont(QStringLiteral("Helvetica-Bold"), 10);
        detail->setTextColor(Qt::black);
        main->setTextColor(Qt::black);
    } else {
        detail->setFont(QStringLiteral("Helvetica"), 13);
        main->setFont(QStringLiteral("Helvetica"), 10);
        detail->setTextColor(platform::Style::chatText());
        main->setTextColor(platform::Style::chatText());
    }
    return cell;
}

void ChatWindow::didSelectRow(platform::TableView& table, int row)
{
    table.deselectRow(row);
}

void ChatWindow::postMessage()
{
    const QString text = myAnswerField_ ? myAnswerField_->text() : QString();
    if (!text.isEmpty()) {
        MyMessage line;
        line.setMsgfrom(kOwnSender);
        line.setMsgbody(text);
        myMessages_.append(line);
        WapConnector::sharedInstance().postMessage(text, mChatbuddyId_);
        myAnswerField_->clear();
    } else {
        (new AlertPrompt(QStringLiteral("Секунду!"), QStringLiteral("А кто писать то будет, а?!")))->show();
    }
    tableView()->reloadData();
    scrollToTop();
}

bool ChatWindow::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    postMessage();
    return true;
}

void ChatWindow::textFieldDidBeginEditing(TextField* field)
{
    QWidget* holder = field->parentWidget();
    if (!holder)
        return;
    animatedDistance_ = platform::KeyboardShift::distance(field, holder, platform::Keyboard::currentHeight());
    m_keyboardShift.move(holder, -animatedDistance_);
}

void ChatWindow::textFieldDidEndEditing(TextField* field)
{
    if (QWidget* holder = field->parentWidget())
        m_keyboardShift.move(holder, animatedDistance_);
}

void ChatWindow::onTick()
{
    // One poll at a time: a tick while the last poll still waits for the site starts none, so a
    // slow site never gathers threads.
    if (m_poll->running.exchange(true))
        return;
    ++pollsRunning;
    platform::startDetachedThread([poll = m_poll] { threadedCheckfornewMessages(poll); });
}

void ChatWindow::threadedCheckfornewMessages(std::shared_ptr<Poll> poll)
{
    WapConnector& site = WapConnector::sharedInstance();
    const Parser& parser = Parser::sharedInstance();
    const QString page = site.getSyncData(QStringLiteral("/dk?st.cmd=userMain"));
    std::optional<MyMessage> found;
    // Reading the notice closes it on the site. A chat nobody sees leaves it open, so that the
    // message reaches the user through a screen that shows it, instead of a list nobody looks at.
    if (poll->onDisplay && parser.checkIfHaveNewMessagesAfterLogin(page)) {
        const QList<MyMessage> messages = parser.extractNewMessagesAfterLogin(page);
        if (!messages.isEmpty()) {
            found = messages.front();
            site.getSyncData(Globals::sharedInstance().globalGotoMainHtml().value_or(QString()));
        }
    }
    platform::RunLoop::post([poll, found] {
        if (found)
            Navigator::current().waitingMessages().add(*found);
        if (ChatWindow* screen = poll->screen) {
            if (found)
                screen->addMessage(*found);
            screen->realoadMessages(found ? QStringLiteral("YES") : QStringLiteral("NO"));
        }
    });
    poll->running = false;
    --pollsRunning;
}

void ChatWindow::addMessage(const MyMessage& message)
{
    myMessages_.append(message);
    mChatbuddyId_ = message.replyToId().value_or(QString());
}

void ChatWindow::realoadMessages(const QString& found)
{
    if (found != QLatin1String("YES"))
        return;
    tableView()->reloadData();
    scrollToTop();
}

void ChatWindow::scrollToTop()
{
    platform::TableView* table = tableView();
    table->setContentOffset(QPointF(0, table->contentSize().height() - kLastLinesHeight), true);
    platform::SystemSound::play(QStringLiteral("bloop4.wav"));
}
