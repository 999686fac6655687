#include "platform/net/CookieStore.h"

#include "platform/net/CurlShare.h"

#include <QSet>
#include <QUrl>

#include <algorithm>

namespace platform {
namespace {

// A handle that never transfers, only reads and writes the share's cookies (libcurl locks the
// share around each of these). A fresh one each time: a handle accepts only 50 Set-Cookie lines
// over its life, as if they were all one answer's.
class StoreHandle {
public:
    StoreHandle()
    {
        CURLSH* share = detail::curlShare(); // before the first handle: libcurl's global set-up
        m_handle = curl_easy_init();
        curl_easy_setopt(m_handle, CURLOPT_SHARE, share);
    }
    ~StoreHandle() { curl_easy_cleanup(m_handle); }
    StoreHandle(const StoreHandle&) = delete;
    StoreHandle& operator=(const StoreHandle&) = delete;

    CURL* get() const { return m_handle; }

private:
    CURL* m_handle = nullptr;
};

// An address, not a name: such a cookie never reaches other hosts by suffix.
bool isIpAddress(const QString& host)
{
    return host.contains(':') ||
           std::all_of(host.begin(), host.end(), [](QChar c) { return c.isDigit() || c == '.'; });
}

// Whether a cookie of domain d (no leading ".") may be sent to host.
bool domainCovers(const QString& d, bool includeSubdomains, const QString& host)
{
    if (d.compare(host, Qt::CaseInsensitive) == 0)
        return true;
    return includeSubdomains && !isIpAddress(host) && host.endsWith('.' + d, Qt::CaseInsensitive);
}

bool pathMatches(const QString& cookiePath, const QString& requestPath)
{
    if (cookiePath.isEmpty() || requestPath == cookiePath)
        return true;
    return requestPath.startsWith(cookiePath) &&
           (cookiePath.endsWith('/') || requestPath.at(cookiePath.size()) == '/');
}

// One line of CURLINFO_COOKIELIST, in the Netscape file's tab-separated layout.
std::optional<Cookie> parseListLine(const QByteArray& line)
{
    const QList<QByteArray> f = line.split('\t');
    if (f.size() < 6)
        return std::nullopt;
    Cookie c;
    QByteArray domain = f[0];
    if (domain.startsWith("#HttpOnly_"))
        domain.remove(0, int(qstrlen("#HttpOnly_")));
    if (domain.startsWith('.'))
        domain.remove(0, 1);
    c.domain = QString::fromUtf8(domain);
    c.includeSubdomains = f[1] == "TRUE";
    c.path = QString::fromUtf8(f[2]);
    c.secure = f[3] == "TRUE";
    if (const qint64 expires = f[4].toLongLong(); expires != 0)
        c.expires = QDateTime::fromSecsSinceEpoch(expires, Qt::UTC);
    c.name = f[5];
    c.value = f.size() > 6 ? f[6] : QByteArray();
    return c;
}

// A Set-Cookie value with its Domain attribute made to name host unless it already covers it.
QByteArray withDomainFor(const QByteArray& setCookie, const QString& host)
{
    QList<QByteArray> parts = setCookie.split(';');
    bool covered = false;
    for (qsizetype i = parts.size() - 1; i >= 1; --i) {
        const QByteArray attribute = parts[i].trimmed();
        const qsizetype eq = attribute.indexOf('=');
        if (attribute.left(eq).trimmed().toLower() != "domain")
            continue;
        QString d = QString::fromUtf8(attribute.mid(eq + 1).trimmed());
        if (d.startsWith('.'))
            d.remove(0, 1);
        if (eq > 0 && !d.isEmpty() && domainCovers(d, true, host))
            covered = true;
        else
            parts.removeAt(i);
    }
    QByteArray line = parts.join(';');
    if (!covered)
        line += "; domain=" + host.toUtf8();
    return line;
}

} // namespace

QList<Cookie> CookieStore::allCookies()
{
    curl_slist* list = nullptr;
    curl_easy_getinfo(StoreHandle().get(), CURLINFO_COOKIELIST, &list);
    QList<Cookie> cookies;
    for (curl_slist* item = list; item; item = item->next)
        if (auto c = parseListLine(QByteArray(item->data)))
            cookies.append(*c);
    curl_slist_free_all(list);
    return cookies;
}

QList<Cookie> CookieStore::storeAsAnsweredBy(const QString& url, const QList<QByteArray>& setCookieValues)
{
    const QString host = QUrl(url).host();
    if (host.isEmpty() || setCookieValues.isEmpty())
        return {};
    QSet<QByteArray> names;
    const StoreHandle store;
    for (const QByteArray& value : setCookieValues) {
        names.insert(value.left(value.indexOf('=')).trimmed());
        const QByteArray line = "Set-Cookie: " + withDomainFor(value, host);
        curl_easy_setopt(store.get(), CURLOPT_COOKIELIST, line.constData());
    }
    QList<Cookie> stored;
    for (const Cookie& c : allCookies())
        if (names.contains(c.name) && domainCovers(c.domain, c.includeSubdomains, host))
            stored.append(c);
    return stored;
}

QList<Cookie> CookieStore::cookiesFor(const QString& url)
{
    const QUrl u(url);
    const QString host = u.host();
    const QString path = u.path().isEmpty() ? QStringLiteral("/") : u.path();
    const bool secure = u.scheme() == "https";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Cookie> matching;
    for (const Cookie& c : allCookies())
        if (domainCovers(c.domain, c.includeSubdomains, host) && pathMatches(c.path, path) &&
            (secure || !c.secure) && (!c.expires || *c.expires > now))
            matching.append(c);
    return matching;
}

QByteArray CookieStore::cookieHeaderFor(const QString& url)
{
    QList<QByteArray> pairs;
    for (const Cookie& c : cookiesFor(url))
        pairs.append(c.name + '=' + c.value);
    return pairs.join("; ");
}

void CookieStore::clear()
{
    curl_easy_setopt(StoreHandle().get(), CURLOPT_COOKIELIST, "ALL");
}

} // namespace platform
