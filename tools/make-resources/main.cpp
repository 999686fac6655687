// make-resources OUTDIR [--sheet FILE]
// make-resources --app-icon FILE SIZE
// Draws every picture the app ships and its sound into OUTDIR; --sheet also writes all the
// pictures on one page, for a person to look over. --app-icon draws the app's icon for the
// desktop.
#include "Bloop.h"
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// Renders the shipped pictures one by one at two pixels per point and saves each under its own
// name in the output directory, then adds the sound. The first failure ends the run with status 1,
// leaving the files already written in place. The optional contact sheet comes last and renders
// the pictures afresh rather than reading the saved files.
constexpr qreal kScale = 2;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file that replaces the target only on commit(), so a failed
    // or short write leaves an existing file untouched.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writePicture(const QString& path, const QImage& image)
{
    // The name's suffix picks the format, case-sensitively; JPEG has no alpha channel, hence the
    // conversion to RGB32.
    const bool photo = path.endsWith(QLatin1String(".jpg"));
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           (photo ? image.convertToFormat(QImage::Format_RGB32).save(&file, "JPEG", 92)
                  : image.save(&file, "PNG")) &&
           file.commit();
}

// Every picture with its name under it, in rows, on a grey page.
QImage contactSheet()
{
    constexpr int kWidth = 1400;
    constexpr int kGap = 16;
    constexpr int kLabel = 18;
    // Layout runs before painting because the sheet's height is known only once the last row is
    // placed.
    QList<QPair<QRect, const Picture*>> places;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (const Picture& picture : shippedPictures()) {
        const QSize size = (picture.size * kScale).toSize();
        const int cell = std::max(size.width(), 170);
        // With 170-pixel cells, the eighth would start at 1318 and end at 1488, past 1384, so a
        // row holds seven.
        if (x + cell > kWidth - kGap) {
            x = kGap;
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        places.append({QRect(QPoint(x, y), QSize(cell, size.height())), &picture});
        x += cell + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    QImage sheet(kWidth, y + rowHeight + kLabel + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(214, 216, 218));
    QPainter painter(&sheet);
    for (const auto& [place, picture] : places) {
        QImage image = render(*picture, kScale);
        image.setDevicePixelRatio(1); // the sheet shows every pixel
        painter.drawImage(place.topLeft() + QPoint((place.width() - image.width()) / 2, 0), image);
        painter.setPen(Qt::black);
        // bottom() is the last row inside the rectangle, so + 2 leaves one blank pixel row above
        // the label.
        painter.drawText(QRect(place.left(), place.bottom() + 2, place.width(), kLabel), Qt::AlignCenter,
                         QString::fromLatin1(picture->name));
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--app-icon")) {
        // The desktop's icon of the app: the login screen's picture, SIZE pixels square.
        const int size = args[3].toInt();
        if (size < 16 || size > 1024 || !writePicture(args[2], appIcon(size))) {
            std::fprintf(stderr, "make-resources: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
        return 0;
    }
    if (!(args.size() == 2 || (args.size() == 4 && args[2] == QLatin1String("--sheet")))) {
        std::fprintf(stderr, "usage: make-resources OUTDIR [--sheet FILE]\n"
                             "       make-resources --app-icon FILE SIZE\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make-resources: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    for (const Picture& picture : shippedPictures()) {
        if (!writePicture(out.filePath(QString::fromLatin1(picture.name)), render(picture, kScale))) {
            std::fprintf(stderr, "make-resources: cannot write %s\n", picture.name);
            return 1;
        }
    }
    if (!writeFile(out.filePath(QStringLiteral("bloop4.wav")), bloopWav())) {
        std::fprintf(stderr, "make-resources: cannot write bloop4.wav\n");
        return 1;
    }
    if (args.size() == 4 && !contactSheet().save(args[3], "PNG")) {
        std::fprintf(stderr, "make-resources: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
