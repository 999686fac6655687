#include "platform/net/HttpClient.h"

#include "platform/base/Guarded.h"
#include "platform/base/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/CurlShare.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#define LUMIKO_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMIKO_LEAK_CHECKER 1
#endif
#endif
#ifdef LUMIKO_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {
namespace {

constexpr long maxRedirects = 20;
std::atomic<double> timeoutScale{1.0};
Guarded<QByteArray> trustedCertificatesFile;

// libcurl 7.88 loses the list this option makes on the first curl_easy_reset after a transfer
// (17 bytes, once per handle); the leak checker is told that it is known.
void enableCookieEngine(CURL* handle)
{
#ifdef LUMIKO_LEAK_CHECKER
    __lsan_disable();
#endif
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, ""); // the engine, with no file behind it
#ifdef LUMIKO_LEAK_CHECKER
    __lsan_enable();
#endif
}

// libcurl shares no connections between threads, so each thread keeps its own handles, and
// with them their open connections. A handle keeps its cookie engine across curl_easy_reset.
// Requests that bring their own Cookie field go through a handle whose engine is off, since
// the engine would add a second Cookie field of its own.
struct ThreadHandles {
    CURL* withStore = nullptr;
    CURL* ownCookies = nullptr;

    ~ThreadHandles()
    {
        curl_easy_cleanup(withStore);
        curl_easy_cleanup(ownCookies);
    }
};

CURL* threadHandle(bool ownCookies)
{
    thread_local ThreadHandles handles;
    CURL*& handle = ownCookies ? handles.ownCookies : handles.withStore;
    if (handle) {
        curl_easy_reset(handle);
        return handle;
    }
    CURLSH* share = detail::curlShare();
    handle = curl_easy_init();
    curl_easy_setopt(handle, CURLOPT_SHARE, share);
    if (!ownCookies)
        enableCookieEngine(handle);
    return handle;
}

struct Transfer {
    CURL* handle = nullptr;
    HttpResponse answer; // the answer being read; a new head starts it afresh
    bool inHead = false;
    qsizetype maxBodyBytes = 0;
    bool tooLong = false;
    bool insecureRedirect = false;
    std::function<void(const HttpResponse&)> onHead;
    std::function<void(const QByteArray&)> onData;
    // Set-Cookie values of each head and the address that sent them, for a handle without engine.
    QList<QPair<QString, QList<QByteArray>>> cookiesToStore;
    bool ownCookies = false;
};

QString effectiveUrl(CURL* handle)
{
    char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    return url ? QString::fromUtf8(url) : QString();
}

// A redirect that would leave https for plain http: the rest of the way could be read or changed
// by anyone on the path.
bool leavesHttps(const HttpResponse& head)
{
    if (head.status < 300 || head.status >= 400)
        return false;
    const QByteArray location = fieldValues(head.headers, "Location").value(0);
    const QUrl from(head.finalUrl);
    return !location.isEmpty() && from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           from.resolved(QUrl::fromEncoded(location))
                   .scheme()
                   .compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        t.answer = HttpResponse();
        t.answer.status = line.split(' ').value(1).toInt();
        t.inHead = true;
    } else if (line.isEmpty() && t.inHead) {
        t.inHead = false;
        if (t.answer.status >= 200) { // 1xx heads only announce the answer
            t.answer.finalUrl = effectiveUrl(t.handle);
            if (leavesHttps(t.answer)) {
                t.insecureRedirect = true;
                return 0; // libcurl ends the transfer with a write error
            }
            if (t.ownCookies)
                t.cookiesToStore.append({t.answer.finalUrl, fieldValues(t.answer.headers, "Set-Cookie")});
            if (t.onHead)
                t.onHead(t.answer);
        }
    } else if (const qsizetype colon = line.indexOf(':'); t.inHead && colon > 0) {
        t.answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

size_t onBodyPiece(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const qsizetype length = qsizetype(size * count);
    if (length > t.maxBodyBytes - t.answer.body.size()) {
        t.tooLong = true;
        return 0; // libcurl ends the transfer with a write error
    }
    const QByteArray piece(data, length);
    t.answer.body.append(piece);
    if (t.onData)
        t.onData(piece);
    return size * count;
}

HttpFailure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::Unreachable;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return HttpFailure::Dropped;
    case CURLE_PARTIAL_FILE:
        return HttpFailure::Cut;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpFailure::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::BadAddress;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return HttpFailure::Tls;
    default:
        return HttpFailure::Other;
    }
}

