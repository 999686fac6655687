#pragma once

#include "support/SiteDouble.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <optional>

// A bare client for the double's tests: sends targets exactly as given, keeps the cookies the
// double sets, and encodes forms the way the app does. Not the app's HTTP client.
class SiteBrowser {
public:
    struct Page {
        bool received = false; // an answer arrived, whole
        int status = 0;
        QByteArray bytes;
        QString text; // bytes as UTF-8
        QString contentType;
        QList<QByteArray> setCookies;
    };

    // The scheme, host and port; a trailing "/" is dropped.
    explicit SiteBrowser(const QString& baseUrl)
        : m_base(baseUrl.endsWith('/') ? baseUrl.chopped(1) : baseUrl)
    {
    }

    Page get(const QString& target);
    Page post(const QString& target, const testsupport::TextPairs& form);
    Page signIn(const QString& login, const QString& password);

    std::optional<QString> cookie(const QString& name) const;
    void setCookie(const QString& name, const QString& value) { m_cookies.insert(name, value); }
    void forgetCookies() { m_cookies.clear(); }

private:
    Page send(const QString& target, const QByteArray* form);

    QString m_base;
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
