// The login screen: its layout, the keyboard move, the fields' checks, the network test, the
// remembered login with the check box, and the automatic sign-in.
#include "app/LaunchedAppTest.h"

#include "core/model/DataHandler.h"
#include "home/NewMainView.h"
#include "platform/base/StoreTestSupport.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "settings/FlipView.h"

using apptest::LaunchedAppTest;
using platform::Orientation;

namespace {

// The service name under which the tests look a password up in the keyring themselves. It has to
// equal the one DataHandler stores under, or the check for an erased secret would pass without
// looking at the right entry.
const QString kService = QStringLiteral("Lumiko");

using LoginScreen = LaunchedAppTest;

// A fault of the site double on the next login post alone.
testsupport::SiteFault onTheLoginPost(const char* kind)
{
    // With a count of 1 the fault is used up by the first matching post, so a second attempt in
    // the same test gets the site's real answer. Kinds that need more, such as a delay in
    // milliseconds or a status, have it filled in by the caller.
    testsupport::SiteFault fault;
    fault.kind = QString::fromLatin1(kind);
    fault.path = QStringLiteral("/dk?bk=GuestMainRB");
    fault.count = 1;
    return fault;
}

TEST_F(LoginScreen, IsLaidOutInItsFramesWithTheIconOverTheBadge)
{
    launch();
    QWidget* v = login().view();
    EXPECT_EQ(v->size(), QSize(320, 416));
    EXPECT_EQ(login().title(), QStringLiteral("Lumiko - Lite"));
    EXPECT_EQ(login().rightBarItem()->pictureName(), QStringLiteral("settings.png"));

    // Finds a label by its text, as these labels are reached through no accessor of the screen.
    // The cast on the null pointer gives both returns of the lambda the same type, without which
    // its return type could not be deduced.
    const auto labelAt = [&](const QString& text) {
        for (auto* label : v->findChildren<platform::Label*>())
            if (label->text() == text)
                return label;
        return static_cast<platform::Label*>(nullptr);
    };
    const QColor orange = platform::Style::rgba(1.0, 0.419, 0.003, 1.0);
    // The loop runs over a braced list, so all its entries must have one type; std::pair is
    // therefore written out with a QString and a QRect in each.
    for (const auto& [text, frame] :
         {std::pair{QStringLiteral("Логин:"), QRect(48, 80, 230, 30)},
          std::pair{QStringLiteral("Пароль:"), QRect(48, 180, 230, 30)},
          std::pair{QStringLiteral("Запомнить логин и пароль"), QRect(67, 252, 230, 30)}}) {
        platform::Label* label = labelAt(text);
        ASSERT_NE(label, nullptr) << text.toStdString();
        EXPECT_EQ(label->geometry(), frame) << text.toStdString();
        EXPECT_EQ(label->textColor(), orange) << text.toStdString();
    }
    EXPECT_EQ(login().textView()->geometry(), QRect(48, 110, 230, 30));
    EXPECT_EQ(login().textView()->keyboardKind(), platform::TextField::KeyboardKind::EmailAddress);
    EXPECT_EQ(login().textView2()->geometry(), QRect(48, 210, 230, 30));
    EXPECT_TRUE(login().textView2()->isSecureEntry());
    EXPECT_EQ(login().textView2()->returnKey(), platform::TextField::ReturnKey::Done);
    EXPECT_EQ(login().button()->geometry(), QRect(112, 300, 100, 40));
    EXPECT_EQ(login().button()->currentTitle(), QStringLiteral("Логин"));
    EXPECT_EQ(login().checkBox()->geometry(), QRect(48, 260, 16, 16));
    EXPECT_EQ(login().checkBox()->currentBackgroundPictureName(), QStringLiteral("checkbox.png"));

    // Put on the screen in the order of the layout: the icon, last, lies over the badge.
    const QList<platform::ImageView*> pictures = v->findChildren<platform::ImageView*>();
    // The size is checked before the pictures are taken by index. findChildren gives siblings in
    // the order of the view's children, so the badge comes first and the icon second.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0]->pictureName(), QStringLiteral("lite.png"));
    EXPECT_EQ(pictures[0]->geometry(), QRect(130, 30, 52, 45));
    EXPECT_EQ(pictures[1]->geometry(), QRect(110, 30, 100, 100));
    // Among siblings the later child is painted on top and is hit first. The icon covers y 30 to
    // 130 and the login field begins at 110, so they overlap, and the next test needs this order
    // to mean anything.
    EXPECT_GT(v->children().indexOf(pictures[1]), v->children().indexOf(login().textView()));
}

TEST_F(LoginScreen, TheIconOverTheLoginFieldLetsItsTouchesThrough)
{
    launch();
    // (163, 189) in the window: inside the icon and inside the login field under it.
    ASSERT_TRUE(QRect(110, 94, 100, 100).contains(163, 189));
    // The view starts 64 points down the window, so the point lies at y 125 within it: inside the
    // icon, which ends at 130, and inside the field, which runs from 110 to 140. Focus on the
    // field shows that the icon did not keep the touch.
    touches::tap(&window(), QPointF(163, 189));
    settle();
    EXPECT_TRUE(login().textView()->hasFocus());
    EXPECT_TRUE(platform::Keyboard::shared().isVisible());
}

// Login and Password are the screen's own fields; High stands for one that the test adds near the
// top of the view, since the screen has none that high.
enum class Field { Login, Password, High };

struct MoveCase {
    Field field;
    Orientation orientation;
    // How far the view must go up, in whole points. It grows with the field's place: 36 for the
    // login field centred at 125, 122 for the password field centred at 225. In landscape the same
    // fields give less, 27 and 92.
    double distance;
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << (c.field == Field::Login      ? "login"
             : c.field == Field::Password ? "password"
                                          : "high")
         << " field, " << platform::orientationName(c.orientation).toStdString();
}

class KeyboardMove : public LaunchedAppTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyboardMove, LiftsTheViewByTheFieldsPlaceInIt)
{
    launch();
    QWidget* v = login().view();
    ASSERT_EQ(v->height(), 416);
    // Taken before any field has focus, since both the lifted place and the way back are measured
    // against it.
    const QRect rest = v->geometry();
    // A field above 0.2 of the view's height (83.2 points) moves nothing.
    auto* high = new platform::TextField(v);
    // The field covers y 40 to 70 with its centre at 55, so it lies wholly above the 83.2 limit.
    // The delegate set next is what makes the login screen react to it as it does to its own
    // fields.
    high->setGeometry(48, 40, 230, 30);
    high->setDelegate(&login());
    high->show();
    platform::TextField* field = GetParam().field == Field::Login      ? login().textView()
                                 : GetParam().field == Field::Password ? login().textView2()
                                                                       : high;
    // Turned before the field gets the focus, because the distance is worked out when editing
    // begins.
    platform::StatusBar::shared().setOrientation(GetParam().orientation);

