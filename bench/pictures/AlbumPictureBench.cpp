// The album's picture step, download excluded: decode a 2000 × 1500 JPEG, scale and crop it to
// 280 × 320, round its corners with radii 20 and 20. Each part alone, and the three together as
// the album runs them (UIScrollViewPhotoView::albumPicture).
//
// The same program serves bench/pictures/album-vs-imagemagick, which times it as a whole process
// beside ImageMagick doing the same three steps on the same file:
//   bench_AlbumPictureBench --sample smooth|detailed FILE.jpg   writes a test picture
//   bench_AlbumPictureBench --step FILE.jpg [CROPPED.png ROUNDED.png]
//                                     runs the step once, prints its time in ms, writes the results
#include "pictures/ImageManipulation.h"
#include "pictures/UIImage+Resizing.h"
#include "pictures/UIScrollViewPhotoView.h"
#include "platform/base/Log.h"
#include "platform/ui/Resources.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr QSizeF kAlbumPicture(280, 320);
constexpr int kCornerRadius = 20;

// A photograph's smooth light and colour, or the same with a fine woven texture on top: the
// texture is what a scaler without an area filter turns into moiré.
QImage samplePicture(bool detailed)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double u = x / 2000.0;
            const double v = y / 1500.0;
            double r = 120 + 90 * std::sin(3.1 * u + 1.3 * v) + 25 * std::cos(9 * v);
            double g = 110 + 70 * std::cos(2.3 * u - 2.9 * v + 0.5) + 30 * std::sin(7 * u * v);
            double b = 100 + 80 * std::sin(1.7 * v + 4.1 * u * u) - 20 * std::cos(11 * u);
            const double dx = u - 0.55;
            const double dy = v - 0.45;
            const double disc = std::exp(-(dx * dx + dy * dy) * 40); // a soft bright subject
            r += 60 * disc;
            g += 50 * disc;
            b += 30 * disc;
            if (detailed) {
                const double weave = 28 * std::sin(x * 1.9 + 0.4 * y) * std::sin(y * 1.7 - 0.3 * x);
                r += weave;
                g += weave;
                b += weave;
            }
            line[x] =
                qRgb(std::clamp(int(r), 0, 255), std::clamp(int(g), 0, 255), std::clamp(int(b), 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

const QByteArray& sampleJpeg()
{
    static const QByteArray bytes = jpeg(samplePicture(false));
    return bytes;
}

void BM_Decode(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage picture = platform::Resources::decodePicture(sampleJpeg());
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel("2000x1500 JPEG");
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScaleAndCrop(benchmark::State& state)
{
    const QImage decoded = platform::Resources::decodePicture(sampleJpeg());
    for (auto _ : state) {
        const QImage cropped = Resizing::imageByScalingAndCroppingForSize(kAlbumPicture, decoded);
        benchmark::DoNotOptimize(cropped.constBits());
    }
    state.SetLabel("2000x1500 to 280x320");
}
BENCHMARK(BM_ScaleAndCrop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundCorners(benchmark::State& state)
{
    const QImage cropped = Resizing::imageByScalingAndCroppingForSize(
        kAlbumPicture, platform::Resources::decodePicture(sampleJpeg()));
    for (auto _ : state) {
        const QImage rounded = ImageManipulation::makeRoundCornerImage(cropped, kCornerRadius, kCornerRadius);
        benchmark::DoNotOptimize(rounded.constBits());
    }
    state.SetLabel("280x320, radii 20");
}
BENCHMARK(BM_RoundCorners)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlbumPictureStep(benchmark::State& state)
{
    for (auto _ : state) {
        const QImage rounded = UIScrollViewPhotoView::albumPicture(sampleJpeg());
        benchmark::DoNotOptimize(rounded.constBits());
    }
    state.SetLabel("decode, scale and crop, round");
}
BENCHMARK(BM_AlbumPictureStep)->Unit(benchmark::kMillisecond)->UseRealTime();

int writeSample(const char* kind, const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(jpeg(samplePicture(std::strcmp(kind, "detailed") == 0))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

// One step as the album runs it, timed from the file's bytes in memory to the rounded picture.
// The scaled picture alone, for the comparison of quality, is made after the timing.
int runStep(int argc, char** argv)
{
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const QByteArray data = file.readAll();
    const auto start = std::chrono::steady_clock::now();
    const QImage rounded = UIScrollViewPhotoView::albumPicture(data);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (rounded.isNull()) {
        std::fprintf(stderr, "no picture came out of %s\n", argv[2]);
        return 1;
    }
    std::printf("%.3f\n", took.count());
    if (argc < 5)
        return 0;
    const QImage cropped =
        Resizing::imageByScalingAndCroppingForSize(kAlbumPicture, platform::Resources::decodePicture(data));
    if (!(cropped.save(QString::fromLocal8Bit(argv[3])) && rounded.save(QString::fromLocal8Bit(argv[4])))) {
        std::fprintf(stderr, "cannot write the results\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    platform::Log::setEchoToStandardError(false);
    if (argc >= 4 && std::strcmp(argv[1], "--sample") == 0)
        return writeSample(argv[2], argv[3]);
    if (argc >= 3 && std::strcmp(argv[1], "--step") == 0)
        return runStep(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
