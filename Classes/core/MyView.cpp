/*
 * Runs the sign-in screen: it builds its controls in code, checks the network, fills in a stored
 * login and can start the sign-in by itself. An attempt goes from loginthreaded on the main thread
 * to login on a worker, which fetches the cookie and posts back to finishedlogin, where the login
 * is sent. The session status in Globals ties the screen to the navigator, which judges a page as
 * a login answer only under LoginScreen. The layout has to exist before the network check and the
 * stored login, since both act on its controls.
 */
#include "core/MyView.h"

#include "core/AlertPrompt.h"
#include "core/model/DataHandler.h"
#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "core/model/WapConnector.h"
#include "pictures/UIImage+Resizing.h"
#include "platform/base/RunLoop.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

using platform::Button;
using platform::Label;
using platform::TextField;

namespace {

// The field belongs to parent and reports its editing to target, which must be detached from it if
// it goes first.
TextField* orangeField(const QRect& frame, TextField::KeyboardKind keyboard,
                       platform::TextFieldDelegate* target, QWidget* parent)
{
    auto* field = new TextField(parent);
    field->setGeometry(frame);
    field->setTextColor(platform::Style::accentText());
    field->setTextAlignment(Qt::AlignCenter);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field->setKeyboardKind(keyboard);
    field->setReturnKey(TextField::ReturnKey::Done);
    field->setDelegate(target);
    return field;
}

// Every status other than NotReachable counts as a connection, whatever its kind.
bool reachable(const platform::Reachability& monitor)
{
    return monitor.currentReachabilityStatus() != platform::Reachability::Status::NotReachable;
}

} // namespace

MyView::MyView() = default;

MyView::~MyView()
{
    // The fields go with the view, after this screen: they must not call back into it.
    for (TextField* field : {textView_.data(), textView2_.data()})
        if (field)
            field->setDelegate(nullptr);
}

void MyView::viewDidLoad()
{
    Globals& globals = Globals::sharedInstance();
    globals.setGlobalCurrentStatus(Globals::Status::LoginScreen);
    // The choice starts as off and is turned on below only when a stored login is found, because
    // login reads this flag to decide whether to save.
    globals.setM_bSaveLoginDetails(false);
    mbHave3G_ = false;
    mbHaveWifi_ = false;

    buildLayout();
    mDataHandler = &DataHandler::sharedInstance();
    mWapConnector = &WapConnector::sharedInstance();

    // Without a network the button is disabled and setup ends here, so neither the stored login
    // nor the automatic sign-in is tried.
    if (!testnetwork()) {
        (new AlertPrompt(QStringLiteral("Проблема связи"), QStringLiteral("Сеть недоступна")))->show();
        button_->setEnabled(false);
        return;
    }

    const auto stored = mDataHandler->readLoginData();
    if (!stored)
        return;
    textView_->setText(stored->at(0));
    textView2_->setText(stored->at(1));
    globals.setM_bSaveLoginDetails(true);
    checkBox_->setSelected(true);

    // Reached only with a stored login, whose texts are already in the fields that loginthreaded
    // reads. The button is disabled first, so a second attempt cannot be started by touch while
    // this one runs; loginDidFail puts it back.
    if (mDataHandler->readAutoLoginState().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
        button_->setEnabled(false);
        button_->setTitle(QStringLiteral("Идёт Логин...."));
        button_->setGeometry(80, 340, 160, 40);
        loginthreaded();
    }
}

void MyView::buildLayout()
{
    QWidget* v = view();
    const int w = v->width();
    // Multiplying before dividing keeps the percentage in whole numbers: a width of 320 gives 4800
    // / 100 = 48, whereas 15 / 100 on its own would be 0.
    const int x = w * 15 / 100;

    platform::Style::setScreenBackground(*v);
    setTitle(QStringLiteral("Lumiko - Lite"));
    if (platform::NavigationStack* stack = navigationStack())
        stack->navigationBar()->setTintColor(platform::Style::barTint());
    setRightBarItem(platform::BarButtonItem::withPicture(
        QStringLiteral("settings.png"), platform::BarButtonItem::Style::Plain, [this] { flip(); }));

    auto* badge = new platform::ImageView(QStringLiteral("lite.png"), v);
    badge->setGeometry(130, 30, 52, 45);

    checkBox_ = new Button(Button::Type::Custom, v);
    checkBox_->setGeometry(x, 260, 16, 16);
    checkBox_->setBackgroundPicture(QStringLiteral("checkbox.png"), Button::State::Normal);
    checkBox_->setBackgroundPicture(QStringLiteral("checkbox-selected.png"), Button::State::Highlighted);
    checkBox_->setBackgroundPicture(QStringLiteral("checkbox-selected.png"), Button::State::Selected);
    checkBox_->setContentAlignment(Qt::AlignCenter);
    checkBox_->setAdjustsImageWhenHighlighted(true);
    checkBox_->setBackgroundColor(platform::Style::clear());
    checkBox_->onTouchUpInside([this] { checkBoxSelect(); });

    new Label(QStringLiteral("Запомнить логин и пароль"), QRect(w * 21 / 100, 252, 230, 30),
              platform::Style::accentText(), v);
    labelUserId =
        new Label(QStringLiteral("Логин:"), QRect(x, 80, 230, 30), platform::Style::accentText(), v);
    labelPassword =
        new Label(QStringLiteral("Пароль:"), QRect(x, 180, 230, 30), platform::Style::accentText(), v);

    button_ = new Button(Button::Type::RoundedRect, v);
    button_->setGeometry(loginButtonFrame());
    button_->setTitle(QStringLiteral("Логин"), Button::State::Normal);
    button_->setTitleColor(platform::Style::accentText(), Button::State::Normal);
    button_->onTouchUpInside([this] { loginthreaded(); });

    textView_ = orangeField(QRect(x, 110, 230, 30), TextField::KeyboardKind::EmailAddress, this, v);
    textView2_ = orangeField(QRect(x, 210, 230, 30), TextField::KeyboardKind::Ascii, this, v);
    textView2_->setSecureEntry(true);

    // The icon lies over the badge and the top of the login field; picture views take no
    // touches, so the field below it still gets them.
    auto* icon = new platform::ImageView(v);
    icon->setGeometry(110, 30, 100, 100);
    icon->setImage(
        Resizing::imageOfSize(QSizeF(100, 100), platform::Resources::image(QStringLiteral("icontrans.png"))));
    platform::markPicture(icon, QStringLiteral("icontrans.png"));
}