    field->becomeFirstResponder();
    settle();
    EXPECT_EQ(login().animatedDistance(), GetParam().distance);
    // Window coordinates grow downwards, so lifting is a negative shift. The size stays the same:
    // the view is moved, not shrunk.
    EXPECT_EQ(v->geometry(), rest.translated(0, -int(GetParam().distance)));

    field->resignFirstResponder();
    settle();
    EXPECT_EQ(v->geometry(), rest);
    // The extra field still points to the login screen as its delegate. The link is cut while both
    // exist, so taking the screen down cannot make the field call it.
    high->setDelegate(nullptr);
    platform::StatusBar::shared().setOrientation(Orientation::Portrait);
}

INSTANTIATE_TEST_SUITE_P(Fields, KeyboardMove,
                         ::testing::Values(MoveCase{Field::Login, Orientation::Portrait, 36},
                                           MoveCase{Field::Login, Orientation::LandscapeLeft, 27},
                                           MoveCase{Field::Password, Orientation::Portrait, 122},
                                           MoveCase{Field::Password, Orientation::LandscapeRight, 92},
                                           MoveCase{Field::Password, Orientation::PortraitUpsideDown, 122},
                                           MoveCase{Field::High, Orientation::Portrait, 0}));

TEST_F(LoginScreen, GoingFromOneFieldToTheOtherEndsWhereTheSecondOneWants)
{
    launch();
    QWidget* v = login().view();
    const QRect rest = v->geometry();
    login().textView()->becomeFirstResponder();
    // No time for the first move to end: the second starts from where the first is going.
    login().textView2()->becomeFirstResponder();
    settle();
    // The second move replaces the first and is not added to it: 122 points, not 36 + 122 = 158.
    // Measuring from the half-moved view would also miss this place.
    EXPECT_EQ(v->geometry(), rest.translated(0, -122));
    // The delegate's method is called directly, as the Done key would do it. It has to give up the
    // focus itself, and that is what brings the view back down.
    EXPECT_TRUE(login().textFieldShouldReturn(login().textView2()));
    settle();
    EXPECT_FALSE(login().textView2()->hasFocus());
    EXPECT_EQ(v->geometry(), rest);
}

