#include "platform/base/TempDirectory.h"

#include "platform/base/Log.h"
#include "platform/base/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString chosenDirectory()
{
    const QString configured = Settings::value(Settings::Key::TempDir);
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    // The runtime folder is the session's to make; a stale setting falls back to the temporary one.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime + "/lumiko");
    return QDir::cleanPath(QDir::tempPath() + "/lumiko-" + QString::number(getuid()));
}

std::optional<QString> refuse(const QString& dir, const QString& why)
{
    Log::line("temporary directory " + dir + " not used: " + why);
    return std::nullopt;
}

} // namespace

std::optional<QString> TempDirectory::path()
{
    const QString dir = chosenDirectory();
    const QByteArray native = QFile::encodeName(dir);
    QDir().mkpath(QFileInfo(dir).path());
    const bool made = ::mkdir(native.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        return refuse(dir, QString::fromLocal8Bit(std::strerror(errno)));

    // Checked through a descriptor opened without following links, so that what is checked is what
    // gets its mode fixed; in a shared folder someone else may have made the name first.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return refuse(dir, errno == ELOOP || errno == ENOTDIR ? QStringLiteral("not a directory")
                                                              : QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    std::optional<QString> result = dir + '/';
    if (::fstat(fd, &info) != 0)
        result = refuse(dir, QString::fromLocal8Bit(std::strerror(errno)));
    else if (info.st_uid != geteuid())
        result = refuse(dir, QStringLiteral("owned by another user"));
    else if (made && (info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        result = refuse(dir, QString::fromLocal8Bit(std::strerror(errno)));
    // A folder that was there before is the user's: one that others can write in (a shared
    // folder) is not used, and its mode is left as it is.
    else if (!made && (info.st_mode & 022) != 0)
        result = refuse(dir, QStringLiteral("open to other users"));
    ::close(fd);
    return result;
}

} // namespace platform
