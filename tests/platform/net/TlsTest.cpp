#include "platform/net/HttpClient.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <httplib.h>

#include <thread>

// A site whose certificate nobody vouches for is never talked to.
TEST(HttpClientTls, RefusesACertificateThatCannotBeVerified)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "needs the openssl command to make a certificate";
    const QString cert = testsupport::scratchRoot() + "/self-signed.pem";
    const QString key = testsupport::scratchRoot() + "/self-signed.key";
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    httplib::SSLServer server(cert.toUtf8().constData(), key.toUtf8().constData());
    ASSERT_TRUE(server.is_valid());
    server.set_keep_alive_timeout(1);
    bool answered = false;
    server.Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        answered = true;
        res.set_content("secret page", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    platform::HttpRequest request;
    request.url = QStringLiteral("https://127.0.0.1:%1/page").arg(port);
    const platform::HttpResponse answer = platform::HttpClient::send(request);
    server.stop();
    serving.join();

    EXPECT_FALSE(answer.received);
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_FALSE(answered);
}
