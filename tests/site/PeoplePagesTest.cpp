// The main page, the friends list, a person's pages, guests, ratings, albums and the sections,
// read the way the app reads them.
#include "Readings.h"
#include "SiteFixture.h"

#include <QImage>

namespace {

// Fetches pages from the running test site and checks that the app's reading steps draw the right
// people, links and pictures out of them. A test takes a browser from the fixture, requests a page
// and hands its text to the shared readers or to a lazy pattern, then compares the result with
// values known from the demo data. Where the app would follow a link, the address found on one
// page goes through fetchPath and is requested by the same browser, so a broken link fails as
// surely as a broken page. People are mostly compared as ordered id lists, which catches missing,
// doubled and misplaced entries at once.
QStringList ids(const QList<FriendItem>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.id;
    return out;
}

} // namespace

TEST_F(SiteTest, TheMainPageListsTheFriendsOnLineAsFriendItems)
{
    SiteBrowser user = demoUser();
    const QString page = user.get("/dk?st.cmd=userMain").text;
    // A failed capture is an empty optional, which equals no string, so a missing heading fails
    // here without a separate check.
    EXPECT_EQ(firstCapture(page, R"(class="ctbI">(.*?)<div>)"), "Анна Смирнова");
    EXPECT_FALSE(page.contains("Вам сообщение от"));
    EXPECT_FALSE(page.contains("Никого нет."));

    const auto items = friendItems(page);
    EXPECT_EQ(ids(items), (QStringList{"200001", "200002", "200004", "200007", "200010"}));
    // The comparison above lets the test go on after a mismatch, so the size has to be asserted
    // before items are read by index.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].name, "Олег Петров");
    EXPECT_EQ(items[2].name, "Екатерина Волкова");
    // Екатерина has the site's default picture of a woman; Олег a photo of his own.
    EXPECT_TRUE(items[2].picture.value_or("").contains("il_she"));
    EXPECT_TRUE(items[0].picture.value_or("").startsWith(site->imageHostUrl() + "/"));
    EXPECT_FALSE(items[0].picture.value_or("").contains("il_he"));

    // These names come from the anchors under "На сайте:", a different part of the page from the
    // items above, and must give the same five people in the same order.
    EXPECT_EQ(onlineNames(page), (QStringList{"Олег Петров", "Мария Иванова", "Екатерина Волкова",
                                              "Алексей Морозов", "Татьяна Козлова"}));
}

TEST_F(SiteTest, TheFriendsListPagesOnThroughItsFirstPage)
{
    SiteBrowser user = demoUser();
    const QString first = user.get("/dk?st.cmd=userFriends").text;
    const QStringList links = pagingLinks(first);
    // The first page must offer both later pages itself, since the loop below follows only the
    // links found here.
    ASSERT_EQ(links.size(), 2);
    EXPECT_TRUE(links[0].contains("st_page=2"));
    EXPECT_TRUE(links[1].contains("st_page=3"));

    QList<FriendItem> all = friendItems(first);
    EXPECT_EQ(all.size(), 5);
    // The addresses are taken from markup, where "&" is written "&amp;", so fetchPath has to
    // restore them before the request.
    for (const QString& link : links)
        all += friendItems(user.get(fetchPath(link)).text);
    QStringList expected;
    // Twelve friends are expected: five from the first page and seven from the two linked ones.
    // Comparing the joined list in order shows that no page repeats or skips a person at its edge.
    for (int id = 200001; id <= 200012; ++id)
        expected << QString::number(id);
    EXPECT_EQ(ids(all), expected);
    for (const auto& item : all)
        EXPECT_FALSE(item.name.isEmpty()) << item.id.toStdString();
}

TEST_F(SiteTest, AFriendsPageReadsItsQuestionnaireThroughTheLinkBetweenForumAndProfile)
{
    SiteBrowser user = demoUser();
    const QString page = user.get(fetchPath("/dk?st.cmd=friendMain&amp;st.friendId=200001")).text;
    // A link's address stands before its label, so the text between the two labels holds the
    // address belonging to "Анкета".
    const auto between = firstCapture(page, "Форум(.*?)Анкета");
    ASSERT_TRUE(between.has_value());
    const auto link = firstCapture(*between, R"re(href="(.*?)")re");
    ASSERT_TRUE(link.has_value());

    const QString questionnaire = user.get(fetchPath(*link)).text;
    QStringList lines;
    for (const QString& block : allCaptures(questionnaire, R"(<div class="uic">(.*?)<\/div><\/div>)")) {
        const QString label = firstCapture(block, R"((.*?)<br \/><div class="v">)").value_or("");
        // Adding 3 steps over the three characters of the marker, leaving the value alone. Label
        // and value are joined with nothing between them, so the space in "Город: Москва" has to
        // come from the page. A block without the marker has no label either and is kept whole.
        const qsizetype v = block.indexOf(R"(v">)");
        lines << label + (v >= 0 ? from(block, v + 3) : block);
    }
    EXPECT_EQ(lines,
              (QStringList{"Имя: Олег Петров", "Пол: мужской", "День рождения: 3 марта", "Город: Москва",
                           "Возраст: 29 лет", "Семейное положение: не женат", "Интересы: рыбалка, футбол"}));
}

