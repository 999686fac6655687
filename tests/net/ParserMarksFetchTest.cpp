// The ratings' photo pages: one fetch per rating, in page order, on the caller's thread, each
// giving its rating the photo's address; nothing fetched for an item without a link, no photo
// from a failed fetch.
#include "net/SiteClientTest.h"

#include "core/model/Parser.h"

#include <thread>

using nettest::site;
using nettest::SiteClientTest;

namespace {

class MarksFetch : public SiteClientTest {
protected:
    // The ratings page of the signed-in demo user, with the record of requests cleared after it.
    QString ratingsPage()
    {
        bootstrap();
        signInAsDemo();
        const QString page = client().getSyncData("/dk?st.cmd=userPhotoMarks");
        EXPECT_TRUE(site().clearRequests());
        return page;
    }

    const Parser& parser = Parser::sharedInstance();
};

TEST_F(MarksFetch, FetchesEachRatedPhotosPageInPageOrderOnTheCallersThread)
{
    const QString page = ratingsPage();
    QList<Friends> marks;
    std::thread([&] { marks = parser.extractMarks(page); }).join();

    EXPECT_EQ(siteGets(),
              QStringList({"/dk?st.cmd=userPhoto&st.photoId=503", "/dk?st.cmd=userPhoto&st.photoId=502",
                           "/dk?st.cmd=userPhoto&st.photoId=501", "/dk?st.cmd=userPhoto&st.photoId=501"}));
    const QString images = site().imageHostUrl();
    QStringList photos, stars, nicks;
    for (const Friends& f : marks) {
        photos << f.imageFilePath().value_or("<absent>");
        stars << f.rating().value_or("<absent>");
        nicks << f.friendsNick().value_or("<absent>");
    }
    EXPECT_EQ(photos, QStringList({images + "/photo/503.jpg", images + "/photo/502.jpg",
                                   images + "/photo/501.jpg", images + "/photo/501.jpg"}));
    // The double's ratings are 1 to 5 stars; the demo data gives 3, 5, 4 and 5, newest first.
    EXPECT_EQ(stars, QStringList({"3", "5", "4", "5"}));
    EXPECT_EQ(nicks,
              QStringList({"Светлана Егорова", "Алексей Морозов", "Виктор Степанов", "Мария Иванова"}));
    EXPECT_EQ(navigator->fetchFailures(), 0) << "a fetch off the main thread tells nobody";
}

TEST_F(MarksFetch, AnItemWithoutAPhotoLinkFetchesNothing)
{
    ratingsPage();
    const QList<Friends> marks = parser.extractMarks(
        R"(<p align="center"><img alt="4"/><anchor>Ann<go><postfield value="7" name="st.friendId"/></go></anchor><br/><br/></p><p>-</p>)");
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.front().imageFilePath(), std::nullopt);
    EXPECT_TRUE(siteGets().isEmpty()) << siteGets().join(' ').toStdString();
}

TEST_F(MarksFetch, APhotoPageThatDoesNotComeLeavesItsRatingWithoutAPhoto)
{
    const QString page = ratingsPage();
    testsupport::SiteFault drop;
    drop.kind = "drop";
    drop.path = "/dk?st.cmd=userPhoto&st.photoId=502";
    ASSERT_TRUE(site().injectFault(drop));
    QList<Friends> marks;
    std::thread([&] { marks = parser.extractMarks(page); }).join();
    ASSERT_EQ(marks.size(), 4);
    EXPECT_EQ(marks[1].friendsNick(), "Алексей Морозов");
    EXPECT_EQ(marks[1].imageFilePath(), std::nullopt);
    EXPECT_EQ(marks[2].imageFilePath(), site().imageHostUrl() + "/photo/501.jpg")
        << "the next ones still come";
}

} // namespace
