// Ratings readings on threads of their own at once, as ratings screens opened one after the
// other run them, while the main thread fetches too: each reading gets every rating's photo.
#include "net/SiteClientTest.h"

#include "core/model/Parser.h"

#include <thread>

using nettest::site;
using nettest::SiteClientTest;

namespace {

constexpr int kReadings = 4;

TEST_F(SiteClientTest, RatingsReadOnSeveralThreadsAtOnceEachGetEveryPhoto)
{
    ASSERT_TRUE(signInAsDemo().contains("Анна Смирнова"));
    const QString page = client().getSyncData("/dk?st.cmd=userPhotoMarks");
    ASSERT_TRUE(site().clearRequests());

    std::vector<QList<Friends>> readings(kReadings);
    std::vector<std::thread> threads;
    for (int t = 0; t < kReadings; ++t)
        threads.emplace_back([&, t] { readings[t] = Parser::sharedInstance().extractMarks(page); });
    const QString main = client().getSyncData("/dk?st.cmd=userMain");
    for (auto& thread : threads)
        thread.join();

    EXPECT_TRUE(main.contains("Анна Смирнова"));
    const QString photos = site().imageHostUrl() + "/photo/";
    for (int t = 0; t < kReadings; ++t) {
        ASSERT_EQ(readings[t].size(), 4) << "reading " << t;
        QStringList addresses;
        for (const Friends& f : readings[t])
            addresses << f.imageFilePath().value_or(QString());
        EXPECT_EQ(addresses, QStringList({photos + "503.jpg", photos + "502.jpg", photos + "501.jpg",
                                          photos + "501.jpg"}))
            << "reading " << t;
    }
    EXPECT_EQ(siteGets().filter("st.cmd=userPhoto&").size(), kReadings * 4);
}

} // namespace