struct EmptyCase {
    QString login;
    QString password;
};

void PrintTo(const EmptyCase& c, std::ostream* out)
{
    *out << "login \"" << c.login.toStdString() << "\", password \"" << c.password.toStdString() << '"';
}

class EmptyFields : public LaunchedAppTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyFields, AreExplainedAndNoLoginStarts)
{
    launch();
    // Cleared after the launch and before the tap, so that any request found below could come only
    // from the attempt to sign in.
    ASSERT_TRUE(screentest::site().clearRequests());
    signIn(GetParam().login, GetParam().password);
    platform::Alert* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Ошибка"));
    EXPECT_EQ(alert->message(), QStringLiteral("Логин или пароль не заполнены!"));
    EXPECT_EQ(alert->offset(), 130);
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), QStringLiteral("Ok"));
    EXPECT_FALSE(platform::NetworkActivity::isVisible());
    // A request would leave from the event loop and not within the tap itself, so the loop runs
    // for a moment before the site is asked whether it received anything.
    platform::RunLoop::runFor(50);
    EXPECT_TRUE(screentest::site().requests().isEmpty());
}

// Both fields empty, then each one alone: a check that looked at just one field would let one of
// the last two cases through.
INSTANTIATE_TEST_SUITE_P(Fields, EmptyFields,
                         ::testing::Values(EmptyCase{}, EmptyCase{QStringLiteral("anna.demo"), QString()},
                                           EmptyCase{QString(), QStringLiteral("vesna-2009")}));

TEST_F(LoginScreen, SignsInThroughTheCookieBootstrapThenTheLoginPost)
{
    launch();
    ASSERT_TRUE(screentest::site().clearRequests());
    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    // signIn returns when the animations are over, but the login is still under way, which the
    // indicator shows. Its end has to be waited for separately.
    EXPECT_TRUE(platform::NetworkActivity::isVisible());
    // The main page is pushed over the login screen, so a count of 2 means the site accepted the
    // login. The 20 seconds are an upper bound; the wait ends as soon as the screen is there.
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    settle();
    EXPECT_EQ(mainStack().topScreen()->title(), QStringLiteral("Анна Смирнова"));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::MainPage);
    const auto requests = screentest::site().requests();
    // Two requests are needed for the indexes below; more are allowed, because the main page may
    // load things of its own. The order is fixed: first the cookie host, then the post with the
    // login.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].host, QStringLiteral("firstCookie"));
    EXPECT_EQ(requests[1].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[1].formValue(QStringLiteral("fr.login")), screentest::site().demoLogin());
    // Nothing was to be remembered.
    EXPECT_FALSE(DataHandler::sharedInstance().readLoginData());
}