curl_slist* headerList(const HttpRequest& request)
{
    curl_slist* list = nullptr;
    for (const auto& [field, value] : request.headers) {
        if (field.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        // "Name;" is libcurl's way to send a field with an empty value.
        const QByteArray line = value.isEmpty() ? field + ';' : field + ": " + value;
        list = curl_slist_append(list, line.constData());
    }
    // No "Expect: 100-continue" pause before a body: the answer comes in one go.
    return curl_slist_append(list, "Expect:");
}

HttpResponse perform(const HttpRequest& request, std::function<void(const HttpResponse&)> onHead,
                     std::function<void(const QByteArray&)> onData)
{
    Transfer t;
    t.ownCookies = !fieldValues(request.headers, "Cookie").isEmpty();
    t.handle = threadHandle(t.ownCookies);
    t.onHead = std::move(onHead);
    t.onData = std::move(onData);
    t.maxBodyBytes = std::max<qsizetype>(request.maxBodyBytes, 0);
    CURL* h = t.handle;

    const QByteArray url = request.url.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList(request),
                                                                        curl_slist_free_all);
    char errorText[CURL_ERROR_SIZE] = {};
    const long timeoutMs = std::lround(request.timeoutSeconds * 1000.0 * timeoutScale.load());

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray trusted = trustedCertificatesFile.get();
    if (!trusted.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, trusted.constData());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(timeoutMs, 1L));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Lumiko/1.0");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBodyPiece);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    if (request.method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }
    if (request.method == "POST" || !request.body.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
    }

    const CURLcode code = curl_easy_perform(h);
    // The engine is off on this handle; store the answers' cookies as the engine would have.
    for (const auto& [from, values] : t.cookiesToStore)
        CookieStore::storeAsAnsweredBy(from, values);
    if (code != CURLE_OK) {
        HttpResponse failed;
        failed.failure = t.tooLong            ? HttpFailure::TooLarge
                         : t.insecureRedirect ? HttpFailure::InsecureRedirect
                                              : failureOf(code);
        failed.error = QString::fromUtf8(curl_easy_strerror(code));
        if (t.tooLong)
            failed.error += QStringLiteral(": the answer is longer than %1 bytes").arg(t.maxBodyBytes);
        else if (t.insecureRedirect)
            failed.error += QStringLiteral(": a redirect from https to http is refused");
        else if (errorText[0])
            failed.error += QStringLiteral(": ") + QString::fromUtf8(errorText);
        return failed;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    t.answer.received = true;
    t.answer.status = int(status);
    t.answer.finalUrl = effectiveUrl(h);
    return t.answer;
}

} // namespace

bool HttpClient::isHttpAddress(const QString& url)
{
    const QUrl u(url);
    return u.isValid() && (u.scheme() == "http" || u.scheme() == "https") && !u.host().isEmpty();
}

QList<QByteArray> fieldValues(const HeaderList& headers, const char* name)
{
    QList<QByteArray> values;
    for (const auto& [field, value] : headers)
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    return values;
}

HttpResponse HttpClient::send(const HttpRequest& request)
{
    return perform(request, nullptr, nullptr);
}

bool HttpClient::sendAsync(const HttpRequest& request, Callbacks callbacks)
{
    if (!QCoreApplication::instance() || !isHttpAddress(request.url))
        return false;
    auto shared = std::make_shared<const Callbacks>(std::move(callbacks));
    // The callbacks belong to the main thread, and so does their end. Every copy of `shared` on
    // the worker is gone before the final closure; that closure takes the last one out of its
    // holder on the main thread, since the posting side may keep a copy of the closure itself.
    auto transfer = [request, shared]() mutable {
        HttpResponse answer;
        {
            auto onHead = [shared](const HttpResponse& head) {
                if (shared->onHead)
                    RunLoop::post([shared, head] { shared->onHead(head); });
            };
            auto onData = [shared](const QByteArray& piece) {
                if (shared->onData)
                    RunLoop::post([shared, piece] { shared->onData(piece); });
            };
            answer = perform(request, std::move(onHead), std::move(onData));
        }
        auto holder = std::make_shared<std::shared_ptr<const Callbacks>>(std::move(shared));
        RunLoop::post([holder = std::move(holder), answer = std::move(answer)] {
            const auto last = std::move(*holder);
            if (answer.received && last->onComplete)
                last->onComplete(answer);
            else if (!answer.received && last->onFailure)
                last->onFailure(answer);
        });
    };
    try {
        startDetachedThread(std::move(transfer));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void HttpClient::setTimeoutScaleForTesting(double factor)
{
    timeoutScale.store(factor);
}

void HttpClient::setTrustedCertificatesForTesting(const QString& pemFile)
{
    trustedCertificatesFile.set(QFile::encodeName(pemFile));
}

} // namespace platform
