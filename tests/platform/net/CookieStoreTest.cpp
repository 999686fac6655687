/*
 * Checks which cookies are kept from an answer and which later requests they go with. Set-Cookie
 * lines are handed over together with the address of the answering host, then asked for again by
 * URL, as a list or as a finished header. The store is one for the whole process and reached
 * through static calls, so the fixture empties it before and after each test. Most matching rules
 * sit in a table of cases; expiry, replacement and the header have tests of their own.
 */
#include "platform/net/CookieStore.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

using platform::Cookie;
using platform::CookieStore;

namespace {

class CookieStoreTest : public ::testing::Test {
protected:
    void SetUp() override { CookieStore::clear(); }
    void TearDown() override { CookieStore::clear(); }

    // Looks at the name alone, so cookies used with it need names that differ within a test.
    static bool carries(const QString& url, const QByteArray& name)
    {
        const QList<Cookie> cookies = CookieStore::cookiesFor(url);
        return std::any_of(cookies.begin(), cookies.end(), [&](const Cookie& c) { return c.name == name; });
    }
};

// The cookie must begin with a one-letter name and a one-character value, because the test cuts
// the value out by position. The case name becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct StoreCase {
    const char* name;
    QByteArray setCookie;
    QString answeredBy;
    QString domain;
    QStringList sentTo;
    QStringList notSentTo;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// StoreCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoredFor : public CookieStoreTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoredFor, TheAnsweringHostAndTheRequestsItMatches)
{
    const StoreCase& c = GetParam();
    const QList<Cookie> stored = CookieStore::storeAsAnsweredBy(c.answeredBy, {c.setCookie});
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].domain, c.domain);
    EXPECT_EQ(stored[0].value, c.setCookie.mid(2, 1));
    for (const QString& url : c.sentTo)
        EXPECT_TRUE(carries(url, stored[0].name)) << url.toStdString();
    for (const QString& url : c.notSentTo)
        EXPECT_FALSE(carries(url, stored[0].name)) << url.toStdString();
}

// A domain that covers the answering host is kept without its leading dot and reaches sibling
// hosts, but "othersite.test" does not match by its ending alone. A domain that does not cover it
// is replaced by the answering host instead of the cookie being dropped. The port plays no part:
// what came from 8080 goes to 9. "/dk" covers "/dk/x" but not "/dkx".
INSTANTIATE_TEST_SUITE_P(
    CookieStore, StoredFor,
    ::testing::Values(StoreCase{"no_domain",
                                "a=1",
                                "http://127.0.0.1:8080",
                                "127.0.0.1",
                                {"http://127.0.0.1:9/any?x"},
                                {"http://127.0.0.2:8080/"}},
                      // Cookies fetched from another host are handed to the answering one.
                      StoreCase{"other_host_domain",
                                "b=2; Domain=127.0.0.2",
                                "http://127.0.0.1",
                                "127.0.0.1",
                                {"http://127.0.0.1/"},
                                {"http://127.0.0.2/"}},
                      StoreCase{"covering_domain",
                                "c=3; Domain=.site.test",
                                "http://m.site.test",
                                "site.test",
                                {"http://m.site.test/", "http://www.site.test/"},
                                {"http://othersite.test/"}},
                      StoreCase{"foreign_domain",
                                "d=4; Domain=other.test",
                                "http://m.site.test",
                                "m.site.test",
                                {"http://m.site.test/"},
                                {"http://other.test/"}},
                      StoreCase{"path",
                                "e=5; Path=/dk",
                                "http://127.0.0.1",
                                "127.0.0.1",
                                {"http://127.0.0.1/dk?st.cmd=main", "http://127.0.0.1/dk/x"},
                                {"http://127.0.0.1/", "http://127.0.0.1/dkx"}},
                      StoreCase{"secure",
                                "f=6; Secure",
                                "https://127.0.0.1",
                                "127.0.0.1",
                                {"https://127.0.0.1/"},
                                {"http://127.0.0.1/"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CookieStoreTest, KeepsTheExpiryAndForgetsACookieWhoseExpiryHasPassed)
{
    // One call takes several Set-Cookie lines. The cookie without an expiry has to come back with
    // none, not with some default date.
    const auto stored = CookieStore::storeAsAnsweredBy(
        "http://127.0.0.1", {"g=7; Expires=Wed, 01 Jan 2031 00:00:00 GMT", "session=1"});
    ASSERT_EQ(stored.size(), 2);
    for (const Cookie& c : stored) {
        if (c.name == "g")
            EXPECT_EQ(c.expires, QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC));
        else
            EXPECT_FALSE(c.expires.has_value());
    }
    // Storing a cookie that has already expired removes the one of the same name and leaves its
    // neighbour alone.
    CookieStore::storeAsAnsweredBy("http://127.0.0.1", {"g=7; Max-Age=0"});
    EXPECT_FALSE(carries("http://127.0.0.1/", "g"));
    EXPECT_TRUE(carries("http://127.0.0.1/", "session"));
}

TEST_F(CookieStoreTest, KeepsEveryCookieStoredOverTime)
{
    for (int i = 0; i < 60; ++i)
        CookieStore::storeAsAnsweredBy("http://127.0.0.1", {"c" + QByteArray::number(i) + "=1"});
    // Storing a known name again replaces its value: the count stays at 60, and only "c0" changes
    // from "1" to "2".
    CookieStore::storeAsAnsweredBy("http://127.0.0.1", {"c0=2"});
    const QList<Cookie> cookies = CookieStore::cookiesFor("http://127.0.0.1/");
    EXPECT_EQ(cookies.size(), 60);
    for (const Cookie& c : cookies)
        EXPECT_EQ(c.value, c.name == "c0" ? "2" : "1") << c.name.toStdString();
}

TEST_F(CookieStoreTest, CookieHeaderJoinsNamesAndValues)
{
    EXPECT_EQ(CookieStore::cookieHeaderFor("http://127.0.0.1"), QByteArray());
    CookieStore::storeAsAnsweredBy("http://127.0.0.1", {"a=x y", "b=2; Path=/"});
    CookieStore::storeAsAnsweredBy("http://127.0.0.2", {"other=3"});
    // The order of the pairs is not promised, so they are split, trimmed and sorted before
    // comparing. The space inside "x y" has to survive.
    QList<QByteArray> pairs = CookieStore::cookieHeaderFor("http://127.0.0.1").split(';');
    for (auto& p : pairs)
        p = p.trimmed();
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (QList<QByteArray>{"a=x y", "b=2"}));
    // Trimming above would hide a missing blank after the semicolon, so the separator is counted
    // on its own: two pairs, one "; ".
    EXPECT_EQ(CookieStore::cookieHeaderFor("http://127.0.0.1").count("; "), 1);

    CookieStore::clear();
    // Cookies of both hosts were stored, so this shows that clearing is not limited to one of
    // them.
    EXPECT_TRUE(CookieStore::allCookies().isEmpty());
}

} // namespace
