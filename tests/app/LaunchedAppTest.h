#pragma once

// What the tests of the controller, the login screen and the settings share: the app launched
// as the platform launches it (its own window, the login screen on the main stack) against the
// process's site double, with an empty temporary directory and the real network.

#include "app/SiteScreenTest.h"
#include "core/MyAppDel2.h"
#include "core/MyView.h"
#include "core/model/Globals.h"
#include "home/NewMainView.h"
#include "platform/base/TempDirectory.h"
#include "platform/net/NetworkActivity.h"
#include "platform/ui/Alert.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/Touches.h"

#include <QDir>

#include <optional>

namespace apptest {

class LaunchedAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::Style::apply(*qApp); }

    void SetUp() override
    {
        ASSERT_TRUE(screentest::site().isReady()) << screentest::site().startupError().toStdString();
        ASSERT_TRUE(screentest::site().reset());
        ASSERT_EQ(WapConnector::sharedInstance().constatntHttpPrefix(), screentest::site().siteUrl());
        platform::CookieStore::clear();
        const auto dir = platform::TempDirectory::path();
        ASSERT_TRUE(dir);
        for (const QString& name : QDir(*dir).entryList(QDir::Files))
            QFile::remove(*dir + name);
        Globals& globals = Globals::sharedInstance();
        globals.setGlobalCurrentStatus(Globals::Status::Unset);
        globals.setM_bSaveLoginDetails(false);
        globals.setGlobalGotoMainHtml(std::nullopt);
        platform::Reachability::setNetwork(platform::Reachability::Network::Actual);
        platform::NetworkActivity::setVisible(false);
        platform::StatusBar::shared().setOrientation(platform::Orientation::Portrait);
    }

    void TearDown() override
    {
        settle();
        platform::Application::setDelegate(nullptr);
        platform::RunLoop::runFor(20);
    }

    // Launches a new controller; the login screen is on display when it returns.
    MyAppDel2& launch()
    {
        auto owned = std::make_unique<MyAppDel2>();
        app = owned.get();
        platform::Application::setDelegate(std::move(owned));
        app->applicationDidFinishLaunching();
        settle();
        return *app;
    }

    static void settle() { ASSERT_TRUE(platform::Animations::settle(5000)); }

    MyView& login() const { return *app->myView(); }
    platform::Window& window() const { return *app->window(); }
    platform::NavigationStack& mainStack() const { return *app->mainViewController(); }
    platform::Screen* displayed() const { return window().displayedScreen(); }

    // A touch at the centre of view, as the window system hands it over.
    void tap(QWidget* view) const
    {
        touches::tap(&window(), QRectF(platform::visibleFrame(view, &window())).center());
        settle();
    }

    // The alert on display, the last one shown when there are several.
    platform::Alert* shownAlert() const
    {
        platform::Alert* shown = nullptr;
        for (platform::Alert* alert : window().findChildren<platform::Alert*>())
            if (alert->isVisible())
                shown = alert;
        return shown;
    }

    // Types the texts into the login screen and taps its button.
    void signIn(const QString& loginText, const QString& password)
    {
        login().textView()->setText(loginText);
        login().textView2()->setText(password);
        tap(login().button());
    }

    // Launches the app and signs in as the demo user; the home screen is on display when it
    // returns, or the test has failed.
    void launchSignedIn()
    {
        launch();
        signIn(screentest::site().demoLogin(), screentest::site().demoPassword());
        ASSERT_TRUE(platform::RunLoop::runUntil(
            [this] { return qobject_cast<NewMainView*>(mainStack().topScreen()) != nullptr; }, 20000));
        settle();
    }

    // The requests of a method the site received since the last reset, their targets in order.
    static QStringList siteTargets(const QString& method)
    {
        QStringList targets;
        for (const auto& r : screentest::site().requests())
            if (r.host == QLatin1String("site") && r.method == method)
                targets << r.target;
        return targets;
    }

    MyAppDel2* app = nullptr;
};

} // namespace apptest
