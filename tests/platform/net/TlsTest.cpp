/*
 * Checks HttpClient's rules for https against TLS servers on loopback ports. The fixture makes a
 * fresh self-signed certificate, or skips the test when it cannot. One test leaves that
 * certificate untrusted and expects a refusal; the other trusts it for a while, so that only the
 * rule for redirects decides. Serving binds a port first, runs the server on its own thread after
 * start(), and stops it when the scope ends.
 */
#include "platform/net/HttpClient.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <httplib.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

struct Certificate {
    QString cert;
    QString key;
};

// A self-signed certificate for 127.0.0.1, made with the openssl command; absent without it.
std::optional<Certificate> makeCertificate(QString* error)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty()) {
        *error = "needs the openssl command to make a certificate";
        return std::nullopt;
    }
    const Certificate made{testsupport::scratchRoot() + "/self-signed.pem",
                           testsupport::scratchRoot() + "/self-signed.key"};
    QProcess openssl;
    // The key gets no passphrase, so the server can load it unattended. The address is also given
    // as an IP alternative name, the place where a client looks for it when it verifies a
    // certificate.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", made.key, "-out", made.cert});
    // Both a hang of more than 30 seconds and a non-zero exit code count as failure; the exit code
    // means nothing before the process has ended.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = "openssl failed: " + openssl.readAllStandardError();
        return std::nullopt;
    }
    return made;
}

// A server bound to a loopback port of its own, serving from start() until the object goes.
template <typename Server> class Serving {
public:
    // Binds at once but does not listen yet, so the port is known while the routes are still being
    // set up.
    explicit Serving(Server& server) : m_server(server) { m_port = server.bind_to_any_port("127.0.0.1"); }
    ~Serving()
    {
        // A server that was never started has no thread to wait for.
        if (!m_thread.joinable())
            return;
        // The order matters: stop() makes listen_after_bind() return, and without that join()
        // would wait forever.
        m_server.stop();
        m_thread.join();
    }
    void start()
    {
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Returns only once the server runs, so the first request, or a quick stop(), does not
        // come too early.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    int port() const { return m_port; }

private:
    Server& m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Every test has a certificate for 127.0.0.1 that nobody vouches for.
class HttpClientTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        const auto made = makeCertificate(&error);
        // The skip leaves SetUp and keeps the test body from running, so no test sees an empty
        // certificate.
        if (!made)
            GTEST_SKIP() << error.toStdString();
        certificate = *made;
    }

    Certificate certificate;
};

} // namespace

// A site whose certificate nobody vouches for is never talked to.
TEST_F(HttpClientTls, RefusesACertificateThatCannotBeVerified)
{
    httplib::SSLServer server(certificate.cert.toUtf8().constData(), certificate.key.toUtf8().constData());
    ASSERT_TRUE(server.is_valid());
    // The client may hold its connection open, and a server thread waits on it for the keep-alive
    // time. One second keeps the stop short.
    server.set_keep_alive_timeout(1);
    bool answered = false;
    server.Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        answered = true;
        res.set_content("secret page", "text/html");
    });
    platform::HttpResponse answer;
    {
        // The inner scope stops the server and joins its thread before the checks, so the plain
        // bool is read only after the handlers are done.
        Serving serving(server);
        serving.start();
        platform::HttpRequest request;
        request.url = QStringLiteral("https://127.0.0.1:%1/page").arg(serving.port());
        answer = platform::HttpClient::send(request);
    }
    EXPECT_FALSE(answer.received);
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_EQ(answer.failure, platform::HttpFailure::Tls);
    EXPECT_FALSE(answered);
}

// Once on https, a redirect to plain http is refused before anything is asked there; redirects
// that stay on https, or go up to it, are followed.
TEST_F(HttpClientTls, ARedirectNeverLeavesHttpsForHttp)
{
    httplib::SSLServer secure(certificate.cert.toUtf8().constData(), certificate.key.toUtf8().constData());
    httplib::Server plain;
    ASSERT_TRUE(secure.is_valid());
    secure.set_keep_alive_timeout(1);
    plain.set_keep_alive_timeout(1);
    // Both ports are bound before the routes are set, because the handlers build their redirect
    // addresses from them.
    Serving secureServing(secure);
    Serving plainServing(plain);
    const std::string secureUrl = "https://127.0.0.1:" + std::to_string(secureServing.port());
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(plainServing.port());
    // Atomic because the handler counts on a server thread while the test reads the value with the
    // server still running.
    std::atomic<int> plainPages{0};
    secure.Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure page", "text/html");
    });
    secure.Get("/to-page",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/page"); });
    secure.Get("/to-plain", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plainUrl + "/page");
    });
    plain.Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        ++plainPages;
        res.set_content("plain page", "text/html");
    });
    plain.Get("/up", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secureUrl + "/to-page");
    });
    plain.Get("/up-and-down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(secureUrl + "/to-plain");
    });
    secureServing.start();
    plainServing.start();

    struct Case {
        const char* name;
        std::string url;
        bool received;
    };
    // With the certificate trusted, the TLS handshake succeeds, so a failure in the rows below
    // comes from the redirect and not from verification.
    platform::HttpClient::setTrustedCertificatesForTesting(certificate.cert);
    // The last row starts on http, goes up to /to-plain on https and is sent down from there. It
    // shows that the rule looks at each step and not at the scheme of the first address.
    for (const Case& c : {Case{"https to https", secureUrl + "/to-page", true},
                          Case{"http up to https", plainUrl + "/up", true},
                          Case{"https to http", secureUrl + "/to-plain", false},
                          Case{"http to https, then down to http", plainUrl + "/up-and-down", false}}) {
        platform::HttpRequest request;
        request.url = QString::fromStdString(c.url);
        const platform::HttpResponse answer = platform::HttpClient::send(request);
        EXPECT_EQ(answer.received, c.received) << c.name << ": " << answer.error.toStdString();
        if (c.received) {
            EXPECT_EQ(answer.body, "secure page") << c.name;
        } else {
            EXPECT_EQ(answer.failure, platform::HttpFailure::InsecureRedirect) << c.name;
            EXPECT_TRUE(answer.body.isEmpty()) << c.name;
        }
    }
    // The setting is static and would otherwise reach later tests, among them one that needs this
    // certificate refused.
    platform::HttpClient::setTrustedCertificatesForTesting(QString());
    // Covers all four rows. /up and /up-and-down do reach the plain server, but only its page is
    // counted.
    EXPECT_EQ(plainPages, 0);
}
