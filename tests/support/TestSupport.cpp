/*
 * Creates one scratch folder per process on first use and points the XDG variables and
 * LUMIKO_TMPDIR at paths inside it; the folder is removed when the static object is destroyed at
 * normal exit.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace testsupport {
namespace {

QTemporaryDir& root()
{
    static QTemporaryDir dir(QDir::tempPath() + "/lumiko-test-XXXXXX");
    return dir;
}

} // namespace

void isolateEnvironment()
{
    const QString base = root().path();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        // XDG_CONFIG_HOME becomes base/xdg_config_home, and the user-dirs.dirs path below must
        // match that spelling.
        const QString dir = base + '/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        // mkpath() follows the umask, while a runtime directory has to be accessible to its owner
        // alone.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, dir.toUtf8());
    }
    qputenv("LUMIKO_TMPDIR", (base + "/tmp").toUtf8());
    // The user's Pictures folder, where saved pictures go, is one of the scratch folders too.
    QFile dirs(base + "/xdg_config_home/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(base + "/pictures") + "\"\n");
}

QString scratchRoot()
{
    return root().path();
}

QByteArray readTestData(const QString& name)
{
    QFile file(QStringLiteral(LUMIKO_TEST_DATA_DIR "/") + name);
    // A file that can't be opened gives an empty array, just as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