TEST_F(LoginScreen, WithoutNetworkItSaysSoAndTheButtonStaysOff)
{
    // Set before the launch, because the screen tests the network while it comes up. The fixture
    // has just put it back to the actual one, so doing this earlier would have no effect.
    platform::Reachability::setNetwork(platform::Reachability::Network::None);
    launch();
    platform::Alert* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Проблема связи"));
    EXPECT_EQ(alert->message(), QStringLiteral("Сеть недоступна"));
    EXPECT_FALSE(login().button()->isEnabled());
    EXPECT_FALSE(login().mbHave3G());
    EXPECT_FALSE(login().mbHaveWifi());
    // The alert is closed here so that the last check, which expects none, can tell whether the
    // returning network brought up another.
    alert->dismiss(0);
    settle();

    // The network comes back: the monitors say so, the screen stays as it is.
    platform::Reachability::setNetwork(platform::Reachability::Network::WiFi);
    settle();
    EXPECT_TRUE(login().mbHave3G());
    EXPECT_TRUE(login().mbHaveWifi());
    EXPECT_FALSE(login().button()->isEnabled());
    EXPECT_EQ(shownAlert(), nullptr);
}

TEST_F(LoginScreen, ComingBackFromTheSettingsMakesTheNextAnswerALoginAnswer)
{
    launch();
    login().flip();
    settle();
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    EXPECT_EQ(displayed(), app->myFlipView().get());
    ASSERT_NE(window().backButton(), nullptr);
    EXPECT_EQ(window().backButton()->text(), QStringLiteral("Lumiko - Lite"));
    // The real back button is tapped and no method is called, so the status is changed by the
    // screen coming back on display. Without that change the next answer would still be taken as
    // belonging to the settings.
    tap(window().backButton());
    EXPECT_EQ(displayed(), app->myView().get());
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::LoginScreen);
}

// Only the alert belongs to the login screen: an answer that fails while the settings are open
// shows nothing there, but the indicator goes off and the button is usable when the user is back.
TEST_F(LoginScreen, ALoginThatFailsWhileTheSettingsAreOpenShowsNothingThere)
{
    launch();
    testsupport::SiteFault delay = onTheLoginPost("delay");
    // The site answers after a second while the scaled timeout is 0.2 s, so the client gives up
    // first and the login ends as a failure, well inside the ten seconds waited for it.
    delay.ms = 1000;
    ASSERT_TRUE(screentest::site().injectFault(delay));
    platform::HttpClient::setTimeoutScaleForTesting(0.01); // the login post's 20 s: 0.2 s
    signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
    // The settings open while the post is still on its way, so the failure arrives with the login
    // screen off the display. Waiting for the login first would test the ordinary case.
    login().flip();
    settle();
    ASSERT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    const bool ended =
        platform::RunLoop::runUntil([] { return !platform::NetworkActivity::isVisible(); }, 10000);
    // The scale applies to the whole process. It is put back before the result is asserted, since
    // a failed assertion leaves the test at once and later tests would run with the short
    // timeouts.
    platform::HttpClient::setTimeoutScaleForTesting(1.0);
    ASSERT_TRUE(ended);
    settle();
    // The failure must leave no alert and no change of status behind, but it still has to clear
    // up: the indicator is off by now and the button can be used again.
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::SettingsShown);
    EXPECT_TRUE(login().button()->isEnabled());
}

// For tests that write to the keyring. Each saves what it wants remembered before launch(),
// because the login screen reads the store while it comes up.
class RememberedLogin : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LUMIKO_REQUIRE_PRIVATE_KEYRING();
        LaunchedAppTest::SetUp();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp ended early. Without a private keyring it has
        // to return here, or the line below would write to the user's own.
        if (!storetest::inPrivateKeyring())
            return;
        // Two empty strings clear the remembered login, so the next test starts with nothing
        // stored unless it saves something itself.
        DataHandler::sharedInstance().saveLoginData(QString(), QString());
        LaunchedAppTest::TearDown();
    }

    DataHandler& store = DataHandler::sharedInstance();
};

