// The friend profile's second fetch: the questionnaire behind a friend's main page, fetched from
// the site and read into lines; nothing fetched without a link, nothing read from a failed fetch.
#include "net/SiteClientTest.h"

#include "core/model/Parser.h"

using nettest::site;
using nettest::SiteClientTest;

namespace {

class ProfileFetch : public SiteClientTest {
protected:
    const Parser& parser = Parser::sharedInstance();
};

TEST_F(ProfileFetch, ReadsTheQuestionnaireBehindTheFriendsMainPage)
{
    bootstrap();
    signInAsDemo();
    const QString page = client().getSyncData("/dk?st.cmd=friendMain&amp;st.friendId=200001");
    // Forgets the requests of the sign-in and of the main page, so that siteGets() below lists
    // what parseFriendProfile() itself asked for. Left out, the exact comparison with one address
    // would fail.
    ASSERT_TRUE(site().clearRequests());

    EXPECT_EQ(parser.parseFriendProfile(page),
              QStringList({"Имя: Олег Петров", "Пол: мужской", "День рождения: 3 марта", "Город: Москва",
                           "Возраст: 29 лет", "Семейное положение: не женат", "Интересы: рыбалка, футбол"}));
    EXPECT_EQ(siteGets(), QStringList{"/dk?st.cmd=friendProfile&st.friendId=200001"});
}

TEST_F(ProfileFetch, APageWithoutTheLinkFetchesNothing)
{
    bootstrap();
    signInAsDemo();
    ASSERT_TRUE(site().clearRequests());
    // The word for the questionnaire stands in the page, but as plain text with no address to
    // follow. The next line tries a null page, which must likewise give an empty list and no
    // request.
    EXPECT_EQ(parser.parseFriendProfile("<p>Форум | Анкета</p>"), QStringList());
    EXPECT_EQ(parser.parseFriendProfile(QString()), QStringList());
    EXPECT_TRUE(siteGets().isEmpty()) << siteGets().join(' ').toStdString();
}

TEST_F(ProfileFetch, AFailedQuestionnaireFetchGivesAnEmptyProfile)
{
    bootstrap();
    signInAsDemo();
    const QString page = client().getSyncData("/dk?st.cmd=friendMain&amp;st.friendId=200001");
    testsupport::SiteFault drop;
    drop.kind = "drop";
    drop.path = "/dk?st.cmd=friendProfile";
    // Set after the main page has arrived, so the fault can hit the second fetch alone: the link
    // is there to be followed, and the empty list comes from the lost answer.
    ASSERT_TRUE(site().injectFault(drop));
    EXPECT_EQ(parser.parseFriendProfile(page), QStringList());
}

} // namespace
