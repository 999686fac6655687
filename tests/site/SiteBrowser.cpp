/*
 * Turns a target, and for a post its form, into one HTTP exchange and returns the answer as a
 * Page. Both get() and post() end in send(), which writes the stored cookies into the request and
 * updates them from the answer, so a sign-in carries over to later calls on the same object. The
 * free functions below work on text alone: one builds form bodies, the others read pages by
 * pattern or position.
 */
#include "SiteBrowser.h"

#include <httplib.h>

SiteBrowser::Page SiteBrowser::get(const QString& target)
{
    return send(target, nullptr);
}

SiteBrowser::Page SiteBrowser::post(const QString& target, const testsupport::TextPairs& form)
{
    const QByteArray body = formEncode(form);
    return send(target, &body);
}

SiteBrowser::Page SiteBrowser::signIn(const QString& login, const QString& password)
{
    return post("/dk?bk=GuestMainRB&st.cmd=main&tkn=",
                {{"fr.posted", "set"}, {"fr.login", login}, {"fr.password", password}});
}

std::optional<QString> SiteBrowser::cookie(const QString& name) const
{
    if (!m_cookies.contains(name))
        return std::nullopt;
    return m_cookies.value(name);
}

SiteBrowser::Page SiteBrowser::send(const QString& target, const QByteArray* form)
{
    httplib::Client client(m_base.toStdString());
    // Targets arrive already encoded; encoding them again would turn "%20" into "%2520".
    client.set_url_encode(false);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Headers headers;
    QStringList cookies;
    for (auto it = m_cookies.cbegin(); it != m_cookies.cend(); ++it)
        cookies << it.key() + "=" + it.value();
    if (!cookies.isEmpty())
        headers.emplace("Cookie", cookies.join("; ").toStdString());
    const std::string where = target.toStdString();
    httplib::Result result =
        form ? client.Post(where, headers, form->toStdString(), "application/x-www-form-urlencoded")
             : client.Get(where, headers);
    Page page;
    if (!result)
        return page;
    page.received = true;
    page.status = result->status;
    page.bytes = QByteArray::fromStdString(result->body);
    page.text = QString::fromUtf8(page.bytes);
    page.contentType = QString::fromStdString(result->get_header_value("Content-Type"));
    for (size_t i = 0; i < result->get_header_value_count("Set-Cookie"); ++i) {
        const QByteArray line = QByteArray::fromStdString(result->get_header_value("Set-Cookie", i));
        page.setCookies << line;
        const QByteArray pair = line.left(line.indexOf(';'));
        const qsizetype eq = pair.indexOf('=');
        // Position 0 means an empty name and -1 no "=" at the start part, so neither reaches the
        // map.
        if (eq <= 0)
            continue;
        const QString name = QString::fromUtf8(pair.left(eq));
        const QString value = QString::fromUtf8(pair.mid(eq + 1));
        if (value.isEmpty() || line.contains("Max-Age=0"))
            m_cookies.remove(name);
        else
            m_cookies.insert(name, value);
    }
    return page;
}

QByteArray formEncode(const testsupport::TextPairs& fields)
{
    QByteArrayList items;
    for (const auto& [name, value] : fields) {
        const auto encode = [](const QString& text) {
            // Blanks are spared from percent encoding and become "+" afterwards, while a real plus
            // is already "%2B" by then: "a b+c~" gives "a+b%2Bc%7E".
            return text.toUtf8().toPercentEncoding(" *", "~").replace(' ', '+');
        };
        items << encode(name) + "=" + encode(value);
    }
    return items.join('&');
}

std::optional<QString> firstCapture(const QString& text, const QString& pattern, int n)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A match whose group n took no part gives an empty string; nullopt is kept for no match.
    return match.captured(n);
}

QStringList allCaptures(const QString& text, const QString& pattern, int n)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(n);
    return out;
}

QStringList allMatches(const QString& text, const QString& pattern)
{
    return allCaptures(text, pattern, 0);
}

QString from(const QString& text, qsizetype position)
{
    // mid() would return the whole text for the -1 of a failed indexOf(), hence the explicit
    // check.
    return position >= text.size() || position < 0 ? QString() : text.mid(position);
}
