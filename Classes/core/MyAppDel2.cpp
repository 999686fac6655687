#include "core/MyAppDel2.h"

#include "core/AlertPrompt.h"
#include "core/MyView.h"
#include "core/model/DataHandler.h"
#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "core/model/WapConnector.h"
#include "home/HubStrip.h"
#include "home/MainMenuView.h"
#include "home/NewMainView.h"
#include "messaging/MessageDetailedView.h"
#include "messaging/MessagesTable.h"
#include "messaging/model/FriendMenuStructure.h"
#include "people/FirstTable.h"
#include "people/FriendsTable.h"
#include "people/GuestsTable.h"
#include "people/MarksTable.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DesktopNotifications.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"
#include "settings/FlipView.h"

#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace {

// The check period of a stored text, in minutes: nothing stored ("FALSE") is 1, "100" is never
// (-1), anything else its leading integer (blanks and a sign first; 0 without digits).
int keepAliveMinutes(const QString& stored)
{
    if (stored.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return 1;
    if (stored == QLatin1String("100"))
        return -1;
    qsizetype i = 0;
    while (i < stored.size() && stored[i].isSpace())
        ++i;
    bool negative = false;
    if (i < stored.size() && (stored[i] == u'-' || stored[i] == u'+'))
        negative = stored[i++] == u'-';
    qint64 value = 0;
    for (; i < stored.size() && stored[i] >= u'0' && stored[i] <= u'9'; ++i)
        value = std::min<qint64>(value * 10 + (stored[i].unicode() - u'0'), std::numeric_limits<int>::max());
    return int(negative ? -value : value);
}

// The activity overlay: translucent black over the whole window, the spinner kept in its middle.
// It takes every touch, so the screen under it cannot be used meanwhile.
class ActivityOverlay : public QWidget {
public:
    explicit ActivityOverlay(const QSize& size)
        : m_spinner(new platform::ActivityIndicator(platform::ActivityIndicator::Style::White, this))
    {
        setGeometry(QRect(QPoint(0, 0), size));
    }

    platform::ActivityIndicator* spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128)); }
    void resizeEvent(QResizeEvent*) override
    {
        m_spinner->setGeometry(width() / 2 - 12, height() / 2 - 12, 24, 24);
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    platform::ActivityIndicator* m_spinner;
};

} // namespace

MyAppDel2::MyAppDel2() : m_alive(std::make_shared<MyAppDel2*>(this))
{
}

// The screens go before the window that shows their views.
MyAppDel2::~MyAppDel2() = default;

void MyAppDel2::applicationDidFinishLaunching()
{
    // The login screen reads the remembered password when it is built; the credential store is
    // asked now, while the screens are made.
    DataHandler::sharedInstance().prefetchLoginData();
    Globals::sharedInstance().setM_nKeepAliveTimer(
        keepAliveMinutes(DataHandler::sharedInstance().readKeepAliveTimer()));
    mParser = &Parser::sharedInstance();

    window_ = std::make_unique<platform::Window>();
    window_->setBackgroundColor(platform::Style::screenBackground());
    mainViewController_ = std::make_shared<platform::NavigationStack>();
    myView_ = std::make_shared<MyView>();
    mytableView_ = std::make_shared<FirstTable>();
    navController_ = std::make_shared<platform::NavigationStack>(mytableView_);
    mymsgsTable_ = std::make_shared<MessagesTable>();
    navmsgsController_ = std::make_shared<platform::NavigationStack>(mymsgsTable_);
    myfriendsTable_ = std::make_shared<FriendsTable>();
    friendsViewController_ = std::make_shared<platform::NavigationStack>(myfriendsTable_);
    mainScreen_ = std::make_shared<MainMenuView>();
    myFlipView_ = std::make_shared<FlipView>();

    QObject::connect(&waitingMessages(), &WaitingMessages::changed, window_.get(),
                     [this] { waitingChanged(); });
    QObject::connect(&waitingMessages(), &WaitingMessages::added, window_.get(),
                     [this](const MyMessage& message) { messageWaits(message); });
    waitingChanged();

    mainViewController_->setToolbarHidden(true);
    mainViewController_->setNavigationBarHidden(false);
    mainViewController_->push(myView_, true);

    // The login screen builds itself now, and may start an automatic login.
    window_->makeKeyAndVisible();
    window_->addSubview(mainViewController_->view());
}

