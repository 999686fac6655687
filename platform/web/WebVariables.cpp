/*
 * Fills WML variables into a text and writes name and value pairs as form data. Substitution is a
 * single pass from left to right, so a "$" inside a variable's value is not expanded again.
 */
#include "platform/web/WebVariables.h"

#include <QRegularExpression>
#include <QUrl>

namespace platform {

QString substituteWmlVariables(const QString& text, const QHash<QString, QString>& variables,
                               WebVariableContext context)
{
    if (!text.contains(QLatin1Char('$')))
        return text;
    // A name starts with a letter or an underscore, so "$5" does not match and stays as written.
    // An unbracketed name runs as far as it can: "$ab" means ab, and "$(a)b" means a followed by
    // "b".
    static const QRegularExpression reference(QStringLiteral(
        R"(\$\$|\$\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?::\s*([A-Za-z]+)\s*)?\)|\$([A-Za-z_][A-Za-z0-9_]*))"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (m.captured(0) == QLatin1String("$$")) {
            out += QLatin1Char('$');
            continue;
        }
        const QString name = m.hasCaptured(1) ? m.captured(1) : m.captured(3);
        const QString value = variables.value(name);
        const QString conversion = m.captured(2).toLower();
        // With v set to "a b", "$(v)" in an href gives "a%20b", while "$(v:noesc)" gives "a b".
        const bool escape = conversion == QLatin1String("e") || conversion == QLatin1String("escape") ||
                            (conversion.isEmpty() && context == WebVariableContext::Href);
        if (escape)
            out += QString::fromLatin1(QUrl::toPercentEncoding(value));
        else if (conversion == QLatin1String("u") || conversion == QLatin1String("unesc"))
            out += QUrl::fromPercentEncoding(value.toUtf8());
        else
            out += value;
    }
    out += QStringView(text).mid(last);
    return out;
}

QByteArray encodeFormData(const WebNameValues& fields)
{
    QByteArray out;
    for (const auto& [name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        for (const QString* part : {&name, &value}) {
            // Spaces are spared here and turned into "+" next; a real "+" is already "%2B" by
            // then, so "a b+c" becomes "a+b%2Bc".
            QByteArray encoded = part->toUtf8().toPercentEncoding(" *", "~");
            encoded.replace(' ', '+');
            out += encoded;
            if (part == &name)
                out += '=';
        }
    }
    return out;
}

} // namespace platform
