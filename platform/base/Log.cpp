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
// How long the local time's offset from UTC is taken as it was: reading it looks up the zone file.
constexpr qint64 kOffsetCheckMs = 60 * 1000;

struct LogState {
    std::mutex lock;
    QString path;
    QFile file;
    bool echo = true;
    bool offsetKnown = false;
    qint64 offsetCheckedAt = 0;
    int offsetSeconds = 0;
    qint64 size = 0;
    bool plainFile = false;
};

// Never destroyed: writers on other threads may log while the process ends.
LogState& state()
{
    static LogState& s = *new LogState;
    return s;
}

QString defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/lumiko";
    QDir().mkpath(dir);
    return dir + "/lumiko.log";
}

void keepAsOldCopy(const QString& path)
{
    const QString old = path + ".1";
    QFile::remove(old);
    QFile::rename(path, old);
}

bool open(QFile& file, const QString& path)
{
    if (QFileInfo(path).size() > Log::kMaxFileSize)
        keepAsOldCopy(path);
    file.setFileName(path);
    return file.open(QIODevice::Append | QIODevice::WriteOnly, kOwnerOnly) && file.setPermissions(kOwnerOnly);
}

// The local time as ISO text with milliseconds and no zone, the offset read at most once a minute.
QString timeStamp(LogState& s)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!s.offsetKnown || now - s.offsetCheckedAt > kOffsetCheckMs || now < s.offsetCheckedAt) {
        s.offsetKnown = true;
        s.offsetSeconds = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
        s.offsetCheckedAt = now;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(now + qint64(s.offsetSeconds) * 1000, Qt::UTC);
    return local.date().toString(Qt::ISODate) + 'T' + local.time().toString(Qt::ISODateWithMs);
}

} // namespace

void Log::line(const QString& text)
{
    auto& s = state();
    std::lock_guard guard(s.lock);
    const QByteArray bytes = (timeStamp(s) + ' ' + text + '\n').toUtf8();
    if (s.echo)
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    if (!s.file.isOpen()) {
        if (s.path.isEmpty())
            s.path = defaultPath();
        if (!open(s.file, s.path)) {
            s.file.close();
            return;
        }
        s.size = s.file.size();
        // Only a file of our own is renamed: never a device such as /dev/null.
        s.plainFile = QFileInfo(s.path).isFile() && !QFileInfo(s.path).isSymLink();
    }
    s.file.write(bytes);
    s.file.flush();
    s.size += bytes.size();
    // A long run rotates as a new start would.
    if (s.plainFile && s.size > kMaxFileSize) {
        s.file.close();
        keepAsOldCopy(s.path);
    }
}

QString Log::capped(QStringView text)
{
    if (text.size() <= kPageLength)
        return text.toString();
    return text.left(kPageLength).toString() +
           QStringLiteral("\n… (%1 more characters)").arg(text.size() - kPageLength);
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
