#include "platform/base/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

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
        s.file.setFileName(s.path);
        if (!s.file.open(QIODevice::Append | QIODevice::WriteOnly))
            return;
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
