#pragma once

// What the tests of the friends lists and the toolbar home share: one site double for the test
// process, a controller of the test's own that records the pages handed to it, a phone window,
// and the demo user signed in.

#include "core/model/Navigator.h"
#include "core/model/WapConnector.h"
#include "messaging/model/MyMessage.h"
#include "platform/base/Application.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/Window.h"
#include "support/SiteDouble.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace screentest {

inline const QString kShots = QStringLiteral(LUMIKO_BINARY_DIR "/screenshots");

// The controller as the screens and the site client see it: it keeps the pages handed to it and
// the names of the other requests, in order.
class RecordingNavigator : public platform::ApplicationDelegate, public Navigator {
public:
    void applicationDidFinishLaunching() override {}
    void gotResult(const QString& page) override { results.push_back(page); }
    void loginFailed() override { ++loginFailures; }
    void fetchFailed() override { ++fetchFailures; }
    void loadmainmenu() override { requests << QStringLiteral("loadmainmenu"); }
    void loadaboutscreen() override { requests << QStringLiteral("loadaboutscreen"); }
    void loadloginscreen() override { requests << QStringLiteral("loadloginscreen"); }
    void loadguests() override { requests << QStringLiteral("loadguests"); }
    void loadmarks() override { requests << QStringLiteral("loadmarks"); }
    void loadonlinefriends() override { requests << QStringLiteral("loadonlinefriends"); }
    void sitelogout() override { requests << QStringLiteral("sitelogout"); }
    void showActivityViewer() override {}
    void hideActivityViewer() override {}
    void openMessage(const MyMessage& message) override { opened.append(message); }
    void showMainMenu() override { requests << QStringLiteral("showMainMenu"); }
    void checkPeriodChanged() override { requests << QStringLiteral("checkPeriodChanged"); }

    std::vector<QString> results;
    QList<MyMessage> opened;
    int loginFailures = 0;
    int fetchFailures = 0;
    QStringList requests;
};

inline testsupport::SiteDouble& site()
{
    return testsupport::sharedSite();
}

// The alert on display in window, the last one shown when there are several.
inline platform::Alert* shownAlert(const QWidget& window)
{
    platform::Alert* shown = nullptr;
    for (platform::Alert* alert : window.findChildren<platform::Alert*>())
        if (alert->isVisible())
            shown = alert;
    return shown;
}

class SiteScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::Style::apply(*qApp); }

    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        platform::CookieStore::clear();
        auto owned = std::make_unique<RecordingNavigator>();
        navigator = owned.get();
        platform::Application::setDelegate(std::move(owned));
        window->makeKeyAndVisible();
    }

    // A popped screen goes on a later turn of the loop, before the window does.
    void TearDown() override
    {
        settle();
        platform::RunLoop::runFor(20);
    }

    static void settle() { ASSERT_TRUE(platform::Animations::settle(5000)); }

    // Posts the demo login and waits for its answer: the site's main page.
    QString signInAsDemo()
    {
        const size_t before = navigator->results.size();
        EXPECT_EQ(
            WapConnector::sharedInstance().login(site().demoLogin(), site().demoPassword(), QString(), false),
            "Wait for the response");
        EXPECT_TRUE(platform::RunLoop::runUntil([&] { return navigator->results.size() > before; }, 30000));
        return navigator->results.size() > before ? navigator->results.back() : QString();
    }

    // Puts screen on a stack of its own in the window, for as long as the stack is kept.
    [[nodiscard]] std::shared_ptr<platform::NavigationStack> show(std::shared_ptr<platform::Screen> screen)
    {
        auto stack = std::make_shared<platform::NavigationStack>(std::move(screen));
        window->addSubview(stack->view());
        settle();
        return stack;
    }

    // The targets of the requests the site received since the last clear, in order.
    static QStringList siteTargets(const QString& method = QStringLiteral("GET"))
    {
        QStringList targets;
        for (const auto& r : site().requests())
            if (r.host == QLatin1String("site") && r.method == method)
                targets << r.target;
        return targets;
    }

    // The keyboard's return key, pressed in the field that has the focus.
    static void pressReturn(QWidget* field)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(field, &press);
    }

    void saveShot(const QString& name)
    {
        QDir().mkpath(kShots);
        const QImage shot = window->screenshot(2);
        EXPECT_EQ(shot.size(), QSize(640, 960));
        EXPECT_TRUE(shot.save(kShots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    RecordingNavigator* navigator = nullptr;
    std::unique_ptr<platform::Window> window = std::make_unique<platform::Window>();
};

} // namespace screentest
