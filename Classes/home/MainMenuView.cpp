/*
 * Runs the tile menu and the periodic check for new messages. A tile pushes a screen, for most of
 * them a web page whose address is the site's base plus a link kept in Globals. The check starts
 * at a timer tick, fetches the main page on a detached thread and hands the text back through the
 * run loop, where haveNewMessages() queues the messages, dismisses the site's notice and may
 * reopen a section. Timer, thread and run loop share one Check object, which holds the pointer to
 * the screen and the flag that keeps checks from overlapping.
 */
#include "home/MainMenuView.h"

#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "home/HubStrip.h"
#include "home/MyAdMobDelegate.h"
#include "home/MyWebView.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/SystemSound.h"
#include "platform/ui/Window.h"
#include "settings/FlipView.h"

namespace {

constexpr int kTileSide = 65;
const QRect kBannerFrame(0, 370, 320, 48);
const QRect kPageFrame(0, 0, 320, 480);
const QString kMainPage = QStringLiteral("/dk?st.cmd=userMain");

} // namespace

MainMenuView::MainMenuView()
    : mParser(Parser::sharedInstance()), mWapConnector(WapConnector::sharedInstance()),
      m_check(std::make_shared<Check>())
{
    // A check thread holds this shared object and not the screen itself, so the menu can be
    // destroyed while a fetch is under way.
    m_check->screen = this;
    mTimer.callOnTimeout(this, [this] { onTick(&mTimer); });
}

MainMenuView::~MainMenuView()
{
    // A result that arrives later finds null here and is dropped.
    m_check->screen = nullptr;
}

platform::Button* MainMenuView::tile(int x, int y, const QString& picture, void (MainMenuView::*operation)())
{
    auto* button = new platform::Button(platform::Button::Type::Custom, view());
    button->setGeometry(x, y, kTileSide, kTileSide);
    button->setPicture(picture);
    button->onTouchUpInside([this, operation] { (this->*operation)(); });
    return button;
}

void MainMenuView::viewDidLoad()
{
    // proceedafterclosingmessage() has no case for this status, so a notice that comes before any
    // section was chosen reopens none.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsShown);
    QWidget* v = view();
    platform::Style::setScreenBackground(*v);
    setHidesBackButton(true);

    // The banner first, the tiles above it.
    m_adBanner = new platform::AdBanner(std::make_unique<MyAdMobDelegate>(), v);
    m_adBanner->setGeometry(kBannerFrame);

    // newmessage_ only picks the first picture. The button is kept because haveNewMessages()
    // changes its picture later.
    messageButton_ = tile(
        20, 30, newmessage_ ? QStringLiteral("mainmenumsgsscr1.png") : QStringLiteral("mainmenumsgsscr.png"),
        &MainMenuView::loadmessages);
    friendsbutton_ = tile(130, 30, QStringLiteral("mainscrfriends.png"), &MainMenuView::loadfriends);
    myFotosButton_ = tile(235, 30, QStringLiteral("mainphotos.png"), &MainMenuView::loadphotos);
    tile(20, 110, QStringLiteral("mainsettings.png"), &MainMenuView::loadsettings);
    tile(130, 110, QStringLiteral("mainscrfriendsonline.png"), &MainMenuView::loadonlinefriends);
    tile(235, 110, QStringLiteral("mainscrgotoweb.png"), &MainMenuView::loadweb);
    tile(20, 190, QStringLiteral("mainscrmarks.png"), &MainMenuView::loadmarks);
    tile(130, 190, QStringLiteral("mainscrguests.png"), &MainMenuView::loadguests);
    tile(235, 190, QStringLiteral("mainscrgroups.png"), &MainMenuView::loadgroups);
    tile(20, 270, QStringLiteral("Searchpeople.png"), &MainMenuView::loadpeoplesearch);
    setTitle(QStringLiteral("Меню"));

    // No ad comes: the banner's place shows our own strip, without the way to this screen.
    m_hubStrip = new HubStrip(v, kBannerFrame, HubStrip::Shortcut::Menu);
}

