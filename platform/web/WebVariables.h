#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "platform/web/WebDocument.h"

namespace platform {

// WML variables: "$name", "$(name)" and "$(name:conversion)" are replaced by the value of the
// variable (empty when it is not set), "$$" by "$".
enum class WebVariableContext {
    Text, // shown or sent as a postfield: no conversion unless one is written
    Href, // part of an address: escaped unless ":noesc" or ":unesc" is written
};

QString substituteWmlVariables(const QString& text, const QHash<QString, QString>& variables,
                               WebVariableContext context);

// application/x-www-form-urlencoded in UTF-8: "+" for a space, everything but letters, digits and
// "*-._" percent-encoded, so that "&", "+" and "=" inside a value arrive unchanged.
QByteArray encodeFormData(const WebNameValues& fields);

} // namespace platform
