#include "platform/ui/Resources.h"

#include "platform/base/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QWidget>

namespace platform {
namespace {

constexpr qreal kShippedPixelRatio = 2.0;
constexpr int kMaxDecodeMegabytes = 64;
constexpr QSize kMaxPictureSize(2048, 4096);

// The lock guards both the directory and the images. It is not recursive, so code that holds it
// must not call directory() or path().
struct Shelf {
    QMutex lock;
    QString directory;
    QHash<QString, QImage> images;
};

Shelf& shelf()
{
    static Shelf instance;
    return instance;
}

// A decoder may hand back the top of a picture whose end is missing; the end markers of the
// formats tell a whole picture from a cut one.
bool endsWhole(const QByteArray& data, const QByteArray& format)
{
    // Padding after the end marker is allowed: a JPEG that ends in FF D9 00 00 is still whole.
    qsizetype end = data.size();
    while (end > 0 && (data[end - 1] == '\0' || QChar::isSpace(uchar(data[end - 1]))))
        --end;
    const QByteArray body = data.left(end);
    if (format == "jpeg" || format == "jpg")
        return body.endsWith("\xFF\xD9");
    if (format == "gif")
        return body.endsWith(';');
    return true; // PNG and the rest report a cut stream as a read error
}

} // namespace

QString Resources::directory()
{
    QMutexLocker guard(&shelf().lock);
    if (!shelf().directory.isEmpty())
        return shelf().directory;
    // Installed, the pictures are in share/lumiko beside bin/; run from the build, in the
    // build's own resources folder.
    static const QString installed = [] {
        const QString dir =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lumiko/resources");
        return QCoreApplication::instance() && QFileInfo(dir).isDir() ? QDir(dir).canonicalPath() : QString();
    }();
    return installed.isEmpty() ? QStringLiteral(LUMIKO_RESOURCES_DIR) : installed;
}

void Resources::setDirectory(const QString& path)
{
    QMutexLocker guard(&shelf().lock);
    shelf().directory = path;
    // The cache is keyed by name alone, so pictures from the old folder would otherwise answer for
    // the new one.
    shelf().images.clear();
}

QString Resources::path(const QString& name)
{
    // Refusing a leading dot and both kinds of slash keeps the name inside the folder; ".." and
    // "a/b.png" both give the empty text.
    if (name.isEmpty() || name.startsWith('.') || name.contains('/') || name.contains('\\'))
        return {};
    const QString file = QDir(directory()).filePath(name);
    return QFileInfo(file).isFile() ? file : QString();
}

bool Resources::has(const QString& name)
{
    return !path(name).isEmpty();
}

QImage Resources::image(const QString& name)
{
    {
        // The inner block releases the lock before path() runs, which takes the same lock in
        // directory() and would otherwise hang.
        QMutexLocker guard(&shelf().lock);
        const auto found = shelf().images.constFind(name);
        if (found != shelf().images.cend())
            return *found;
    }
    const QString file = path(name);
    QImage picture;
    if (!file.isEmpty()) {
        QImageReader reader(file);
        if (!reader.read(&picture))
            picture = QImage();
    }
    if (picture.isNull()) {
        Log::line(QStringLiteral("Resources: no picture \"%1\"").arg(name));
        // A miss is not cached, so each further request looks at the disk and logs again.
        return {};
    }
    picture.setDevicePixelRatio(kShippedPixelRatio);
    QMutexLocker guard(&shelf().lock);
    shelf().images.insert(name, picture);
    return picture;
}

QPixmap Resources::pixmap(const QString& name)
{
    return QPixmap::fromImage(image(name));
}

QImage Resources::decodePicture(const QByteArray& data, QSize largest)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kMaxDecodeMegabytes);
    const QSize bound = largest.isValid() ? largest.boundedTo(kMaxPictureSize) : kMaxPictureSize;
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QByteArray format = reader.format();
    QImage picture;
    if (format.isEmpty() || !reader.read(&picture) || !endsWhole(data, format))
        return {};
    return picture;
}

QByteArray Resources::pictureFormat(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

void markPicture(QWidget* widget, const QString& name)
{
    // Setting an invalid QVariant removes a dynamic property, so an unmarked widget looks like one
    // that was never marked.
    widget->setProperty(kPictureProperty, name.isEmpty() ? QVariant() : QVariant(name));
}

} // namespace platform
