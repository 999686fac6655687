#pragma once

#include <QString>

namespace platform {

// The app's settings: built-in defaults, then $XDG_CONFIG_HOME/lumiko/settings.ini, then the
// LUMIKO_* environment. Read once, on first use; tests and tools may override a value.
class Settings {
public:
    enum class Key {
        SiteUrl,          // LUMIKO_SITE_URL, the site's base address, no trailing "/"
        FirstCookieUrl,   // LUMIKO_FIRST_COOKIE_URL
        ImageHostUrl,     // LUMIKO_IMAGE_HOST_URL
        PicturesAUrl,     // LUMIKO_PICTURES_A_URL
        PicturesBUrl,     // LUMIKO_PICTURES_B_URL
        MakerUrl,         // LUMIKO_MAKER_URL
        SupportAddress,   // LUMIKO_SUPPORT_ADDRESS
        PublisherId,      // LUMIKO_PUBLISHER_ID
        TempDir,          // LUMIKO_TMPDIR; empty means the platform's choice
    };

    static QString value(Key key);
    static void override(Key key, const QString& value);

    // The environment variable and settings.ini key of a setting.
    static QString environmentName(Key key);

    static QString siteUrl() { return value(Key::SiteUrl); }
    static QString firstCookieUrl() { return value(Key::FirstCookieUrl); }
    static QString imageHostUrl() { return value(Key::ImageHostUrl); }
    static QString picturesAUrl() { return value(Key::PicturesAUrl); }
    static QString picturesBUrl() { return value(Key::PicturesBUrl); }
    static QString makerUrl() { return value(Key::MakerUrl); }
    static QString supportAddress() { return value(Key::SupportAddress); }
    static QString publisherId() { return value(Key::PublisherId); }
};

} // namespace platform
