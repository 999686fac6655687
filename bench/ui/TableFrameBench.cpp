// One full frame of a table screen at 2× (640 × 960 pixels): the window with its status bar, a
// navigation bar and a 20-row list of people with pictures, two lines and disclosure marks.
#include "platform/base/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

constexpr int kRows = 20;

class People : public TableScreen {
public:
    People() { setTitle("Друзья на сайте"); }

    int numberOfRows(TableView&) override { return kRows; }

    TableViewCell* cellForRow(TableView& table, int row) override
    {
        TableViewCell* cell = table.dequeueReusableCell("MyCell");
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Subtitle, "MyCell");
            cell->textLabel()->setFont("Helvetica", 16);
            cell->detailTextLabel()->setFont("Helvetica", 14);
            cell->setAccessory(TableViewCell::Accessory::DisclosureIndicator);
        }
        cell->textLabel()->setText(
            QStringLiteral("Друг номер %1 с длинной фамилией Константинопольский").arg(row + 1));
        cell->detailTextLabel()->setText(row % 2 ? QStringLiteral("на сайте") : QStringLiteral("не в сети"));
        cell->imageView()->setPicture(row % 2 ? QStringLiteral("onlineuser.png")
                                              : QStringLiteral("guest.png"));
        return cell;
    }

protected:
    void viewDidLoad() override { tableView()->setRowHeight(40); }
};

struct Scene {
    Window window;
    std::shared_ptr<People> people = std::make_shared<People>();
    std::shared_ptr<NavigationStack> stack = std::make_shared<NavigationStack>(people);

    Scene()
    {
        window.addSubview(stack->view());
        window.makeKeyAndVisible();
        QApplication::processEvents();
    }

    QImage frame() const { return window.screenshot(2); }
};

void BM_TableScreenFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        const QImage frame = scene.frame();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("640x960 px");
}
BENCHMARK(BM_TableScreenFrame)->Unit(benchmark::kMillisecond);

// The same frame while the list scrolls: every frame moves it by a row, so cells are handed
// to other rows and laid out again before they are drawn.
void BM_TableScreenScrollingFrame(benchmark::State& state)
{
    Scene scene;
    TableView* table = scene.people->tableView();
    int step = 0;
    for (auto _ : state) {
        table->setContentOffset({0, double((step++ % 10) * 40)}, false);
        const QImage frame = scene.frame();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("640x960 px");
}
BENCHMARK(BM_TableScreenScrollingFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Style::apply(app);
    Log::setEchoToStandardError(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
