/*
 * Fetches from a server on this machine to show that a body is returned whatever the status, that
 * no answer gives no value, and that cookies pass from one download to the next.
 */
#include "platform/net/Download.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpClient.h"

#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

using platform::Download;
using testsupport::LoopbackServer;

namespace {

TEST(Download, GivesTheBodyOfAnyAnswerAndNothingWithoutOne)
{
    // Emptied first, so that the cookie found at the end can only come from this server.
    platform::CookieStore::clear();
    LoopbackServer site;
    site.get("/p/cat.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "seen=1");
        // The length is given because the body holds a NUL, where a C string would end.
        res.set_content(std::string("\x89PNG\r\n\x1a\n\0\1", 10), "image/png");
    });
    site.get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such picture", "text/html");
    });
    site.closeAfterEachAnswer();
    site.start();
    QString closedPort;
    {
        LoopbackServer gone;
        gone.start();
        closedPort = gone.url("/p/cat.png");
    }

    EXPECT_EQ(Download::data(site.url("/p/cat.png")), QByteArray("\x89PNG\r\n\x1a\n\0\1", 10));
    EXPECT_EQ(Download::data(site.url("/missing")), QByteArray("no such picture"));
    EXPECT_EQ(Download::data(closedPort), std::nullopt);
    // The process's cookies go with it, as with every request.
    ASSERT_TRUE(Download::data(site.url("/p/cat.png")));
    // The download from the closed port never reached this server, so three of the four count.
    ASSERT_EQ(site.requests().size(), 3u);
    EXPECT_EQ(site.requests().back().header("Cookie"), "seen=1");
}

} // namespace
