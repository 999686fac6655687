// From the tap on the login button to the first frame of the home screen with the site's main
// page in its web view, against lumiko-site, beside the bare HTTP requests of the same flow
// (the first cookie, the login post, the main page) through the same HTTP client. The two run in
// turns, one pair per iteration and the order swapped each time, so that both meet the same
// machine; once with a latency of 20 ms per answer (a real round trip) and once with none. The
// report ends with the ratio of their medians, the 20 ms case last ("latency ratio: N").

#include "AppBenchEnvironment.h"
#include "core/MyAppDel2.h"
#include "core/MyView.h"
#include "core/model/Globals.h"
#include "home/MyWebView.h"
#include "home/NewMainView.h"
#include "platform/base/Log.h"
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

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace {

testsupport::SiteDouble* site = nullptr;

// The home screen on top of the main stack once its web view shows a page.
NewMainView* homeWithPage(MyAppDel2& app)
{
    auto* home = qobject_cast<NewMainView*>(app.mainViewController()->topScreen());
    return home && home->webview() && !home->webview()->document().blocks.isEmpty() ? home : nullptr;
}

// Seconds from the tap to the first frame of the home with its page, or absent with the reason.
std::optional<double> loginTapToHomeFrame(QString* error)
{
    MyAppDel2& app = launchWithLoginTyped(site->demoLogin(), site->demoPassword());

    QElapsedTimer clock;
    clock.start();
    app.myView()->button()->click();
    NewMainView* home = nullptr;
    std::optional<double> seconds;
    if (!platform::RunLoop::runUntil([&] { return (home = homeWithPage(app)) != nullptr; }, 20000)) {
        *error = QStringLiteral("no home screen with its page");
    } else {
        const QImage frame = app.window()->screenshot(1);
        seconds = double(clock.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(frame.constBits());
        if (home->title() != QStringLiteral("Анна Смирнова")) {
            *error = QStringLiteral("the home screen is not the demo user's");
            seconds.reset();
        }
    }
    platform::Animations::settle(5000);
    platform::Application::setDelegate(nullptr);
    return seconds;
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

// Seconds for the bare requests of the flow, or absent with the reason.
std::optional<double> bareRequests(QString* error)
{
    const QString base = site->siteUrl();
    const QByteArray form = "fr.posted=set&fr.login=" + QUrl::toPercentEncoding(site->demoLogin()) +
                            "&fr.password=" + QUrl::toPercentEncoding(site->demoPassword());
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
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!login.received || !QString::fromUtf8(main.body).contains(QStringLiteral("Анна Смирнова"))) {
        *error = QStringLiteral("the bare flow did not reach the main page");
        return std::nullopt;
    }
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Medians {
    double app = 0;
    double bare = 0;
};
std::map<int, Medians> medians; // by latency, for the closing lines

// One pair of runs per iteration; the iteration's time is the app's, the medians are kept.
void signIn(benchmark::State& state)
{
    const int latency = int(state.range(0));
    if (!site->setLatency(latency)) {
        state.SkipWithError("lumiko-site took no latency");
        return;
    }
    std::vector<double> app, bare;
    QString error;
    // One pair first, not counted: the first sign-in of a process loads what later ones find ready.
    if (!loginTapToHomeFrame(&error) || !bareRequests(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    bool appFirst = true;
    for (auto _ : state) {
        std::optional<double> a, b;
        if (appFirst) {
            a = loginTapToHomeFrame(&error);
            b = a ? bareRequests(&error) : std::nullopt;
        } else {
            b = bareRequests(&error);
            a = b ? loginTapToHomeFrame(&error) : std::nullopt;
        }
        appFirst = !appFirst;
        if (!a || !b) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.SetIterationTime(*a);
        app.push_back(*a);
        bare.push_back(*b);
    }
    site->setLatency(0);
    if (app.empty())
        return;
    const Medians m{median(app), median(bare)};
    medians[latency] = m;
    state.counters["app_ms"] = m.app * 1e3;
    state.counters["bare_ms"] = m.bare * 1e3;
    state.counters["ratio"] = m.app / m.bare;
}

BENCHMARK(signIn)
    ->ArgName("latency_ms")
    ->Arg(0)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);

// The console's report, then the medians side by side; the 20 ms case last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const int latency : {0, 20}) {
            if (!medians.count(latency))
                continue;
            const Medians& m = medians[latency];
            std::printf("latency %d ms: login tap to home frame %.2f ms, bare requests %.2f ms (medians); "
                        "the app's own time %.2f ms\n",
                        latency, m.app * 1e3, m.bare * 1e3, (m.app - m.bare) * 1e3);
        }
        if (medians.count(20))
            std::printf("latency ratio: %.3f\n", medians[20].app / medians[20].bare);
    }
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
