#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include "platform/net/HttpClient.h"
#include "platform/web/WebDocument.h"

namespace platform {

// What the user has made of a field so far.
struct WebFieldState {
    QString value; // typed text, or the chosen option's value
    bool checked = false;
};

// Turns a tap on a link or a button into the request it sends.
class WebSubmission {
public:
    // The absolute address of href on a page at base; absent for anything but http and https.
    static std::optional<QString> resolve(const QUrl& base, const QString& href);

    // fields: one state per field of doc. variables: the browser's WML variables; on a WML page
    // they take the values of its inputs and the <setvar>s of the task. Absent when the action
    // goes nowhere (another scheme, a form that is not there) or is no request (Back, Reload).
    static std::optional<HttpRequest> request(const WebDocument& doc, int action,
                                              const QList<WebFieldState>& fields,
                                              QHash<QString, QString>& variables);
};

} // namespace platform
