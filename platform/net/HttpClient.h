#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace platform {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QString url;
    QByteArray method = "GET";
    HeaderList headers;      // sent as given, in order
    QByteArray body;         // sent when not empty, or when method is POST
    int timeoutSeconds = 60; // whole transfer
};

struct HttpResponse {
    bool received = false; // an answer arrived, whatever its status
    int status = 0;
    HeaderList headers;    // of the final answer, after redirects
    QByteArray body;
    QString finalUrl;
    QString error;         // why nothing arrived; never holds a cookie or a body
};

// HTTP over libcurl with the process's one cookie store (CookieStore). Redirects are followed;
// TLS is always verified. Safe from any thread.
class HttpClient {
public:
    // Blocks the calling thread until the answer or the time-out.
    static HttpResponse send(const HttpRequest& request);

    struct Callbacks {
        std::function<void(const HttpResponse& head)> onHead; // each answer head, redirects too
        std::function<void(const QByteArray& piece)> onData;
        std::function<void(const HttpResponse& whole)> onComplete;
        std::function<void(const QString& error)> onFailure;
    };

    // Runs the transfer in the background; every callback runs on the main loop, in order.
    // False when the transfer cannot be started.
    static bool sendAsync(const HttpRequest& request, Callbacks callbacks);
};

} // namespace platform
