// Many clients at once against one double: no answer lost, no post lost.
#include "../SiteFixture.h"

#include <QJsonArray>
#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

// The workers only count successes; the checks run on the main thread after they have ended.
TEST_F(SiteTest, ThirtyTwoBrowsersAtOnceLoseNothing)
{
    constexpr int browsers = 32;
    constexpr int rounds = 5;
    // The demo data may already hold dialogs, so the growth is what gets checked.
    const qsizetype before = site->state().value("dialogs").toArray().size();
    std::atomic<int> signIns{0}, pages{0}, pictures{0}, posts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < browsers; ++i) {
        // i is copied because the loop changes it while earlier threads are still running.
        threads.emplace_back([&, i] {
            SiteBrowser b = browser();
            // A failed sign-in ends this worker, which leaves the totals short: one failure gives
            // at most 31 sign-ins and 310 of 320 pages.
            if (!b.signIn(site->demoLogin(), site->demoPassword()).text.contains("class=\"ctbI\">"))
                return;
            ++signIns;
            SiteBrowser images(site->imageHostUrl());
            for (int k = 0; k < rounds; ++k) {
                pages += b.get("/dk?st.cmd=userMain").text.contains("На сайте:") ? 1 : 0;
                pages += b.get("/dk?st.cmd=userDlgs").text.contains("<card id=\"FriendMenu\"") ? 1 : 0;
                // Gives each request its own picture number, from 9000 (0 and 0) to 9000 + 31 * 5
                // + 4 = 9159.
                const auto photo = images.get(QString("/photo/%1.jpg").arg(9000 + i * rounds + k));
                pictures += photo.contentType == "image/jpeg" && !photo.bytes.isEmpty() ? 1 : 0;
                const auto sent =
                    b.post("/dk?st.cmd=friendMsgWrite", {{"fr_send", "submit"},
                                                         {"fr_button", "on"},
                                                         {"fr_msg", QString("%1/%2").arg(i).arg(k)},
                                                         {"st_friendId", demo::oleg}});
                posts += sent.text.contains("Сообщение отправлено.") ? 1 : 0;
            }
        });
    }
    // After the joins no worker can change the counters or post again.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(signIns, browsers);
    EXPECT_EQ(pages, browsers * rounds * 2);
    EXPECT_EQ(pictures, browsers * rounds);
    EXPECT_EQ(posts, browsers * rounds);

    const QJsonArray dialogs = site->state().value("dialogs").toArray();
    EXPECT_EQ(dialogs.size(), before + browsers * rounds);
    // The size alone would miss one post lost and another stored twice; looking for every text
    // from "0/0" to "31/4" finds that.
    QSet<QString> texts;
    for (const auto& m : dialogs)
        texts << m.toObject().value("text").toString();
    for (int i = 0; i < browsers; ++i)
        for (int k = 0; k < rounds; ++k)
            EXPECT_TRUE(texts.contains(QString("%1/%2").arg(i).arg(k)));
}
