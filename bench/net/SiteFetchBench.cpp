// getSyncData against lumiko-site beside a bare libcurl loop fetching the same pages over the
// same kind of connection (one thread, kept alive, the same cookies, header fields and
// compression). The last line gives the ratio of their times per round of pages.

#include "core/model/Navigator.h"
#include "core/model/WapConnector.h"
#include "platform/base/Application.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "support/SiteDouble.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

// One round of the comparison; both loops go through this same list. The fourth path carries
// "&amp;" as it stands in page markup: getSyncData is given it in that form, while bareLibcurl
// turns it into "&" itself.
const QStringList paths = {"/dk?st.cmd=userMain", "/dk?st.cmd=userFriends", "/dk?st.cmd=userDlgs",
                           "/dk?st.cmd=friendMain&amp;st.friendId=200001", "/dk?st.cmd=userGuests"};

class QuietNavigator : public platform::ApplicationDelegate, public Navigator {
public:
    void applicationDidFinishLaunching() override {}
    void gotResult(const QString& page) override { answer = page; }
    void loginFailed() override {}
    void fetchFailed() override {}
    // The site client asks for none of the screens.
    void loadmainmenu() override {}
    void loadaboutscreen() override {}
    void loadloginscreen() override {}
    void loadguests() override {}
    void loadmarks() override {}
    void loadonlinefriends() override {}
    void sitelogout() override {}
    void openMessage(const MyMessage&) override {}
    void showMainMenu() override {}
    void checkPeriodChanged() override {}
    void showActivityViewer() override {}
    void hideActivityViewer() override {}
    std::optional<QString> answer;
};

// Set by main before the benchmarks run. The object is a local of main, which outlives them.
testsupport::SiteDouble* site = nullptr;

void getSyncData(benchmark::State& state)
{
    WapConnector& client = WapConnector::sharedInstance();
    for (auto _ : state)
        for (const QString& path : paths) {
            const QString page = client.getSyncData(path);
            benchmark::DoNotOptimize(page.constData());
        }
    // An iteration is a round of five pages, so the time reported is per round while the item rate
    // counts pages: 100 iterations make 500 items.
    state.SetItemsProcessed(state.iterations() * paths.size());
}

// libcurl may deliver a page in several pieces, so they are appended. A return value other than
// the number of bytes received would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void bareLibcurl(benchmark::State& state)
{
    const QString base = site->siteUrl();
    // The session cookies come from the login main has done before, so the bare requests are made
    // as the same user.
    const QByteArray cookies = platform::CookieStore::cookieHeaderFor(base);
    std::vector<QByteArray> urls;
    // The addresses are prepared outside the timed loop, so their conversion does not count.
    for (const QString& path : paths)
        urls.push_back((base + QString(path).replace("&amp;", "&")).toUtf8());
    // One handle for all requests: it keeps its connection open between transfers, where a new
    // handle for each would connect again.
    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/html;charset=UTF-8");
    std::string body;
    for (auto _ : state)
        for (const QByteArray& url : urls) {
            // collect appends, so without this the pages would pile up in one string.
            body.clear();
            curl_easy_setopt(handle, CURLOPT_URL, url.constData());
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(handle, CURLOPT_COOKIE, cookies.constData());
            curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
            curl_easy_perform(handle);
            benchmark::DoNotOptimize(body.data());
        }
    state.SetItemsProcessed(state.iterations() * paths.size());
    // libcurl does not copy the header list, so it has to live until the last transfer is done.
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
}

// RatioReporter looks the results up by these two function names; a renamed function needs the
// same change there.
BENCHMARK(getSyncData)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareLibcurl)->Unit(benchmark::kMicrosecond);

// The console's report, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions the single runs overwrite one another, and the mean, reported after them,
    // takes their place. The times are per iteration, and both benchmarks use microseconds, so the
    // unit cancels out in the ratio.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // One run, or the mean of the repetitions.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                m_time[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A filter on the command line can leave one of the two out; then there is nothing to
        // divide and no ratio is printed.
        if (!m_time.count("getSyncData") || !m_time.count("bareLibcurl"))
            return;
        const auto [clientReal, clientCpu] = m_time["getSyncData"];
        const auto [bareReal, bareCpu] = m_time["bareLibcurl"];
        std::printf("getSyncData / bare libcurl: %.2f in time, %.2f in CPU time of this process\n",
                    clientReal / bareReal, clientCpu / bareCpu);
    }

private:
    std::map<std::string, std::pair<double, double>> m_time; // real, CPU
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    // Set before the application object exists, so that the cache goes to the scratch directory,
    // which is deleted when main returns.
    qputenv("XDG_CACHE_HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    platform::Log::setEchoToStandardError(false);
    platform::Log::setFilePath(scratch.path() + "/bench.log");

    testsupport::SiteDouble double_;
    if (!double_.isReady()) {
        std::fprintf(stderr, "lumiko-site: %s\n", qPrintable(double_.startupError()));
        return 1;
    }
    site = &double_;
    auto owned = std::make_unique<QuietNavigator>();
    // Kept because the next line gives the ownership away, while the wait below still has to look
    // at the answer.
    QuietNavigator* navigator = owned.get();
    platform::Application::setDelegate(std::move(owned));
    WapConnector::sharedInstance().login(double_.demoLogin(), double_.demoPassword(), QString(), false);
    // The login is answered through the delegate, so the loop has to run here. The benchmarks
    // start after it, once the session they use is there.
    if (!platform::RunLoop::runUntil([&] { return navigator->answer.has_value(); }, 20000)) {
        std::fprintf(stderr, "no answer to the login\n");
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
