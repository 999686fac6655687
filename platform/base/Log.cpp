/*
 * Stamps each line with the local time, echoes it and appends it to one file, with a single
 * process-wide state behind one lock. The file opens lazily, at the first line after start or
 * after a path change, and then stays open.
 */
#include "platform/base/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// The file holds addresses with session tokens: the owner alone reads it.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A file above this at open time is kept as the one old copy, and a fresh one is started.
constexpr qint64 kMaxSizeAtOpen = 4 * 1024 * 1024;

struct LogState {
    std::mutex lock;
    QString path;
    QFile file;
    bool echo = true;
};

LogState& state()
{
    static LogState s;
    return s;
}

QString defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/lumiko";
    QDir().mkpath(dir);
    return dir + "/lumiko.log";
}

bool open(QFile& file, const QString& path)
{
    // Size is checked only at opening, so an open file may outgrow the limit. A 5 MiB file is
    // moved aside; one of exactly 4 MiB is appended to.
    if (QFileInfo(path).size() > kMaxSizeAtOpen) {
        const QString old = path + ".1";
        // QFile::rename never overwrites, so the previous old copy must go first.
        QFile::remove(old);
        QFile::rename(path, old);
    }
    file.setFileName(path);
    // The mode passed to open counts only for a file it creates; setPermissions also narrows an
    // existing one.
    return file.open(QIODevice::Append | QIODevice::WriteOnly, kOwnerOnly) && file.setPermissions(kOwnerOnly);
}

} // namespace

void Log::line(const QString& text)
{
    auto& s = state();
    const QByteArray bytes =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + ' ' + text + '\n').toUtf8();
    std::lock_guard guard(s.lock);
    if (s.echo)
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    if (!s.file.isOpen()) {
        if (s.path.isEmpty())
            s.path = defaultPath();
        if (!open(s.file, s.path)) {
            // Needed when only setPermissions failed: left open, the file would pass the isOpen()
            // test and take the next line. Closed, it is tried again then.
            s.file.close();
            return;
        }
    }
    s.file.write(bytes);
    s.file.flush();
}

QString Log::filePath()
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    if (s.path.isEmpty())
        s.path = defaultPath();
    return s.path;
}

void Log::setFilePath(const QString& path)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    // With the file closed, the next line opens the new path.
    s.file.close();
    s.path = path;
}

void Log::setEchoToStandardError(bool on)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.echo = on;
}

} // namespace platform
