/*
 * Plays a browser against a test server: it sends requests, remembers cookies between them and
 * hands back the answer both raw and as text. The object's state is its base address and one
 * cookie map, which send() reads before a request and changes after it, so the order of calls
 * matters: pages that need a session come after signIn(). The map has no lock, so threads use
 * separate objects. Helpers for encoding forms and picking texts out of a page need no object.
 */
#pragma once

#include "support/SiteDouble.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <httplib.h>

#include <optional>

// A bare client for the double's tests: sends targets exactly as given, keeps the cookies the
// double sets, and encodes forms the way the app does. Not the app's HTTP client.
class SiteBrowser {
public:
    // With no answer, status stays 0 and the texts stay empty. An answer with an error status such
    // as 500 still counts as received, so tests check both fields.
    struct Page {
        bool received = false; // an answer arrived, whole
        QString error;         // why not
        int status = 0;
        QByteArray bytes;
        QString text; // bytes as UTF-8
        QString contentType;
        // The raw lines in the order received, including those that delete a cookie or are not
        // stored.
        QList<QByteArray> setCookies;
    };

    // The scheme, host and port; a trailing "/" is dropped.
    explicit SiteBrowser(const QString& baseUrl)
        : m_base(baseUrl.endsWith('/') ? baseUrl.chopped(1) : baseUrl)
    {
    }

    Page get(const QString& target);
    // Fields are sent in list order, and a repeated name is sent repeatedly.
    Page post(const QString& target, const testsupport::TextPairs& form);
    // Returns the site's answer without judging it; the caller looks in the page to learn whether
    // the sign-in worked.
    Page signIn(const QString& login, const QString& password);

    std::optional<QString> cookie(const QString& name) const;
    void setCookie(const QString& name, const QString& value) { m_cookies.insert(name, value); }
    void forgetCookies() { m_cookies.clear(); }

private:
    // A null form makes a GET. A non-null one makes a POST, even when its body is empty.
    Page send(const QString& target, const QByteArray* form);

    QString m_base;
    // One value per name, without domain, path or expiry: whatever is stored goes with every
    // request of this object.
    QMap<QString, QString> m_cookies;
};

// Form encoding as the app's site client does it: UTF-8, letters, digits and "*-._" as they are,
// a blank as "+", every other byte as "%" and two upper-case hexadecimal digits.
QByteArray formEncode(const testsupport::TextPairs& fields);

// The regular-expression readings the app's analyses make, over one page.
std::optional<QString> firstCapture(const QString& text, const QString& pattern, int n = 1);
QStringList allCaptures(const QString& text, const QString& pattern, int n = 1);
QStringList allMatches(const QString& text, const QString& pattern);

// The text from position "from" on; empty past the end.
QString from(const QString& text, qsizetype position);

inline SiteBrowser::Page SiteBrowser::get(const QString& target)
{
    return send(target, nullptr);
}

inline SiteBrowser::Page SiteBrowser::post(const QString& target, const testsupport::TextPairs& form)
{
    const QByteArray body = formEncode(form);
    return send(target, &body);
}

inline SiteBrowser::Page SiteBrowser::signIn(const QString& login, const QString& password)
{
    return post("/dk?bk=GuestMainRB&st.cmd=main&tkn=",
                {{"fr.posted", "set"}, {"fr.login", login}, {"fr.password", password}});
}

inline std::optional<QString> SiteBrowser::cookie(const QString& name) const
{
    // Tells a missing cookie from one that setCookie() stored with an empty value.
    if (!m_cookies.contains(name))
        return std::nullopt;
    return m_cookies.value(name);
}

inline SiteBrowser::Page SiteBrowser::send(const QString& target, const QByteArray* form)
{
    // A fresh client for each request, so no connection is carried from one to the next. It does
    // not follow redirects by default, so a 302 comes back as the page itself, with its cookies.
    httplib::Client client(m_base.toStdString());
    client.set_url_encode(false);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Headers headers;
    QStringList cookies;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        cookies << it.key() + "=" + it.value();
    // The pairs share one header, as in "a=1; b=2", in name order because the map is sorted. With
    // no cookies the header is left out.
    if (!cookies.isEmpty())
        headers.emplace("Cookie", cookies.join("; ").toStdString());
    const std::string where = target.toStdString();
    httplib::Result result =
        form ? client.Post(where, headers, form->toStdString(), "application/x-www-form-urlencoded")
             : client.Get(where, headers);
    Page page;
    if (!result) {
        // Without an answer the stored cookies stay as they were.
        page.error = QString::fromStdString(httplib::to_string(result.error()));
        return page;
    }
    page.received = true;
    page.status = result->status;
    page.bytes = QByteArray::fromStdString(result->body);
    page.text = QString::fromUtf8(page.bytes);
    page.contentType = QString::fromStdString(result->get_header_value("Content-Type"));
    // Set-Cookie may occur several times in one answer, so the lines are read by index.
    for (size_t i = 0; i < result->get_header_value_count("Set-Cookie"); ++i) {
        const QByteArray line = QByteArray::fromStdString(result->get_header_value("Set-Cookie", i));
        page.setCookies << line;
        const QByteArray pair = line.left(line.indexOf(';'));
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = QString::fromUtf8(pair.left(eq));
        const QString value = QString::fromUtf8(pair.mid(eq + 1));
        // A site deletes a cookie by sending it empty or with no lifetime left; keeping it would
        // send a finished session again.
        if (value.isEmpty() || line.contains("Max-Age=0"))
            m_cookies.remove(name);
        else
            m_cookies.insert(name, value);
    }
    return page;
}

inline QByteArray formEncode(const testsupport::TextPairs& fields)
{
    QByteArrayList items;
    for (const auto& [name, value] : fields) {
        const auto encode = [](const QString& text) {
            return text.toUtf8().toPercentEncoding(" *", "~").replace(' ', '+');
        };
        items << encode(name) + "=" + encode(value);
    }
    return items.join('&');
}

inline std::optional<QString> firstCapture(const QString& text, const QString& pattern, int n)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(n);
}

inline QStringList allCaptures(const QString& text, const QString& pattern, int n)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    // Each match adds one entry, empty if group n took no part, so entry 2 belongs to the third
    // match.
    while (it.hasNext())
        out << it.next().captured(n);
    return out;
}

inline QStringList allMatches(const QString& text, const QString& pattern)
{
    return allCaptures(text, pattern, 0);
}

inline QString from(const QString& text, qsizetype position)
{
    return position >= text.size() || position < 0 ? QString() : text.mid(position);
}