TEST_F(SiteTest, TheGuestsDeckListsTheGuestsBeforeItsFriendMenu)
{
    SiteBrowser user = demoUser();
    const QString page = user.get("/dk?st.cmd=userGuests").text;
    const auto deck = firstCapture(page, "<wml>(.*?)</wml>");
    ASSERT_TRUE(deck.has_value());
    // This must hold before the cut below: with no menu card indexOf gives -1, left(-1) returns
    // the whole deck, and the menu's anchors would be searched for guests too.
    ASSERT_TRUE(menuCard(*deck).has_value());
    const QString guestsPart = deck->left(deck->indexOf(R"(<card id="FriendMenu")"));

    QList<NamedPerson> guests;
    // Anchors without "friendId" lead elsewhere and are not guests.
    for (const QString& anchor : allMatches(guestsPart, "<anchor>(.*?)</anchor>"))
        if (anchor.contains("friendId"))
            guests << namedPerson(anchor);
    ASSERT_EQ(guests.size(), 4);
    EXPECT_EQ(guests[0].id, "200006");
    EXPECT_EQ(guests[0].name, "Ольга Новикова");
    EXPECT_EQ(guests[0].nick, "Ольга Новикова");
    EXPECT_EQ(guests[3].id, demo::stranger);
    EXPECT_EQ(guests[3].name, "Виктор Степанов");
}

TEST_F(SiteTest, AVisitToAFriendsPageMakesTheVisitorAGuest)
{
    // Two browsers act for two people: Oleg makes the visit, and Anna's guest page is then read
    // for its trace.
    SiteBrowser oleg = browser();
    oleg.signIn("oleg.petrov", "oleg-2009");
    oleg.get("/dk?st.cmd=friendMain&st.friendId=" + demo::anna);
    oleg.get("/dk?st.cmd=friendMain&st.friendId=" + QString("200001")); // his own page: no guest

    SiteBrowser anna = demoUser();
    const QString deck =
        firstCapture(anna.get("/dk?st.cmd=userGuests").text, "<wml>(.*?)</wml>").value_or("");
    // The newest guest comes first, so one anchor is enough. On an empty list value(0) gives an
    // empty string, and the checks below fail instead of reading out of range.
    const auto first = allMatches(deck, "<anchor>(.*?)</anchor>").value(0);
    EXPECT_EQ(namedPerson(first).id, demo::oleg);
    EXPECT_EQ(namedPerson(first).name, "Олег Петров");
    // The menu card is for the latest guest.
    EXPECT_TRUE(menuCard(deck).value_or(MenuCard{}).links.value(0).contains("st_friendId=" + demo::oleg));
}

TEST_F(SiteTest, RatingsLeadToPhotoPagesWhoseFirstPictureIsThePhoto)
{
    SiteBrowser user = demoUser();
    const QString page = user.get("/dk?st.cmd=userPhotoMarks").text;
    ASSERT_TRUE(menuCard(page).has_value());
    // The block ends at the first "-" standing between two tags, which keeps images further down
    // the page out of the loop below.
    const auto block = firstCapture(page, R"(<p align="center">(.*?)>-<)");
    ASSERT_TRUE(block.has_value());

    struct Rated {
        QString stars;
        QString id;
        QString nick;
        QString picture;
    };
    QList<Rated> ratings;
    // An item runs from its star image to the next double line break. Images with no "friendId"
    // before that break are not ratings.
    for (const QString& item : allMatches(*block, "<img(.*?)<br/><br/>")) {
        if (!item.contains("friendId"))
            continue;
        // The item's first link has to be the photo's, because that is the one followed here.
        const QString photoPage =
            user.get(fetchPath(firstCapture(item, R"re(href="(.*?)")re").value_or(""))).text;
        const NamedPerson rater = namedPerson(item);
        // The stars are the digits in the image's alt text, and the picture is the first src on
        // the photo page. Any other image placed before the photo there would be taken for it.
        ratings.append({firstCapture(item, R"re(<img alt="(\d+)")re").value_or(""), rater.id, rater.nick,
                        firstCapture(photoPage, R"re(src="(.*?)")re").value_or("")});
    }
    ASSERT_EQ(ratings.size(), 4);
    EXPECT_EQ(ratings[0].stars, "3");
    EXPECT_EQ(ratings[0].nick, "Светлана Егорова");
    EXPECT_EQ(ratings[0].picture, site->imageHostUrl() + "/photo/503.jpg");
    EXPECT_EQ(ratings[3].stars, "5");
    EXPECT_EQ(ratings[3].id, demo::maria);
    EXPECT_EQ(ratings[3].picture, site->imageHostUrl() + "/photo/501.jpg");

    // The picture lives on another host, so it needs a browser of its own, and only the path of
    // its full address is requested.
    SiteBrowser images(site->imageHostUrl());
    const auto photo = images.get(QUrl(ratings[0].picture).path());
    EXPECT_EQ(photo.contentType, "image/jpeg");
    // Bytes that cannot be decoded give a null image of size 0 by 0, so the size check also proves
    // that this is a real picture.
    EXPECT_EQ(QImage::fromData(photo.bytes).size(), QSize(640, 480));
}