void MyAppDel2::gotResult(const QString& page)
{
    using Status = Globals::Status;
    Globals& globals = Globals::sharedInstance();
    const bool loginAnswer = globals.globalCurrentStatus() == Status::LoginScreen;
    if (loginAnswer) {
        platform::NetworkActivity::setVisible(false);
        const QString verdict = mParser->validteLogin(page);
        if (verdict.compare(QLatin1String("OK"), Qt::CaseInsensitive) != 0) {
            platform::Log::line(QStringLiteral("gotResult: login refused: %1").arg(verdict));
            (new AlertPrompt(QStringLiteral("Ошибка"), verdict))->show();
            return;
        }
        globals.setGlobalCurrentStatus(Status::LoginAccepted);
        globals.setGlobalCurrentStatus(mParser->checkIfHaveNewMessagesAfterLogin(page) ? Status::NewMessage
                                                                                       : Status::MainPage);
    } else if (mParser->checkIfHaveNewMessagesAfterLogin(page)) {
        globals.setGlobalCurrentStatus(Status::NewMessage);
    }
    flipViews(page);
    // A sign-in whose notice could not be closed (the dismiss path brought no page) is still on
    // the login screen: its next answer must be judged again.
    if (loginAnswer && globals.globalCurrentStatus() == Status::NewMessage) {
        globals.setGlobalCurrentStatus(Status::LoginScreen);
        if (myView_)
            myView_->loginDidFail();
    }
}

void MyAppDel2::loginFailed()
{
    platform::NetworkActivity::setVisible(false);
    if (myView_)
        myView_->loginDidFail();
    // Answered while the user was elsewhere (the settings), it is no verdict to show there.
    if (Globals::sharedInstance().globalCurrentStatus() == Globals::Status::LoginScreen)
        showSiteTrouble();
}

void MyAppDel2::fetchFailed()
{
    platform::NetworkActivity::setVisible(false);
    showSiteTrouble();
}

void MyAppDel2::showSiteTrouble()
{
    if (m_siteTroubleAlert && m_siteTroubleAlert->isVisible())
        return;
    auto* alert = new AlertPrompt(QStringLiteral("Ошибка"),
                                  QStringLiteral("Проблемы в системе, попробуйте через пару минут."));
    m_siteTroubleAlert = alert;
    alert->show();
}

// One row per status that shows a screen; any other status changes nothing.
void MyAppDel2::flipViews(const QString& page)
{
    using Status = Globals::Status;
    Globals& globals = Globals::sharedInstance();
    const int status = globals.globalCurrentStatus();
    switch (status) {
    case Status::MainPage: {
        // A new home goes on top and asks for its page as it is built; the on-line list reads the
        // main page and the section paths while that page is on its way. Nothing reads them
        // before this dispatch returns.
        auto home = std::make_shared<NewMainView>();
        home->setTitle(mParser->getuserName(page).value_or(QString()));
        mainViewController_->push(home, true);
        mytableView_->setVars(page);
        // The tile menu's view is built at sign-in, so that its check runs from now on. The
        // user is on the home, not on the menu: the status the menu sets as it builds stays out.
        if (!mainScreen_->isViewLoaded()) {
            mainScreen_->view();
            globals.setGlobalCurrentStatus(Status::MainPage);
        }
        if (!mainScreen_->isChecking())
            mainScreen_->startChecking();
        break;
    }
    case Status::FriendsChosen:
        // The friends list in the main stack's place.
        myfriendsTable_->setVars(page);
        mainViewController_->replaceDisplayedView(friendsViewController_);
        break;
    case Status::MessagesChosen:
        // The messages list, read from a dialogs page, in the main stack's place.
        mymsgsTable_->setVars(page, false);
        mainViewController_->replaceDisplayedView(navmsgsController_);
        break;
    case Status::OwnAlbumChosen:
    case Status::FriendAlbumChosen: {
        // A new album for every opening, in the main stack's place. It stands on a stack of its
        // own so that its title and "Ещё 5" have a bar, and a home item there leads out again.
        auto album = std::make_shared<UIScrollViewPhotoView>();
        album->setVars(page);
        album->setLeftBarItem(platform::BarButtonItem::withPicture(
            QStringLiteral("Home.png"), platform::BarButtonItem::Style::Plain, [] {
                // Later: the main page's home ends the album's stay, item and all.
                platform::RunLoop::post([] { Navigator::current().loadmainmenu(); });
            }));
        auto stack = std::make_shared<platform::NavigationStack>(album);
        // The bar of the lists it is opened from.
        stack->navigationBar()->setTintColor(platform::Style::listBarTint());
        mainViewController_->replaceDisplayedView(stack);
        break;
    }
    case Status::NewMessage: {
        // The notice's message is read, then its dismiss path is fetched (NewMessage makes
        // loadmainmenu take it): the site closes the notice and answers with the main page,
        // which is dispatched in turn.
        mymsgsTable_->setVars(page, true);
        const std::optional<QString> dismissPath = globals.globalGotoMainHtml();
        if (m_dismissPathsFetched.contains(dismissPath)) {
            // The site answered with a notice this road has already dismissed: it does not
            // close it, and fetching the path again would never end. The page is the main page.
            platform::Log::line(QStringLiteral("flipViews: the notice stays open; on to the main page"));
            globals.setGlobalCurrentStatus(Status::MainPage);
            flipViews(page);
            break;
        }
        const QList<MyMessage> messages = mymsgsTable_->myMessages();
        if (!messages.isEmpty())
            mainScreen_->setNewmessage(messages.first());
        for (const MyMessage& message : messages)
            waitingMessages().add(message);
        m_dismissPathsFetched.append(dismissPath);
        loadmainmenu();
        m_dismissPathsFetched.removeLast();
        break;
    }
    case Status::SettingsChosen:
        // The settings screen pushed, then SettingsShown; still on the stack when the login screen
        // was put back in its place (LoginScreenChosen), the stack shows it again instead.
        if (myFlipView_->navigationStack() == mainViewController_.get())
            mainViewController_->replaceDisplayedView(nullptr);
        else
            mainViewController_->push(myFlipView_, true);
        globals.setGlobalCurrentStatus(Status::SettingsShown);
        break;
    case Status::LoginScreenChosen:
        // The login screen in the main stack's place, then LoginScreen. The check stops, and the
        // messages that waited were the last session's.
        // Signed out, the main stack is back at its first screen, the login screen itself: it is
        // shown as at start, with its bar and settings button, rather than as bare content.
        mainScreen_->stopChecking();
        waitingMessages().clear();
        mainViewController_->replaceDisplayedView(
            mainViewController_->topScreen() == myView_.get() ? nullptr : myView_);
        globals.setGlobalCurrentStatus(Status::LoginScreen);
        break;
    default:
        break;
    }
    platform::Log::line(
        QStringLiteral("flipViews: status %1, now %2").arg(status).arg(globals.globalCurrentStatus()));
}

