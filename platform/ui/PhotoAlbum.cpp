#include "platform/ui/PhotoAlbum.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

QByteArray encoded(const QImage& image, bool jpeg)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? 92 : -1))
        return {};
    return bytes;
}

// Moves the finished file to target unless a file is there already: errno EEXIST then. Where the
// file system has no such rename, a hard link does the same and the temporary name goes after.
bool moveIntoPlace(const QByteArray& from, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(from.constData(), target.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Writes the bytes under a new name in folder; the file's path, or the empty text with *error.
QString write(const QString& folder, const QByteArray& bytes, const QString& extension, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder");
        return {};
    }
    QTemporaryFile part(folder + QStringLiteral("/.lumiko-XXXXXX.part"));
    if (!part.open()) {
        *error = part.errorString();
        return {};
    }
    if (part.write(bytes) != bytes.size() || !part.flush()) {
        *error = part.errorString();
        return {};
    }
    // The file device knows nothing of a failed sync: its reason is errno's.
    if (::fsync(part.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const QString stem = folder + QStringLiteral("/lumiko-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 10000; ++n) {
        const QString target =
            stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QLatin1Char('.') + extension;
        if (moveIntoPlace(QFile::encodeName(part.fileName()), QFile::encodeName(target))) {
            part.setAutoRemove(false); // it is the saved picture now, or gone after the link
            return target;
        }
        if (errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
    *error = QStringLiteral("no free name");
    return {};
}

} // namespace

QString PhotoAlbum::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/Lumiko");
}

void PhotoAlbum::save(const QImage& image, const QByteArray& cameAs, QObject* target, Completion done)
{
    const QString into = folder();
    startDetachedThread([image,
                         jpeg = cameAs.compare("jpeg", Qt::CaseInsensitive) == 0 ||
                                cameAs.compare("jpg", Qt::CaseInsensitive) == 0,
                         into, target = QPointer<QObject>(target), done = std::move(done)] {
        QString error;
        if (image.isNull()) {
            error = QStringLiteral("no picture");
        } else {
            const QByteArray bytes = encoded(image, jpeg);
            if (bytes.isEmpty())
                error = QStringLiteral("cannot encode the picture");
            else if (const QString file =
                         write(into, bytes, jpeg ? QStringLiteral("jpg") : QStringLiteral("png"), &error);
                     !file.isEmpty())
                Log::line(QStringLiteral("PhotoAlbum: saved %1").arg(file));
        }
        if (!error.isEmpty())
            Log::line(QStringLiteral("PhotoAlbum: the picture was not saved in %1: %2").arg(into, error));
        RunLoop::post([image, error, target, done] {
            if (target && done)
                done(image, error);
        });
    });
}

} // namespace platform
