/*
 * Signs in once, then lets 32 threads fetch pages and store cookies through one client and one
 * cookie store. The threads check nothing themselves: their pages are collected, and the main
 * thread compares pages, recorded requests, cookies and navigator counts once all have joined. The
 * site's request list is cleared after the sign-in, so that it holds the threads' fetches alone.
 */
#include "net/SiteClientTest.h"

#include <QStringList>

#include <thread>

using nettest::site;
using nettest::SiteClientTest;

namespace {

constexpr int threadCount = 32;
constexpr int fetchesPerThread = 3;

// Many threads at once through the one client and the one cookie store: each gets its own
// page with the session's cookie, and cookies stored meanwhile are all kept.
TEST_F(SiteClientTest, ThirtyTwoThreadsFetchAtOnceThroughOneCookieStore)
{
    ASSERT_TRUE(signInAsDemo().contains("Анна Смирнова"));
    ASSERT_TRUE(site().clearRequests());
    const QString base = client().constatntHttpPrefix();
    // Taken before the threads store anything, to tell at the end whether the session's cookie
    // survived them.
    const QByteArray session = platform::CookieStore::cookieHeaderFor(base);
    const QStringList paths = {"/dk?st.cmd=userMain", "/dk?st.cmd=userFriends", "/dk?st.cmd=userDlgs",
                               "/dk?st.cmd=friendMain&amp;st.friendId=200003"};

    // Sized before the threads start: each appends only to its own inner vector, so no lock is
    // needed.
    std::vector<std::vector<QString>> pages(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < fetchesPerThread; ++i) {
                pages[t].push_back(client().getSyncData(paths[(t + i) % paths.size()]));
                const QByteArray cookie = "thread" + QByteArray::number(t) + '=' + QByteArray::number(i);
                platform::CookieStore::storeAsAnsweredBy(base, {cookie});
                // The answer is dropped; the call makes reads overlap with other threads' stores.
                platform::CookieStore::cookieHeaderFor(base);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Signed in, each page is the one asked for and not the login form.
    for (int t = 0; t < threadCount; ++t)
        for (const QString& page : pages[t])
            EXPECT_TRUE(page.contains("<wml>") && !page.contains("fr.password")) << "thread " << t;
    const auto requests = site().requests();
    EXPECT_EQ(requests.size(), threadCount * fetchesPerThread);
    for (const auto& r : requests)
        EXPECT_TRUE(r.cookies.contains("session")) << r.target.toStdString();
    const QByteArray header = platform::CookieStore::cookieHeaderFor(base);
    // Thread 5 stores thread5=0, thread5=1 and thread5=2 in turn, so thread5=2 has to be there.
    for (int t = 0; t < threadCount; ++t)
        EXPECT_TRUE(header.contains("thread" + QByteArray::number(t) + '=' +
                                    QByteArray::number(fetchesPerThread - 1)))
            << header.toStdString();
    EXPECT_TRUE(header.contains(session.left(session.indexOf(';'))));
    EXPECT_EQ(navigator->shown(), threadCount * fetchesPerThread);
    EXPECT_EQ(navigator->hidden(), navigator->shown());
}

} // namespace