void MyAppDel2::loadmainmenu()
{
    using Status = Globals::Status;
    Globals& globals = Globals::sharedInstance();
    const int status = globals.globalCurrentStatus();
    // Under a notice, its dismiss path: the site answers it with the main page.
    const QString path = status == Status::NewMessage || status == Status::NewMessagesShown
                             ? globals.globalGotoMainHtml().value_or(QString())
                             : QStringLiteral("/dk?st.cmd=userMain");
    globals.setGlobalCurrentStatus(Status::MainPage);
    const std::optional<QString> page = WapConnector::sharedInstance().getSyncPage(path);
    if (!page) {
        // The user has been told; the screen stays as it was, and so does the status.
        globals.setGlobalCurrentStatus(status);
        return;
    }
    gotResult(*page);
}

void MyAppDel2::loadaboutscreen()
{
    gotResult(QString());
}

void MyAppDel2::loadloginscreen()
{
    gotResult(QString());
}

void MyAppDel2::waitingChanged()
{
    const int count = waitingMessages().count();
    window_->setWindowTitle(count ? QStringLiteral("Lumiko (%1)").arg(count) : QStringLiteral("Lumiko"));
}

void MyAppDel2::messageWaits(const MyMessage& message)
{
    // The service reads the body as markup: the plain text goes escaped.
    const QString body = HubStrip::plainText(message).toHtmlEscaped();
    platform::DesktopNotifications::shared().show(message.msgfrom().value_or(QString()), body,
                                                  [alive = std::weak_ptr<MyAppDel2*>(m_alive), message] {
                                                      if (const auto self = alive.lock())
                                                          (*self)->openMessage(message);
                                                  });
}

void MyAppDel2::openMessage(const MyMessage& message)
{
    window_->raise();
    window_->activateWindow();
    // Signed out, there is no session to answer in.
    if (!mainScreen_->isChecking())
        return;
    platform::NavigationStack* stack = window_->displayedStack();
    if (!stack)
        return;
    waitingMessages().open(message);
    auto screen = std::make_shared<MessageDetailedView>();
    screen->setTitle(message.msgfrom().value_or(QString()));
    screen->setMyMessage(message);
    stack->push(screen, true);
}

void MyAppDel2::showMainMenu()
{
    // The menu lives on the main stack; wherever it was, it comes out first.
    if (platform::NavigationStack* stack = mainScreen_->navigationStack()) {
        if (stack == mainViewController_.get() && stack->topScreen() == mainScreen_.get() &&
            !stack->replacement())
            return;
        while (stack->topScreen() && stack->topScreen() != mainScreen_.get())
            stack->pop(false);
        stack->pop(false);
    }
    mainViewController_->push(mainScreen_, true);
}

void MyAppDel2::checkPeriodChanged()
{
    mainScreen_->checkPeriodChanged();
}