TEST_F(SiteTest, AlbumsHoldTheFirstPhotoAndItsCaptionInTheirSection)
{
    SiteBrowser user = demoUser();
    const QString own = user.get("/dk?st.cmd=userMenuPhoto").text;
    // Stopping at the menu's div keeps the captures below from picking up an image or caption
    // outside the section.
    const auto section = firstCapture(own, R"(Личные фотографии(.*?)<div id="menuCd">)");
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(firstCapture(*section, R"re(src="(.*?)")re"), site->imageHostUrl() + "/photo/501.jpg");
    // The match starts at the first line break and runs to the end of the paragraph, so a caption
    // with a break of its own stays whole.
    EXPECT_EQ(firstCapture(*section, "<br/>(.*?)</p>"), "У моря<br/>Лето 2009");

    // A friend's album is read from the first photo tag on.
    const QString friends = user.get(fetchPath("/dk?st.cmd=friendPhotos&amp;st.friendId=200001")).text;
    const auto friendSection = firstCapture(friends, R"(Личные фотографии(.*?)<div id="menuCd">)");
    ASSERT_TRUE(friendSection.has_value());
    // The pattern needs white space right after the alt text and a "-" between two tags further
    // on, so attribute order and the separator are both part of the page format.
    const auto photo = firstCapture(*friendSection, R"(<img alt="Фото"\s(.*?)>-<)");
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(firstCapture(*photo, R"re(src="(.*?)")re"), site->imageHostUrl() + "/photo/511.jpg");
    EXPECT_EQ(firstCapture(*photo, "<br/>(.*?)</p>"), "На рыбалке");

    // Someone without photos still has the section, with no picture in it.
    const QString none = user.get("/dk?st.cmd=friendPhotos&st.friendId=200003").text;
    const auto empty = firstCapture(none, R"(Личные фотографии(.*?)<div id="menuCd">)");
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->contains("src="));
}

TEST_F(SiteTest, TheSectionsOpenAtTheHomeScreensDoubleSlashAddresses)
{
    struct Case {
        const char* path;
        const char* shows;
    };
    // The second column is text that the page must show, so a wrong page answered with status 200
    // still fails.
    const Case cases[] = {
        {"//dk?st.cmd=userDlgs", "Написать сообщение"},
        {"//dk?st.cmd=userGuests", "Мои гости"},
        {"//dk?st.cmd=userPhotoMarks", "Оценки моих фотографий"},
        {"//dk?st.cmd=userFriendsBirthday", "Мария Иванова</a> — 21 июня"},
        {"//dk?st.cmd=userFriends", "Мои друзья"},
        {"//dk?st.cmd=userMenuPhoto", "Личные фотографии"},
        {"//dk?st.cmd=userAltGroups", "Любители кошек"},
        {"//dk?st.cmd=userFriendsOnline", "Татьяна Козлова"},
        {"//dk?st.cmd=usersSearch", "Поиск людей"},
        {"//dk?st.cmd=usersSearch&st.query=%D0%BE%D0%BB%D0%B5%D0%B3", "Олег Петров"},
        {"/dk?st.cmd=userMain", "Моя страница"},
    };
    SiteBrowser user = demoUser();
    for (const Case& c : cases) {
        // The checks in this loop do not stop it, so the trace tells which address a failure
        // belongs to.
        SCOPED_TRACE(c.path);
        const auto page = user.get(c.path);
        EXPECT_EQ(page.status, 200);
        // Only the start is compared, which leaves room for a charset after the type.
        EXPECT_TRUE(page.contentType.startsWith("text/vnd.wap.wml"));
        EXPECT_TRUE(page.text.contains(QString::fromUtf8(c.shows)));
    }
    const auto online = user.get("//dk?st.cmd=userFriendsOnline").text;
    EXPECT_EQ(friendItems(online).size(), 5);
}

TEST_F(SiteTest, UnknownPagesAndPeopleAreNotFound)
{
    SiteBrowser user = demoUser();
    // Four ways to miss: an unknown section, a well-formed id that belongs to nobody, an id that
    // is not a number, and a path outside the site's page address.
    EXPECT_EQ(user.get("/dk?st.cmd=noSuchSection").status, 404);
    EXPECT_EQ(user.get("/dk?st.cmd=friendMain&st.friendId=999999").status, 404);
    EXPECT_EQ(user.get("/dk?st.cmd=userPhoto&st.photoId=abc").status, 404);
    EXPECT_EQ(user.get("/elsewhere").status, 404);
}
