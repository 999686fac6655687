#include "core/model/WapConnector.h"

#include "core/model/Navigator.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/BlockingCall.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Settings.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkActivity.h"
#include "platform/net/TextCodec.h"

#include <QUrl>

#include <memory>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Log;

namespace {

constexpr int shortTimeout = 20;
constexpr int pageTimeout = 60;

// Shows the controller's activity overlay for as long as it lives.
class Overlay {
public:
    Overlay() { Navigator::current().showActivityViewer(); }
    ~Overlay() { Navigator::current().hideActivityViewer(); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
};

// application/x-www-form-urlencoded: the UTF-8 bytes, letters, digits and "*-._" as they are,
// a blank as "+", every other byte as %XX.
QByteArray formValue(const QString& value)
{
    QByteArray encoded = QUrl::toPercentEncoding(value, "* ", "~");
    encoded.replace(' ', '+');
    return encoded;
}

QString headersForLog(const platform::HeaderList& headers)
{
    QStringList lines;
    for (const auto& [field, value] : headers) {
        const bool cookie = field.compare("Set-Cookie", Qt::CaseInsensitive) == 0 ||
                            field.compare("Cookie", Qt::CaseInsensitive) == 0;
        lines.append(QString::fromUtf8(field) + ": " +
                     (cookie ? QStringLiteral("(value left out)") : QString::fromUtf8(value)));
    }
    return lines.join('\n');
}

// Every request of the client: blocking, with the window kept alive when it is the main thread's.
HttpResponse send(const HttpRequest& request)
{
    return platform::BlockingCall::run([&request] { return HttpClient::send(request); });
}

void logPage(const char* operation, const QString& text)
{
    Log::line(QString::fromLatin1(operation) + " : PAGE: \n" + Log::capped(text));
}

void logFailure(const char* operation, const QString& address, const HttpResponse& answer)
{
    Log::line(QString::fromLatin1(operation) + " : no answer from " + address + " (" + answer.error + ')');
}

bool isErrorStatus(const HttpResponse& answer)
{
    return answer.status < 200 || answer.status >= 300;
}

// The login post brought nothing to judge; the controller says so.
void reportFailedLogin()
{
    platform::RunLoop::post([] { Navigator::current().loginFailed(); });
}

// A fetch the main thread waited for brought no page: the controller tells the user. Callers on
// other threads deal with the empty text themselves.
void reportFailedFetch()
{
    if (!platform::RunLoop::isMainThread())
        return;
    Navigator::current().fetchFailed();
}

struct Fetched {
    QString text;        // the answer's body; empty when none arrived
    bool isPage = false; // an answer with a success status
};

// A page fetch of getSyncData, with the overlay meanwhile.
Fetched fetchPage(const QString& prefix, const QString& path)
{
    Fetched fetched;
    {
        const Overlay overlay;
        HttpRequest request;
        request.url = prefix + QString(path).replace("&amp;", "&") + '#';
        request.headers = {{"Content-Type", "text/html;charset=UTF-8"}};
        request.timeoutSeconds = pageTimeout;
        Log::line("getSyncData : " + request.url);

        const HttpResponse answer = send(request);
        platform::NetworkActivity::setVisible(true);
        if (!answer.received) {
            logFailure("getSyncData", request.url, answer);
        } else {
            Log::line("getSyncData : RESPONSE HEADERS: \n" + headersForLog(answer.headers));
            fetched.text = platform::TextCodec::decodeUtf8(answer.body);
            fetched.isPage = !isErrorStatus(answer);
            logPage("getSyncData", fetched.text);
            if (!fetched.isPage)
                Log::line(
                    QStringLiteral("getSyncData : the site answered with status %1").arg(answer.status));
        }
    }
    if (!fetched.isPage)
        reportFailedFetch();
    return fetched;
}

} // namespace

WapConnector::WapConnector() : constatntHttpPrefix_(platform::Settings::siteUrl())
{
}

QString WapConnector::getFirstCookie()
{
    const bool first = !m_firstCookieSent.exchange(true);
    HttpRequest request;
    request.url = first ? platform::Settings::firstCookieUrl() : constatntHttpPrefix_;
    request.headers = {{"Content-Type", "application/xhtml+xml; charset=UTF-8"}};
    request.timeoutSeconds = shortTimeout;
    Log::line("getFirstCookie : " + request.url);

    const HttpResponse answer = send(request);
    if (!answer.received) {
        logFailure("getFirstCookie", request.url, answer);
        return QString();
    }
    Log::line("getFirstCookie : RESPONSE HEADERS: \n" + headersForLog(answer.headers));
    // Cookies of the first-cookie host go with every later request to the site itself.
    const auto stored = platform::CookieStore::storeAsAnsweredBy(
        constatntHttpPrefix_, platform::fieldValues(answer.headers, "Set-Cookie"));
    for (const platform::Cookie& c : stored)
        Log::line("getFirstCookie : cookie " + QString::fromUtf8(c.name) + ", expires " +
                  (c.expires ? c.expires->toString(Qt::ISODate) : QStringLiteral("with the session")));
    const QString text = platform::TextCodec::decodeUtf8(answer.body);
    logPage("getFirstCookie", text);
    return text;
}

void WapConnector::forgetSession()
{
    platform::CookieStore::clear();
    Log::line(QStringLiteral("forgetSession : the cookies are forgotten"));
}

QString WapConnector::login(const QString& login, const QString& andPass, const QString& cookie, bool relogin)
{
    Q_UNUSED(cookie);
    Q_UNUSED(relogin);
    HttpRequest request;
    request.url = constatntHttpPrefix_ + "/dk?bk=GuestMainRB&st.cmd=main&tkn=";
    request.method = "POST";
    // Content-Length is the HTTP client's own count of these bytes.
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = "fr.posted=set&fr.login=" + formValue(login) + "&fr.password=" + formValue(andPass);
    request.timeoutSeconds = shortTimeout;

    // Each transfer gathers its own answer, so two posts at once do not mix their pages.
    auto receivedData = std::make_shared<QByteArray>();
    HttpClient::Callbacks callbacks;
    callbacks.onHead = [receivedData](const HttpResponse&) { receivedData->clear(); };
    callbacks.onData = [receivedData](const QByteArray& piece) { receivedData->append(piece); };
    callbacks.onComplete = [receivedData](const HttpResponse& whole) {
        const QString page = platform::TextCodec::decodeUtf8(*receivedData);
        receivedData->clear();
        logPage("login", page);
        // An error page is the site in trouble, not a verdict on the login.
        if (isErrorStatus(whole)) {
            Log::line(QStringLiteral("login : the site answered with status %1").arg(whole.status));
            reportFailedLogin();
            return;
        }
        Navigator::current().gotResult(page);
    };
    callbacks.onFailure = [url = request.url](const HttpResponse& failed) {
        logFailure("login", url, failed);
        reportFailedLogin();
    };
    if (!HttpClient::sendAsync(request, std::move(callbacks))) {
        Log::line("login : the post to " + request.url + " could not be started" +
                  (HttpClient::isHttpAddress(request.url)
                       ? QString()
                       : QStringLiteral(": not an http or https address")));
        reportFailedLogin();
        return QStringLiteral("Error");
    }
    return QStringLiteral("Wait for the response");
}

QString WapConnector::getSyncData(const QString& path)
{
    return fetchPage(constatntHttpPrefix_, path).text;
}

std::optional<QString> WapConnector::getSyncPage(const QString& path)
{
    Fetched fetched = fetchPage(constatntHttpPrefix_, path);
    if (!fetched.isPage)
        return std::nullopt;
    return std::move(fetched.text);
}

void WapConnector::postMessage(const QString& text, const QString& toFriend)
{
    HttpRequest request;
    request.url = constatntHttpPrefix_ +
                  FriendMenuStructure::sharedInstance().mWriteMessage().value_or(QString()) + '#';
    request.method = "POST";
    if (const QByteArray cookies = platform::CookieStore::cookieHeaderFor(constatntHttpPrefix_);
        !cookies.isEmpty())
        request.headers.append({QByteArray("Cookie"), cookies});
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    request.body =
        "fr_send=submit&fr_button=on&fr_msg=" + formValue(text) + "&st_friendId=" + formValue(toFriend);
    request.timeoutSeconds = shortTimeout;

    // The answer is not read. Its page links to a follow-up address built with the message
    // unencoded inside double quotes, which can never be a valid address, so it is not followed.
    const HttpResponse answer = send(request);
    if (!answer.received)
        logFailure("postMessage", request.url, answer);
}

std::optional<QString> WapConnector::getNextPic(const QString& address)
{
    const Overlay overlay;
    HttpRequest request;
    request.url = address;
    request.headers = {{"Content-Type", "text/html;charset=UTF-8"}};
    request.timeoutSeconds = pageTimeout;
    Log::line("getNextPic : " + address);

    const HttpResponse answer = send(request);
    if (!answer.received) {
        logFailure("getNextPic", address, answer);
        return std::nullopt;
    }
    std::optional<QString> text = platform::TextCodec::decodeWindows1251(answer.body);
    if (!text)
        text = platform::TextCodec::decodeUtf8(answer.body);
    logPage("getNextPic", *text);
    return text;
}
