#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

using TextPairs = QList<QPair<QString, QString>>;

// One request as lumiko-site recorded it.
struct RecordedRequest {
    qint64 seq = 0;
    QString host; // "site", "firstCookie", "images", "picturesA" or "picturesB"
    QString method;
    QString target; // path and query exactly as sent
    QString path;   // before "?", leading slashes folded
    TextPairs query;
    TextPairs headers; // in name order, as the server keeps them
    TextPairs form;    // fields of a form-encoded body, decoded
    QMap<QString, QString> cookies;
    QByteArray body;
    QString fault; // the fault that met the request, or empty

    std::optional<QString> header(const QString& name) const; // name without regard to case
    std::optional<QString> formValue(const QString& name) const;
    std::optional<QString> queryValue(const QString& name) const;
};

// A fault for lumiko-site to put on a request.
struct SiteFault {
    QString kind;     // "delay", "drop", "status500", "truncate", "invalidUtf8", "huge", "redirectLoop",
                      // "badAddress"
    int ms = 0;       // delay
    QString path;     // prefix of the request target; empty: whatever request comes next
    QString host;     // a host role; empty: any host
    int count = 0;    // requests it meets; 0: one without a path, every one until cleared with a path
    int status = 500; // status500
    qint64 bytes = 0; // truncate: bytes before the cut (0: half); huge: page size (0: 10 MiB)
};

// Starts lumiko-site with a data file on free loopback ports, reads its settings and demo account,
// and hands them to this process (environment and platform::Settings) so that the app under test
// talks to it. Stopped when the object goes.
class SiteDouble {
public:
    explicit SiteDouble(const QString& dataFile = demoData());
    ~SiteDouble();
    SiteDouble(const SiteDouble&) = delete;
    SiteDouble& operator=(const SiteDouble&) = delete;

    bool isReady() const { return m_ready; }

    // Puts this double's settings in the environment and platform::Settings again (another
    // double started meanwhile has replaced them).
    void applySettings() const;
    QString startupError() const { return m_error; }

    // A LUMIKO_... setting as the double printed it.
    QString setting(const QString& name) const { return m_settings.value(name); }
    QString siteUrl() const { return setting("LUMIKO_SITE_URL"); }
    QString firstCookieUrl() const { return setting("LUMIKO_FIRST_COOKIE_URL"); }
    QString imageHostUrl() const { return setting("LUMIKO_IMAGE_HOST_URL"); }
    QString picturesAUrl() const { return setting("LUMIKO_PICTURES_A_URL"); }
    QString picturesBUrl() const { return setting("LUMIKO_PICTURES_B_URL"); }
    QString demoLogin() const { return m_demoLogin; }
    QString demoPassword() const { return m_demoPassword; }

    // Every request recorded since the start or the last clear, in arrival order.
    QList<RecordedRequest> requests() const;
    QJsonArray requestsJson() const;
    bool clearRequests();

    bool injectFault(const SiteFault& fault);
    bool clearFaults();

    // Every later answer of every host waits ms first (0: none), as a real round trip adds.
    bool setLatency(int ms);

    // The friend writes to the account (default: the demo account); the new-message notice then
    // shows on the account's pages. Gives the notice (eventId, eventExt, from, to, text, picture).
    std::optional<QJsonObject> friendWrites(const QString& friendId, const QString& text,
                                            const QString& picture = {}, const QString& to = {});

    // Dialogs, waiting notices and guests as the double holds them now.
    QJsonObject state() const;

    // The data file's content again, with no session, fault or recorded request.
    bool reset();

    static QString binaryPath();
    static QString demoData();
    // The demo data with `count` ratings of the demo user's photos instead of its own, written
    // into folder; the file's path, empty when it cannot be written. The ratings go round the
    // demo user's photos and fourteen raters; each rater always gives the same stars (1 to 5).
    static QString demoDataWithRatings(const QString& folder, int count);
    // The stars the ratings of that data give, newest first, as the ratings page lists them, and
    // the raters' names in the same order.
    static QList<int> ratingStars(int count);
    static QStringList ratingRaters(int count);

private:
    std::optional<QJsonObject> call(const char* method, const QString& path,
                                    const QByteArray& body = {}) const;

    QProcess m_process;
    bool m_ready = false;
    QString m_error;
    QMap<QString, QString> m_settings;
    QString m_demoLogin;
    QString m_demoPassword;
};

// The one double of a test process, started on first use and stopped while the Qt application
// goes away. The site client takes the site's address once, when it is made, so a whole process
// talks to one double.
SiteDouble& sharedSite();

} // namespace testsupport