// Shared by buildLayout and loginDidFail, so the button returns to exactly the place it started
// from. For a width of 320 its left edge is 112.
QRect MyView::loginButtonFrame()
{
    return QRect(view()->width() * 35 / 100, 300, 100, 40);
}

// Coming back from the settings leaves another status behind; without this reset the next login
// answer would be dispatched as an ordinary page, its verdict never checked.
void MyView::viewWillAppear(bool animated)
{
    platform::Screen::viewWillAppear(animated);
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::LoginScreen);
}

bool MyView::testnetwork()
{
    using platform::Reachability;
    // Connected before the notifiers start, so an early change is not missed; the unique
    // connection keeps a repeated call from delivering each change twice.
    connect(&Reachability::notifications(), &platform::ReachabilityNotifications::reachabilityChanged, this,
            &MyView::reachabilityChanged, Qt::UniqueConnection);
    internetReach = Reachability::reachabilityForInternetConnection();
    internetReach->startNotifier();
    // This flag takes the answer of the general internet monitor, not of a mobile link in
    // particular. Either flag alone is enough for the result.
    mbHave3G_ = reachable(*internetReach);
    wifiReach = Reachability::reachabilityForLocalWiFi();
    wifiReach->startNotifier();
    mbHaveWifi_ = reachable(*wifiReach);
    return mbHave3G_ || mbHaveWifi_;
}

void MyView::reachabilityChanged(platform::Reachability* note)
{
    // The monitor is recognised by its address. The null test comes first because a null note
    // would otherwise equal a monitor that has not been made yet.
    if (note && note == internetReach.get())
        mbHave3G_ = reachable(*note);
    else if (note && note == wifiReach.get())
        mbHaveWifi_ = reachable(*note);
}

void MyView::loginthreaded()
{
    // The texts are copied here because widgets may be read only on the main thread; the worker
    // gets the copies.
    const QString login = textView_->text();
    const QString password = textView2_->text();
    if (login.isEmpty() || password.isEmpty()) {
        (new AlertPrompt(QStringLiteral("Ошибка"), QStringLiteral("Логин или пароль не заполнены!")))->show();
        return;
    }
    // Stays on past the end of this method: the navigator turns it off when the login answer
    // arrives or the post fails.
    platform::NetworkActivity::setVisible(true);
    platform::startDetachedThread(
        [screen = QPointer<MyView>(this), login, password] { MyView::login(screen, login, password); });
}

void MyView::login(QPointer<MyView> screen, const QString& login, const QString& password)
{
    // The sign-in does not wait for the credential store.
    if (Globals::sharedInstance().m_bSaveLoginDetails())
        DataHandler::sharedInstance().saveLoginDataInBackground(login, password);
    // Fetched on the worker, so the main thread stays free meanwhile. The screen may be destroyed
    // during the fetch, hence the guarded pointer tested in the posted step.
    const QString cookie = WapConnector::sharedInstance().getFirstCookie();
    // The screen is only looked at on the main thread.
    platform::RunLoop::post([screen, cookie] {
        if (!screen)
            return;
        screen->setCookieValue(cookie);
        screen->finishedlogin();
    });
}

void MyView::finishedlogin()
{
    mWapConnector->login(textView_->text(), textView2_->text(), QString(), false);
}

void MyView::loginDidFail()
{
    // There is no button until the view has been built, and the navigator may call before that.
    if (!button_)
        return;
    button_->setTitle(QStringLiteral("Логин"));
    button_->setGeometry(loginButtonFrame());
    button_->setEnabled(true);
}

void MyView::checkBoxSelect()
{
    Globals& globals = Globals::sharedInstance();
    // Unticking writes to the store at once, while ticking only sets the flag: the login is saved
    // when the next sign-in runs login.
    if (globals.m_bSaveLoginDetails()) {
        checkBox_->setSelected(false);
        globals.setM_bSaveLoginDetails(false);
        mDataHandler->saveLoginData(QString(), QString());
    } else {
        checkBox_->setSelected(true);
        globals.setM_bSaveLoginDetails(true);
    }
}

void MyView::flip()
{
    // The status must be set before the call: the navigator picks the screen from it, and under
    // LoginScreen it would judge the empty page as a login answer.
    Globals::sharedInstance().setGlobalCurrentStatus(Globals::Status::SettingsChosen);
    Navigator::current().loadaboutscreen();
}

void MyView::textFieldDidBeginEditing(TextField* field)
{
    // The distance is kept so that the end of editing moves the view back by the same amount: a
    // shift of -60 is undone by +60, even if the keyboard height has changed since.
    animatedDistance_ = platform::KeyboardShift::distance(field, view(), platform::Keyboard::currentHeight());
    m_keyboardShift.move(view(), -animatedDistance_);
}

void MyView::textFieldDidEndEditing(TextField*)
{
    m_keyboardShift.move(view(), animatedDistance_);
}

// Done only ends the editing; it does not start a sign-in.
bool MyView::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}