void MainMenuView::viewWillAppear(bool animated)
{
    platform::Screen::viewWillAppear(animated);
    // getSyncData() switches the indicator on and leaves it on, so it is cleared whenever the menu
    // comes up.
    platform::NetworkActivity::setVisible(false);
}

void MainMenuView::openPage(const std::optional<QString>& title, const QString& address)
{
    platform::NavigationStack* stack = navigationStack();
    // Without a stack nothing could show the page, so none is made.
    if (!stack)
        return;
    auto page = std::make_shared<platform::Screen>();
    auto* web = new MyWebView(kPageFrame);
    page->setView(web);
    if (title)
        page->setTitle(*title);
    web->goweb(address);
    // The title also decides about the back button: a page opened without one, as by loadweb(),
    // gets neither. The button holds the web view weakly, so a tap after the view is gone does
    // nothing.
    if (title)
        page->setRightBarItem(platform::BarButtonItem::withTitle(
            QStringLiteral("Назад"), platform::BarButtonItem::Style::Plain, [web = QPointer<MyWebView>(web)] {
                if (web)
                    web->goBackOnePage();
            }));
    stack->push(page, true);
}

void MainMenuView::openSection(const QString& title, const std::optional<QString>& link,
                               std::initializer_list<int> statuses)
{
    // Set in list order, so the last status is the one set last. An empty list, as for the people
    // search, leaves the current status as it was.
    for (const int status : statuses)
        Globals::sharedInstance().setGlobalCurrentStatus(status);
    // The link keeps its own leading "/", as on the toolbar home.
    openPage(title, mWapConnector.constatntHttpPrefix() + QLatin1Char('/') + link.value_or(QString()));
}

// The section's own status first where it has one, then SectionInBrowser, as the site flow
// had them.
void MainMenuView::loadmessages()
{
    using Status = Globals::Status;
    openSection(QStringLiteral("Сообщения"), Globals::sharedInstance().messagesLink(),
                {Status::MessagesChosen, Status::SectionInBrowser});
}

void MainMenuView::loadfriends()
{
    using Status = Globals::Status;
    openSection(QStringLiteral("Друзья"), Globals::sharedInstance().friendsLink(),
                {Status::FriendsChosen, Status::SectionInBrowser});
}

void MainMenuView::loadphotos()
{
    openSection(QStringLiteral("Фото"), Globals::sharedInstance().photosLink(),
                {Globals::Status::SectionInBrowser});
}

void MainMenuView::loadsettings()
{
    if (platform::NavigationStack* stack = navigationStack())
        stack->push(std::make_shared<FlipView>(), true);
}

void MainMenuView::loadonlinefriends()
{
    openSection(QStringLiteral("Друзья онлайн"), Globals::sharedInstance().onlineFriendsLink(),
                {Globals::Status::SectionInBrowser});
}

void MainMenuView::loadweb()
{
    openPage(std::nullopt, platform::Settings::makerUrl());
}

void MainMenuView::loadmarks()
{
    using Status = Globals::Status;
    openSection(QStringLiteral("Оценки"), Globals::sharedInstance().markLink(),
                {Status::RatingsChosen, Status::SectionInBrowser});
}

void MainMenuView::loadguests()
{
    using Status = Globals::Status;
    openSection(QStringLiteral("Гости"), Globals::sharedInstance().visitorsLink(),
                {Status::GuestsChosen, Status::SectionInBrowser});
}

void MainMenuView::loadgroups()
{
    openSection(QStringLiteral("Группы"), Globals::sharedInstance().userGroupsLink(),
                {Globals::Status::SectionInBrowser});
}

void MainMenuView::loadpeoplesearch()
{
    openSection(QStringLiteral("Поиск Людей"), Globals::sharedInstance().peopleSearchLink(), {});
}

