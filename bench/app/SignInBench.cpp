// From the tap on the login button to the first frame of the home screen with the site's main
// page in its web view, against lumiko-site, beside the bare HTTP requests of the same flow
// (the first cookie, the login post, the main page) through the same HTTP client. The last line
// gives the ratio of their times.

#include "AppBenchEnvironment.h"
#include "core/MyAppDel2.h"
#include "core/MyView.h"
#include "core/model/Globals.h"
#include "home/MyWebView.h"
#include "home/NewMainView.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Window.h"
#include "support/SiteDouble.h"

#include <QElapsedTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <thread>

namespace {

testsupport::SiteDouble* site = nullptr;

// The home screen on top of the main stack once its web view shows a page.
NewMainView* homeWithPage(MyAppDel2& app)
{
    auto* home = qobject_cast<NewMainView*>(app.mainViewController()->topScreen());
    return home && home->webview() && !home->webview()->document().blocks.isEmpty() ? home : nullptr;
}

void loginTapToHomeFrame(benchmark::State& state)
{
    for (auto _ : state) {
        MyAppDel2& app = launchWithLoginTyped(site->demoLogin(), site->demoPassword());

        QElapsedTimer clock;
        clock.start();
        app.myView()->button()->click();
        NewMainView* home = nullptr;
        if (!platform::RunLoop::runUntil([&] { return (home = homeWithPage(app)) != nullptr; }, 20000)) {
            state.SkipWithError("no home screen with its page");
            break;
        }
        const QImage frame = app.window()->screenshot(1);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(frame.constBits());
        if (home->title() != QStringLiteral("Анна Смирнова")) {
            state.SkipWithError("the home screen is not the demo user's");
            break;
        }
        platform::Animations::settle(5000);
        platform::Application::setDelegate(nullptr);
    }
}

// Each request of the flow runs on a thread of its own, as in the app (the login thread, the
// login transfer, the web view's load), so each opens a connection of its own as there.
platform::HttpResponse send(const QString& url, const QByteArray& method = "GET", const QByteArray& body = {})
{
    platform::HttpRequest request;
    request.url = url;
    request.method = method;
    request.body = body;
    if (method == "POST")
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    platform::HttpResponse response;
    std::thread([&] { response = platform::HttpClient::send(request); }).join();
    return response;
}

void bareRequests(benchmark::State& state)
{
    const QString base = site->siteUrl();
    const QByteArray form = "fr.posted=set&fr.login=" + QUrl::toPercentEncoding(site->demoLogin()) +
                            "&fr.password=" + QUrl::toPercentEncoding(site->demoPassword());
    for (auto _ : state) {
        platform::CookieStore::clear();
        QElapsedTimer clock;
        clock.start();
        const platform::HttpResponse first = send(platform::Settings::firstCookieUrl());
        QList<QByteArray> setCookies;
        for (const auto& [name, value] : first.headers)
            if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                setCookies << value;
        platform::CookieStore::storeAsAnsweredBy(base, setCookies);
        const platform::HttpResponse login = send(base + "/dk?bk=GuestMainRB&st.cmd=main&tkn=", "POST", form);
        const platform::HttpResponse main = send(base + "/dk?st.cmd=userMain");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!login.received || !QString::fromUtf8(main.body).contains(QStringLiteral("Анна Смирнова"))) {
            state.SkipWithError("the bare flow did not reach the main page");
            break;
        }
    }
}

BENCHMARK(loginTapToHomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(bareRequests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The console's report, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                m_time[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_time.count("loginTapToHomeFrame") && m_time.count("bareRequests"))
            std::printf("login tap to home frame / bare requests of the flow: %.2f\n",
                        m_time["loginTapToHomeFrame"] / m_time["bareRequests"]);
    }

private:
    std::map<std::string, double> m_time;
};

} // namespace

int main(int argc, char** argv)
{
    AppBenchEnvironment environment(argc, argv);

    testsupport::SiteDouble double_;
    if (!double_.isReady()) {
        std::fprintf(stderr, "lumiko-site: %s\n", qPrintable(double_.startupError()));
        return 1;
    }
    site = &double_;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
