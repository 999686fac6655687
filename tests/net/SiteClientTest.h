/*
 * Runs the site client against the double and lets a test look at both ends of an exchange: what
 * the server was asked, through requestsTo() and siteGets(), and what the application was told,
 * through the navigator's results and counters. SetUp() installs a new TestNavigator as the
 * application's delegate, so a test starts with its counts at zero. A session comes from
 * signInAsDemo(), often after bootstrap(), and it turns the run loop until a page has arrived. The
 * double records those steps too, so a test that checks exact requests clears the record first.
 */
#pragma once

// What the site client's tests share: one site double for the test process, a controller of
// the test's own, and a fixture that gives every test a fresh site and an empty cookie store.

#include "core/model/Navigator.h"
#include "core/model/WapConnector.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkActivity.h"
#include "support/SiteDouble.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace nettest {

// The application controller as the site client sees it, recording what it is asked.
class TestNavigator : public platform::ApplicationDelegate, public Navigator {
public:
    struct Result {
        QString page;
        bool onMainThread;
    };

    void applicationDidFinishLaunching() override {}

    void gotResult(const QString& page) override
    {
        // The lock lets a page be delivered on one thread while a test reads results() on another.
        // The thread is noted here, inside the call, because it can't be told afterwards.
        std::lock_guard guard(m_lock);
        m_results.push_back({page, platform::RunLoop::isMainThread()});
    }
    void loginFailed() override { ++m_loginFailures; }
    void fetchFailed() override { ++m_fetchFailures; }
    // The site client asks for none of the screens.
    void loadmainmenu() override { ADD_FAILURE() << "loadmainmenu"; }
    void loadaboutscreen() override { ADD_FAILURE() << "loadaboutscreen"; }
    void loadloginscreen() override { ADD_FAILURE() << "loadloginscreen"; }
    void loadguests() override { ADD_FAILURE() << "loadguests"; }
    void loadmarks() override { ADD_FAILURE() << "loadmarks"; }
    void loadonlinefriends() override { ADD_FAILURE() << "loadonlinefriends"; }
    void sitelogout() override { ADD_FAILURE() << "sitelogout"; }
    void openMessage(const MyMessage&) override { ADD_FAILURE() << "openMessage"; }
    void showMainMenu() override { ADD_FAILURE() << "showMainMenu"; }
    void checkPeriodChanged() override { ADD_FAILURE() << "checkPeriodChanged"; }
    void showActivityViewer() override { ++m_shown; }
    void hideActivityViewer() override { ++m_hidden; }

    // Hands out a copy made under the lock, so the caller can walk it while further pages arrive.
    // A later page shows up only in a new call.
    std::vector<Result> results() const
    {
        std::lock_guard guard(m_lock);
        return m_results;
    }
    int shown() const { return m_shown; }
    int hidden() const { return m_hidden; }
    int loginFailures() const { return m_loginFailures; }
    int fetchFailures() const { return m_fetchFailures; }

private:
    mutable std::mutex m_lock;
    std::vector<Result> m_results;
    std::atomic<int> m_shown{0};
    std::atomic<int> m_hidden{0};
    std::atomic<int> m_loginFailures{0};
    std::atomic<int> m_fetchFailures{0};
};

inline testsupport::SiteDouble& site()
{
    return testsupport::sharedSite();
}

// Only the process's first bootstrap goes to the first-cookie host.
inline std::atomic<int> bootstrapsSoFar{0};

class SiteClientTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp() at once and GoogleTest then skips the test's body, so no test
    // runs with navigator still null.
    void SetUp() override
    {
        ASSERT_TRUE(site().isReady()) << site().startupError().toStdString();
        ASSERT_TRUE(site().reset());
        platform::CookieStore::clear();
        platform::HttpClient::setTimeoutScaleForTesting(1.0);
        auto owned = std::make_unique<TestNavigator>();
        // The plain pointer is taken before ownership moves to Application in the next line. It
        // stays usable as long as this delegate is the installed one, and the fixture must not
        // delete it.
        navigator = owned.get();
        platform::Application::setDelegate(std::move(owned));
        platform::NetworkActivity::setVisible(false);
    }

    void TearDown() override
    {
        // The time-out scale belongs to the whole process, so a value set by a test is put back
        // for whatever runs next.
        platform::HttpClient::setTimeoutScaleForTesting(1.0);
        site().clearFaults();
    }

    static WapConnector& client() { return WapConnector::sharedInstance(); }

    static QString bootstrap()
    {
        // Counted before the fetch and not reset by SetUp(), so the count runs across all tests of
        // the process: it reads 1 after the very first bootstrap, whichever test made it.
        ++bootstrapsSoFar;
        return client().getFirstCookie();
    }

    // Posts the login form and waits for the answer to reach the controller.
    QString signIn(const QString& login, const QString& password)
    {
        // The number of pages already delivered. A second sign-in in the same test starts with 1
        // here and waits for 2, so it can't take the first one's page for its own answer.
        const size_t before = navigator->results().size();
        // login() returns this fixed text, not the page, which comes later through gotResult().
        // The checks here are EXPECT because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_EQ(client().login(login, password, QString(), false), "Wait for the response");
        EXPECT_TRUE(platform::RunLoop::runUntil([&] { return navigator->results().size() > before; }, 30000));
        const auto results = navigator->results();
        // After 30 seconds without an answer the test is marked failed but goes on with a null
        // string.
        return results.size() > before ? results.back().page : QString();
    }

    QString signInAsDemo() { return signIn(site().demoLogin(), site().demoPassword()); }

    // The targets of the site's GET requests, in order.
    QStringList siteGets() const
    {
        QStringList targets;
        for (const auto& r : requestsTo("site"))
            if (r.method == QLatin1String("GET"))
                targets << r.target;
        return targets;
    }

    QList<testsupport::RecordedRequest> requestsTo(const QString& host) const
    {
        QList<testsupport::RecordedRequest> matching;
        for (const auto& r : site().requests())
            if (r.host == host)
                matching.append(r);
        return matching;
    }

    // A log that can't be opened reads as empty, so a test that looks for the absence of a text
    // should first check that an expected text is present.
    static QString logText()
    {
        QFile file(platform::Log::filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestNavigator* navigator = nullptr;
};

} // namespace nettest