void MainMenuView::startChecking()
{
    // Set even when the period below turns checking off, so that checkPeriodChanged() can start
    // the timer once a real period is chosen.
    m_checking = true;
    const int minutes = Globals::sharedInstance().m_nKeepAliveTimer();
    if (minutes <= 0) {
        // "Не проверять вообще" (-1), or a stored period without a number (0).
        mTimer.stop();
        platform::Log::line(QStringLiteral("MainMenuView: no new-message check"));
        return;
    }
    // Starting a running timer restarts it, so a new period counts from now, and the first check
    // comes one full period later, not at once.
    mTimer.start(minutes * platform::RunLoop::minuteMs());
    platform::Log::line(QStringLiteral("MainMenuView: a new-message check every %1 minute(s)").arg(minutes));
}

void MainMenuView::stopChecking()
{
    // Stops further ticks only. A check already under way still delivers its result.
    m_checking = false;
    mTimer.stop();
}

void MainMenuView::checkPeriodChanged()
{
    // A change of period made while checking is stopped must not start it; startChecking() reads
    // the period afresh anyway.
    if (m_checking)
        startChecking();
}

void MainMenuView::onTick(QTimer*)
{
    // A tick while the last check still runs starts none: a slow site never gathers threads.
    if (m_check->running.exchange(true))
        return;
    platform::startDetachedThread([check = m_check] { threadedCheckfornewMessages(check); });
}

void MainMenuView::threadedCheckfornewMessages(std::shared_ptr<Check> check)
{
    platform::NetworkActivity::setVisible(true);
    // On this thread a failed fetch is not reported to the user; it may give the empty text, which
    // is passed on like any page.
    const QString page = WapConnector::sharedInstance().getSyncData(kMainPage);
    platform::RunLoop::post([check, page] {
        // The screen is looked up when this runs, not when it is posted, so a menu destroyed
        // during the fetch is noticed.
        if (MainMenuView* screen = check->screen)
            screen->haveNewMessages(page);
        // The check ends once its notice is closed.
        check->running = false;
    });
    platform::NetworkActivity::setVisible(false);
}

bool MainMenuView::haveNewMessages(const QString& page)
{
    if (!mParser.checkIfHaveNewMessagesAfterLogin(page))
        return false;
    if (messageButton_)
        messageButton_->setPicture(QStringLiteral("mainmenumsgsscr1.png"));
    // Reading the notice also keeps its dismiss path in the session state.
    const QList<MyMessage> messages = mParser.extractNewMessagesAfterLogin(page);
    platform::Log::line(QStringLiteral("MainMenuView: %1 new message(s)").arg(messages.size()));
    // Queued before closeMessage(), whose fetch blocks, so a strip can already show the messages
    // during the wait. The path that fetch needs was stored by the extraction above.
    WaitingMessages& waiting = Navigator::current().waitingMessages();
    for (const MyMessage& message : messages)
        waiting.add(message);
    closeMessage();
    playSound();
    return true;
}

void MainMenuView::closeMessage()
{
    // The answer is not used: the request itself dismisses the notice. With no path stored it goes
    // to the site's base address, and the flow carries on even when the fetch fails.
    mWapConnector.getSyncData(Globals::sharedInstance().globalGotoMainHtml().value_or(QString()));
    proceedafterclosingmessage();
}

bool MainMenuView::isOnDisplay() const
{
    const platform::Window* window = platform::Window::current();
    return window && window->displayedScreen() == this;
}

void MainMenuView::proceedafterclosingmessage()
{
    // A section opens again over the menu only while the menu is what the user sees: pushed
    // under another screen it would turn up out of nowhere. The message waits in the strip.
    if (!isOnDisplay())
        return;
    using Status = Globals::Status;
    // Each case opens its section as a tap on the tile would, statuses included. SettingsShown and
    // SectionInBrowser, among others, fall to the default and leave the menu in place.
    switch (Globals::sharedInstance().globalCurrentStatus()) {
    case Status::FriendsChosen:
        loadfriends();
        break;
    case Status::MessagesChosen:
        loadmessages();
        break;
    case Status::OwnAlbumChosen:
        loadphotos();
        break;
    case Status::GuestsChosen:
        loadguests();
        break;
    case Status::RatingsChosen:
        loadmarks();
        break;
    default:
        break;
    }
}

void MainMenuView::playSound()
{
    platform::SystemSound::play(QStringLiteral("bloop4.wav"));
}