TEST_F(RememberedLogin, FillsTheFieldsAndNoLoginStartsWithoutTheAutomaticSignIn)
{
    // An account name of its own keeps this test apart from others that use the same keyring at
    // the same time. The Cyrillic letters, the spaces and the ampersand must come back from the
    // store unchanged.
    const QString account = storetest::uniqueAccount(QStringLiteral("экран"));
    store.saveLoginData(account, QStringLiteral("пароль & co"));
    store.saveAutoLoginState(QStringLiteral("FALSE"));
    launch();
    EXPECT_EQ(login().textView()->text(), account);
    EXPECT_EQ(login().textView2()->text(), QStringLiteral("пароль & co"));
    EXPECT_TRUE(login().checkBox()->isSelected());
    EXPECT_TRUE(Globals::sharedInstance().m_bSaveLoginDetails());
    EXPECT_TRUE(login().button()->isEnabled());
    EXPECT_EQ(login().button()->currentTitle(), QStringLiteral("Логин"));
    EXPECT_FALSE(platform::NetworkActivity::isVisible()); // loginthreaded was not called
}

TEST_F(RememberedLogin, TheAutomaticSignInWithNothingStoredDoesNothing)
{
    // The switch is on but there is no login to use. The screen must then behave as if the switch
    // were off: empty fields, a usable button and no traffic.
    store.saveAutoLoginState(QStringLiteral("TRUE"));
    launch();
    EXPECT_TRUE(login().textView()->text().isEmpty());
    EXPECT_FALSE(login().checkBox()->isSelected());
    EXPECT_TRUE(login().button()->isEnabled());
    EXPECT_FALSE(platform::NetworkActivity::isVisible());
}

// An automatic sign-in that gets no page to judge says so once, and the button that said
// "Идёт Логин...." is the login button again.
TEST_F(RememberedLogin, AnAutomaticSignInThatGetsNoPageSaysSoOnceAndTheButtonWorksAgain)
{
    const QString account = storetest::uniqueAccount(QStringLiteral("auto"));
    store.saveLoginData(account, QStringLiteral("secret-2"));
    store.saveAutoLoginState(QStringLiteral("TRUE"));
    testsupport::SiteFault unavailable = onTheLoginPost("status500");
    // The kind selects an error answer and this sets its code. The site does answer, but with
    // nothing that says whether the login was right, so the message speaks of trouble in the
    // system and not of a wrong password.
    unavailable.status = 503;
    ASSERT_TRUE(screentest::site().injectFault(unavailable));
    launch();
    // Off as soon as launch() returns: the sign-in was started by the screen itself, without a
    // tap.
    ASSERT_FALSE(login().button()->isEnabled());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return shownAlert() != nullptr; }, 20000));
    // The wait above ends with the first alert. Running on gives a second one time to appear, so
    // that the count below means something.
    platform::RunLoop::runFor(50);
    settle();
    int shown = 0;
    // A closed alert may still be a child of the window, so just the visible ones are counted;
    // each adds 1 through its bool.
    for (platform::Alert* alert : window().findChildren<platform::Alert*>())
        shown += alert->isVisible();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownAlert()->title(), QStringLiteral("Ошибка"));
    EXPECT_EQ(shownAlert()->message(), QStringLiteral("Проблемы в системе, попробуйте через пару минут."));
    EXPECT_EQ(Globals::sharedInstance().globalCurrentStatus(), Globals::Status::LoginScreen);
    EXPECT_EQ(mainStack().count(), 1);
    EXPECT_FALSE(platform::NetworkActivity::isVisible());
    EXPECT_TRUE(login().button()->isEnabled());
    EXPECT_EQ(login().button()->currentTitle(), QStringLiteral("Логин"));
    // Back from the wide frame it has while signing in by itself, (80, 340, 160, 40), to the one
    // of the ordinary layout.
    EXPECT_EQ(login().button()->geometry(), QRect(112, 300, 100, 40));

    // The next try is judged: the account is unknown to the site.
    shownAlert()->dismiss(0);
    // The first alert must be gone before the next try, or the wait below would end on it at once
    // and the old message would be compared.
    settle();
    tap(login().button());
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return shownAlert() != nullptr; }, 20000));
    EXPECT_EQ(shownAlert()->message(), QStringLiteral("Неверный логин или пароль"));
}