void MyAppDel2::pushOnDisplayedStack(std::shared_ptr<platform::Screen> screen)
{
    platform::NavigationStack* stack = window_ ? window_->displayedStack() : nullptr;
    (stack ? stack : mainViewController_.get())->push(std::move(screen), true);
}

template <class List> void MyAppDel2::pushSectionList(const std::optional<QString>& link)
{
    // The section paths come with the first main page; before it there is nothing to open.
    if (!link) {
        platform::Log::line(QStringLiteral("MyAppDel2: no section path before the main page"));
        return;
    }
    const std::optional<QString> page = WapConnector::sharedInstance().getSyncPage(*link);
    if (!page)
        return;
    auto list = std::make_shared<List>();
    list->setVars(*page);
    pushOnDisplayedStack(list);
}

// Guests and ratings are no status of the dispatch: the home screens' shortcuts open them here,
// on the stack on display, and the status stays as it is.
void MyAppDel2::loadguests()
{
    pushSectionList<GuestsTable>(Globals::sharedInstance().visitorsLink());
}

void MyAppDel2::loadmarks()
{
    // Shown at once, empty; its rows come when its own thread has read the photos' pages.
    pushSectionList<MarksTable>(Globals::sharedInstance().markLink());
}

void MyAppDel2::loadonlinefriends()
{
    mainViewController_->replaceDisplayedView(navController_);
}

// Signing out forgets the session on this side only: without its cookie no later request can
// carry it, so the site is not asked for anything.
void MyAppDel2::sitelogout()
{
    WapConnector::sharedInstance().forgetSession();

    // The session state as a fresh start has it; the settings (check period, the choice to
    // remember the login) and the remembered login and password stay as the user set them.
    Globals& globals = Globals::sharedInstance();
    globals.setGlobalGotoMainHtml(std::nullopt);
    globals.setEds_eventId(std::nullopt);
    globals.setEds_eventExt(std::nullopt);
    globals.setEds_action(std::nullopt);
    globals.setFriendsLink(std::nullopt);
    globals.setMessagesLink(std::nullopt);
    globals.setPhotosLink(std::nullopt);
    globals.setVisitorsLink(std::nullopt);
    globals.setMarkLink(std::nullopt);
    globals.setNextpicturepagelink(std::nullopt);
    globals.setUserGroupsLink(std::nullopt);
    globals.setUserFriendsBirthday(std::nullopt);
    globals.setOnlineFriendsLink(std::nullopt);
    globals.setPeopleSearchLink(std::nullopt);
    FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
    menu.setMMenuHtml(std::nullopt);
    menu.setMWriteMessage(std::nullopt);
    menu.setMCorespondense(std::nullopt);
    menu.setMForum(std::nullopt);
    menu.setMPhoto(std::nullopt);
    menu.setFriends(std::nullopt);
    menu.setMProfile(std::nullopt);
    menu.setFriendspages(std::nullopt);
    menu.setMFriendName(std::nullopt);
    menu.setBAddPageLinks(false);

    // Nothing of the last user stays on a stack or in a list.
    for (const auto& stack :
         {mainViewController_, navController_, friendsViewController_, navmsgsController_})
        while (stack->count() > 1)
            stack->pop(false);
    mytableView_->setDisplayedObjects({});
    myfriendsTable_->setDisplayedObjects({});
    mymsgsTable_->setTextMessages({});

    globals.setGlobalCurrentStatus(Globals::Status::LoginScreenChosen);
    loadloginscreen();
}

void MyAppDel2::onMainThread(void (MyAppDel2::*fn)())
{
    if (platform::RunLoop::isMainThread()) {
        (this->*fn)();
        return;
    }
    platform::RunLoop::post([alive = std::weak_ptr<MyAppDel2*>(m_alive), fn] {
        if (const auto self = alive.lock())
            ((*self)->*fn)();
    });
}

void MyAppDel2::showActivityViewer()
{
    onMainThread(&MyAppDel2::showActivityViewerNow);
}

void MyAppDel2::hideActivityViewer()
{
    onMainThread(&MyAppDel2::hideActivityViewerNow);
}

void MyAppDel2::showActivityViewerNow()
{
    if (!window_)
        return;
    hideActivityViewerNow();
    auto* overlay = new ActivityOverlay(window_->size());
    window_->addSubview(overlay);
    overlay->spinner()->startAnimating();
    activityView_ = overlay;
}

void MyAppDel2::hideActivityViewerNow()
{
    if (!activityView_)
        return;
    if (auto* overlay = dynamic_cast<ActivityOverlay*>(activityView_.data()))
        overlay->spinner()->stopAnimating();
    delete activityView_.data();
    activityView_ = nullptr;
}
