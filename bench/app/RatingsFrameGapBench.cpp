// The window keeps painting while the ratings list reads its page: twenty ratings against
// lumiko-site with every photo page delayed by 300 ms, so that a reading which held the main
// thread would stop the frames for seconds. A small view asks for a frame every 16 ms; the
// longest gap between two frames painted, from the call that opens the list until its twenty
// rows are in and those in sight drawn with their photos, is the counter longest_gap_ms (frames:
// how many were painted).

#include "AppBenchEnvironment.h"
#include "core/MyAppDel2.h"
#include "core/MyView.h"
#include "core/model/Globals.h"
#include "people/MarksTable.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/SiteDouble.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRatings = 20;
constexpr int kPhotoPageDelayMs = 300;

testsupport::SiteDouble* site = nullptr;

// Asks for a frame every 16 ms and notes when each one is painted.
class FrameClock : public QWidget {
public:
    explicit FrameClock(QWidget* parent) : QWidget(parent)
    {
        setGeometry(0, 0, 2, 2);
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_clock.start();
        m_timer.start();
        show();
        raise();
    }

    void restart()
    {
        m_frames.clear();
        m_clock.restart();
    }
    const QList<qint64>& frames() const { return m_frames; }
    qint64 now() const { return m_clock.nsecsElapsed(); }

protected:
    void paintEvent(QPaintEvent*) override { m_frames << m_clock.nsecsElapsed(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<qint64> m_frames;
};

MarksTable* ratingsOnDisplay(MyAppDel2& app)
{
    return qobject_cast<MarksTable*>(app.mainViewController()->topScreen());
}

void ratingsWhilePhotoPagesAreSlow(benchmark::State& state)
{
    qint64 worst = 0;
    for (auto _ : state) {
        MyAppDel2& app = launchWithLoginTyped(site->demoLogin(), site->demoPassword());
        app.myView()->button()->click();
        if (!platform::RunLoop::runUntil([&] { return app.mainViewController()->count() == 2; }, 20000)) {
            state.SkipWithError("no home screen");
            break;
        }
        platform::Animations::settle(5000);

        testsupport::SiteFault slow;
        slow.kind = "delay";
        slow.ms = kPhotoPageDelayMs;
        slow.path = "/dk?st.cmd=userPhoto&";
        slow.host = "site";
        site->injectFault(slow);

        // Goes before the window it paints in.
        auto clockOwner = std::make_unique<FrameClock>(app.window());
        FrameClock& clock = *clockOwner;
        platform::RunLoop::runFor(100);
        clock.restart();
        const qint64 start = clock.now();
        app.loadmarks();
        MarksTable* marks = nullptr;
        const bool filled = platform::RunLoop::runUntil(
            [&] {
                marks = ratingsOnDisplay(app);
                return marks && marks->tableView()->numberOfRows() == kRatings &&
                       !marks->imagesArray().isEmpty();
            },
            60000);
        platform::Animations::settle(5000);
        platform::RunLoop::runFor(50);
        const qint64 end = clock.now();
        site->clearFaults();
        if (!filled) {
            clockOwner.reset();
            state.SkipWithError("the ratings did not come");
            break;
        }

        qint64 longest = 0;
        qint64 previous = start;
        for (qint64 frame : clock.frames()) {
            longest = std::max(longest, frame - previous);
            previous = frame;
        }
        longest = std::max(longest, end - previous);
        state.SetIterationTime(double(end - start) / 1e9);
        worst = std::max(worst, longest);
        // The worst of the runs, not their mean.
        state.counters["longest_gap_ms"] = double(worst) / 1e6;
        state.counters["frames"] = double(clock.frames().size());
        clockOwner.reset();
        platform::Application::setDelegate(nullptr);
        platform::RunLoop::runFor(20);
    }
}

BENCHMARK(ratingsWhilePhotoPagesAreSlow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    AppBenchEnvironment environment(argc, argv);

    const QString data = testsupport::SiteDouble::demoDataWithRatings(environment.scratch.path(), kRatings);
    testsupport::SiteDouble double_(data);
    if (!double_.isReady()) {
        std::fprintf(stderr, "lumiko-site: %s\n", qPrintable(double_.startupError()));
        return 1;
    }
    site = &double_;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