TEST_F(RememberedLogin, UncheckingTheBoxErasesItAtOnceAndCheckingStoresNothingYet)
{
    const QString account = storetest::uniqueAccount(QStringLiteral("box"));
    store.saveLoginData(account, QStringLiteral("secret-1"));
    launch();
    ASSERT_TRUE(login().checkBox()->isSelected());

    // Taking the mark away acts without a login or a restart. It is checked twice: through
    // DataHandler, and in the keyring itself, where a password left behind would not show in
    // readLoginData().
    tap(login().checkBox());
    EXPECT_FALSE(login().checkBox()->isSelected());
    EXPECT_FALSE(Globals::sharedInstance().m_bSaveLoginDetails());
    EXPECT_FALSE(store.readLoginData());
    EXPECT_EQ(storetest::lookUpSecret(kService, account), std::nullopt);

    tap(login().checkBox());
    EXPECT_TRUE(login().checkBox()->isSelected());
    EXPECT_EQ(login().checkBox()->currentBackgroundPictureName(), QStringLiteral("checkbox-selected.png"));
    EXPECT_TRUE(Globals::sharedInstance().m_bSaveLoginDetails());
    // Checking the box sets the flag and nothing else. The password erased a moment ago does not
    // come back; storing waits for a login that succeeds.
    EXPECT_FALSE(store.readLoginData());
}

// The one test of this executable that keeps a real account's password: tests run in parallel
// against one keyring.
TEST_F(RememberedLogin, ALoginWithTheBoxCheckedIsRememberedAndSignsInByItselfNextTime)
{
    const QString account = QStringLiteral("oleg.petrov");
    const QString password = QStringLiteral("oleg-2009");
    launch();
    tap(login().checkBox());
    signIn(account, password);
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    // Already stored when the main page is pushed, so the record is checked without waiting for
    // the animation to finish.
    EXPECT_EQ(store.readLoginData(), (QStringList{account, password}));
    EXPECT_EQ(storetest::lookUpSecret(kService, account), password);

    // Lower case here and "TRUE" in the tests above: both spellings must switch the automatic
    // sign-in on.
    store.saveAutoLoginState(QStringLiteral("true"));
    // Cleared before the launch, because the automatic sign-in starts during it. Clearing later
    // could lose the very post that is counted below.
    ASSERT_TRUE(screentest::site().clearRequests());
    // A second controller takes the place of the first. From here login() and mainStack() refer to
    // the new one, whose stack starts again with the login screen alone, so the wait for 2 is a
    // real one.
    launch();
    EXPECT_FALSE(login().button()->isEnabled());
    EXPECT_EQ(login().button()->currentTitle(), QStringLiteral("Идёт Логин...."));
    EXPECT_EQ(login().button()->geometry(), QRect(80, 340, 160, 40));
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return mainStack().count() == 2; }, 20000));
    settle();
    EXPECT_EQ(mainStack().topScreen()->title(), QStringLiteral("Олег Петров"));
    // After a success the button stays off, unlike after a failure, where the user needs it for
    // another try.
    EXPECT_FALSE(login().button()->isEnabled());
    // One login post, with what was read back from the store.
    int posts = 0;
    // Requests other than posts are passed over, as the cookie request and the page's own reads
    // are also in the list. The fields are compared with what the first login stored, since
    // nothing was typed this time.
    for (const auto& r : screentest::site().requests()) {
        if (r.method != QLatin1String("POST"))
            continue;
        ++posts;
        EXPECT_EQ(r.formValue(QStringLiteral("fr.login")), account);
        EXPECT_EQ(r.formValue(QStringLiteral("fr.password")), password);
    }
    EXPECT_EQ(posts, 1);
}

} // namespace
