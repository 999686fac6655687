#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct Cookie {
    QByteArray name;
    QByteArray value;
    QString domain; // without a leading "."
    bool includeSubdomains = false;
    QString path;
    bool secure = false;
    std::optional<QDateTime> expires; // absent: ends with the session
};

// The process's one cookie store, libcurl's cookie engine over one share: every HttpClient
// request stores its answers' cookies here and carries the ones that match its address.
// Safe from any thread.
class CookieStore {
public:
    // Stores the cookies that Set-Cookie field values describe as if url's host had answered
    // with them. A Domain attribute that does not cover that host is replaced by the host, so
    // cookies fetched from another host of a site can be handed to this one. Answers the
    // cookies of those names now stored for the host.
    static QList<Cookie> storeAsAnsweredBy(const QString& url, const QList<QByteArray>& setCookieValues);

    // The stored cookies that a request to url carries (domain, path, secure, not expired).
    static QList<Cookie> cookiesFor(const QString& url);

    // A Cookie field value made of cookiesFor(url): "name=value; name2=value2"; empty when none.
    static QByteArray cookieHeaderFor(const QString& url);

    static QList<Cookie> allCookies();

    // Forgets every cookie.
    static void clear();
};

} // namespace platform
