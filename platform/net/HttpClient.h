#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace platform {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The values of every field of that name (without regard to case), in order.
QList<QByteArray> fieldValues(const HeaderList& headers, const char* name);

// Why no answer arrived, in kinds a screen can put in plain words.
enum class HttpFailure {
    None,
    TimedOut,
    Unreachable,      // no connection could be made (refused, no such host)
    Dropped,          // the connection closed before an answer
    Cut,              // the answer stopped short of its announced length
    TooManyRedirects, // a redirect loop
    BadAddress,       // not an http or https address
    InsecureRedirect, // a redirect from https to plain http, which is refused
    TooLarge,         // the body passed the request's limit
    Tls,              // no verified secure connection
    Other,
};

struct HttpRequest {
    // The body limit of a request that sets none; also what a saved page may weigh.
    static constexpr qsizetype kDefaultMaxBodyBytes = 32 * 1024 * 1024;

    QString url;
    QByteArray method = "GET";
    // Sent as given, in order, with two exceptions. Content-Length is always the client's own
    // count of the body, so that a redirect which turns a post into a GET sends none. A Cookie
    // field replaces the store's cookies for this request (the store still keeps the answers').
    HeaderList headers;
    QByteArray body;         // sent when not empty, or when method is POST
    int timeoutSeconds = 60; // whole transfer
    // Answers are decompressed as they arrive, so a small answer can grow without end: a body
    // past this many bytes ends the transfer with no answer.
    qsizetype maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
    bool received = false; // a whole answer arrived, whatever its status
    int status = 0;
    HeaderList headers; // of the final answer, after redirects
    QByteArray body;
    QString finalUrl;
    HttpFailure failure = HttpFailure::None; // why nothing arrived
    QString error;                           // the same in libcurl's words; never holds a cookie or a body
};

// HTTP over libcurl with the process's one cookie store (CookieStore). Redirects are followed (a
// loop ends after 20 of them), but never from https to plain http; TLS is always verified. Safe from any
// thread; each thread keeps its connections open between requests.
class HttpClient {
public:
    // Blocks the calling thread until the answer or the time-out.
    static HttpResponse send(const HttpRequest& request);

    struct Callbacks {
        std::function<void(const HttpResponse& head)> onHead; // each answer head, redirects too
        std::function<void(const QByteArray& piece)> onData;
        std::function<void(const HttpResponse& whole)> onComplete;
        std::function<void(const HttpResponse& failed)> onFailure; // received is false
    };

    // An absolute http or https address with a host: what sendAsync takes.
    static bool isHttpAddress(const QString& url);

    // Runs the transfer in the background; every callback runs on the main loop, in order.
    // False when the transfer cannot be started.
    static bool sendAsync(const HttpRequest& request, Callbacks callbacks);

    // Multiplies every request's time-out (tests of time-outs that cannot wait a minute).
    static void setTimeoutScaleForTesting(double factor);
    // Certificates (a PEM file) trusted in place of the system's, for tests with a server of their
    // own; empty: the system's again.
    static void setTrustedCertificatesForTesting(const QString& pemFile);
};

} // namespace platform
