/*
 * Serves settings from one in-memory map, filled under a lock by whichever of value() and
 * override() is called first. Later changes to the file or the environment go unnoticed, and an
 * override lives only as long as the process.
 */
#include "platform/base/Settings.h"

#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <mutex>

namespace platform {
namespace {

struct Entry {
    Settings::Key key;
    const char* name;
    const char* fallback;
};

// Each key needs a row here: without one, value() gives an empty text and environmentName() falls
// back to the first row's name.
constexpr std::array entries{
    Entry{Settings::Key::SiteUrl, "LUMIKO_SITE_URL", "https://m.network.example"},
    Entry{Settings::Key::FirstCookieUrl, "LUMIKO_FIRST_COOKIE_URL", "https://www.network.example/"},
    Entry{Settings::Key::ImageHostUrl, "LUMIKO_IMAGE_HOST_URL", "https://i.network.example"},
    Entry{Settings::Key::PicturesAUrl, "LUMIKO_PICTURES_A_URL", "https://pictures-a.example"},
    Entry{Settings::Key::PicturesBUrl, "LUMIKO_PICTURES_B_URL", "https://pictures-b.example"},
    Entry{Settings::Key::MakerUrl, "LUMIKO_MAKER_URL", "https://lumiko.example"},
    Entry{Settings::Key::SupportAddress, "LUMIKO_SUPPORT_ADDRESS", "support@lumiko.example"},
    Entry{Settings::Key::PublisherId, "LUMIKO_PUBLISHER_ID", "a14be2c93d07f51"},
    Entry{Settings::Key::TempDir, "LUMIKO_TMPDIR", ""},
};

const Entry& entryOf(Settings::Key key)
{
    for (const auto& e : entries)
        if (e.key == key)
            return e;
    return entries.front();
}

struct Values {
    std::mutex lock;
    bool loaded = false;
    QHash<int, QString> map;
};

Values& values()
{
    static Values v;
    return v;
}

// The caller must hold v.lock; the mutex is not recursive, so this function cannot take it again.
void loadLocked(Values& v)
{
    if (v.loaded)
        return;
    v.loaded = true;
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        "/lumiko/settings.ini";
    QSettings file(ini, QSettings::IniFormat);
    for (const auto& e : entries) {
        QString value = QString::fromUtf8(e.fallback);
        value = file.value(QString::fromLatin1(e.name), value).toString();
        // A variable that is set but empty still wins: with LUMIKO_TMPDIR= the result is an empty
        // text, even if settings.ini names a folder.
        if (qEnvironmentVariableIsSet(e.name))
            value = qEnvironmentVariable(e.name);
        v.map.insert(int(e.key), value);
    }
}

} // namespace

QString Settings::value(Key key)
{
    auto& v = values();
    std::lock_guard guard(v.lock);
    loadLocked(v);
    return v.map.value(int(key));
}

void Settings::override(Key key, const QString& value)
{
    auto& v = values();
    std::lock_guard guard(v.lock);
    // Loading comes first, or a later first load would write over the override.
    loadLocked(v);
    v.map.insert(int(key), value);
}

QString Settings::environmentName(Key key)
{
    return QString::fromLatin1(entryOf(key).name);
}

} // namespace platform
