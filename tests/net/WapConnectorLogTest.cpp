#include "net/SiteClientTest.h"

#include "messaging/model/FriendMenuStructure.h"

using nettest::site;
using nettest::SiteClientTest;

namespace {

// The diagnostics name addresses, header fields and cookies, and never a cookie's value, a
// request body or the password.
TEST_F(SiteClientTest, TheLogHoldsNoCookieValueNoBodyAndNoPassword)
{
    platform::Log::setFilePath(testsupport::scratchRoot() + "/secrets.log");
    const QString message = QStringLiteral("секретное письмо 7f3a");

    bootstrap();
    signInAsDemo();
    client().getSyncData("/dk?st.cmd=userMain");
    FriendMenuStructure::sharedInstance().setMWriteMessage(QStringLiteral("/dk?st.cmd=friendMsgWrite"));
    client().postMessage(message, "200001");
    client().getNextPic(site().picturesAUrl() + "/index.php?r=3&pic=1");

    const QString log = logText();
    ASSERT_TRUE(log.contains("getFirstCookie : RESPONSE HEADERS: \n"));
    ASSERT_TRUE(log.contains("getSyncData : RESPONSE HEADERS: \n"));
    EXPECT_TRUE(log.contains("getFirstCookie : cookie visitor, expires "));
    EXPECT_TRUE(log.contains("Set-Cookie: (value left out)"));

    const auto cookies = platform::CookieStore::allCookies();
    ASSERT_GE(cookies.size(), 2); // the bootstrap's visitor and the login's session at least
    for (const platform::Cookie& c : cookies) {
        if (c.value.size() >= 4) { // "ru" turns up in any page; the session and visitor ids must not
            EXPECT_FALSE(log.contains(QString::fromUtf8(c.value))) << c.name.toStdString();
        }
    }
    for (const auto& r : site().requests()) {
        if (!r.body.isEmpty()) {
            EXPECT_FALSE(log.contains(QString::fromUtf8(r.body))) << r.target.toStdString();
        }
    }
    EXPECT_FALSE(log.contains(site().demoPassword()));
    EXPECT_FALSE(log.contains(message));
    platform::Log::setFilePath(QString());
}

} // namespace
