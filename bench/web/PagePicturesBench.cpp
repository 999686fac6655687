// A home-like page of 500 friends, each with a picture, as the browser's page view shows it while
// the pictures come in, one per turn of the loop: the main thread's time from the page to its last
// picture laid out and painted. The page either gives the pictures' sizes, as the site's home
// does, or leaves them to the pictures. Beside it: one layout of the whole page, what the page
// should cost in all, and the whole load through the browser from a loopback site (its parser
// keeps at most 300 pictures of a page).
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Style.h"
#include "platform/web/WebLayout.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebParser.h"
#include "platform/web/WebView.h"

#include "platform/web/WebTestServer.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

constexpr int kFriends = 500;
const QUrl kPageUrl(QStringLiteral("http://127.0.0.1:1/dk"));

QImage picture(int i)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i % 360, 160, 200));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The friends on line as the home lists them: a picture cell, then the name's link.
QByteArray page(int from, int to, bool sizesGiven)
{
    QByteArray body = "<html><head><title>Моя страница</title></head><body><ul>";
    for (int i = from; i < to; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<li><div class=\"uc\"><table><tr><td><img src=\"/p/" + n + ".png\" alt=\"\"" +
                (sizesGiven ? " width=\"50\" height=\"50\"" : "") +
                "/></td><td valign=\"middle\"><a href=\"/friend?id=" + n + "\">Друг " + n +
                " Константинопольский-Щедрин</a></td></tr></table></div></li>";
    }
    return body + "</ul></body></html>";
}

// The parser keeps 300 pictures of a page; the view is given all 500, read in two halves.
std::shared_ptr<WebDocument> document(bool sizesGiven)
{
    auto doc = std::make_shared<WebDocument>(WebParser::parse(page(0, kFriends / 2, sizesGiven), kPageUrl));
    const WebDocument second = WebParser::parse(page(kFriends / 2, kFriends, sizesGiven), kPageUrl);
    const int images = int(doc->images.size());
    const int actions = int(doc->actions.size());
    for (WebBlock block : second.blocks) {
        for (WebInline& in : block.inlines) {
            if (in.image >= 0)
                in.image += images;
            if (in.action >= 0)
                in.action += actions;
        }
        doc->blocks.append(block);
    }
    doc->images += second.images;
    doc->actions += second.actions;
    return doc;
}

int imageBoxes(const WebPageLayout& layout)
{
    int count = 0;
    for (const WebBox& box : layout.boxes)
        count += box.kind == WebBox::Kind::Image ? 1 : 0;
    return count;
}

void arrivals(benchmark::State& state, bool sizesGiven)
{
    const std::shared_ptr<WebDocument> doc = document(sizesGiven);
    std::vector<QImage> pictures;
    for (int i = 0; i < kFriends; ++i)
        pictures.push_back(picture(i));
    for (auto _ : state) {
        WebPageView view;
        view.resize(320, 416);
        view.show();
        view.setDocument(doc, {});
        QCoreApplication::processEvents();
        for (int i = 0; i < kFriends; ++i) {
            view.setPicture(i, pictures[i]);
            QCoreApplication::processEvents();
        }
        if (imageBoxes(view.pageLayout()) != kFriends) {
            state.SkipWithError("not every picture is on the page");
            return;
        }
        QCoreApplication::processEvents(); // the last paint
    }
    state.SetItemsProcessed(state.iterations() * kFriends);
    state.SetLabel(std::to_string(kFriends) + " pictures");
}

void BM_PicturesArrive_SizesGiven(benchmark::State& state)
{
    arrivals(state, true);
}
void BM_PicturesArrive_SizesNotGiven(benchmark::State& state)
{
    arrivals(state, false);
}
BENCHMARK(BM_PicturesArrive_SizesGiven)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicturesArrive_SizesNotGiven)->Unit(benchmark::kMillisecond);

void BM_LayoutOfThePageOnce(benchmark::State& state)
{
    const std::shared_ptr<WebDocument> doc = document(true);
    for (auto _ : state) {
        const WebPageLayout layout = WebLayout::layout(*doc, 320, QApplication::font(), {});
        benchmark::DoNotOptimize(layout.boxes.constData());
    }
    state.SetLabel(std::to_string(kFriends) + " pictures");
}
BENCHMARK(BM_LayoutOfThePageOnce)->Unit(benchmark::kMillisecond);

// The whole load from a loopback site, each picture fetched and decoded.
void BM_LoadFromTheSite(benchmark::State& state)
{
    WebTestServer server;
    server.page("/home", page(0, kFriends, true));
    for (int i = 0; i < kFriends; ++i)
        server.page("/p/" + std::to_string(i) + ".png", png(picture(i)), "image/png");
    int shown = 0;
    for (auto _ : state) {
        WebView view; // a new one each time, so that no picture comes from its cache
        view.resize(320, 416);
        view.show();
        bool done = false;
        QObject::connect(&view, &WebView::loadFinished, [&](bool) { done = true; });
        view.load(server.url("/home"));
        if (!RunLoop::runUntil([&] { return done; }, 60000)) {
            state.SkipWithError("the page did not finish loading");
            return;
        }
        shown = imageBoxes(view.pageLayout());
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::to_string(kFriends) + " friends, " + std::to_string(shown) + " pictures shown");
}
BENCHMARK(BM_LoadFromTheSite)->Unit(benchmark::kMillisecond)->UseRealTime();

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
