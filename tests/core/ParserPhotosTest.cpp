/*
 * Checks how Parser finds pictures: the first photo and caption of an album page, the repair of
 * text around a "src=", and the picture address on two kinds of picture site. The album tests
 * depend on Globals, because the current status there chooses how the photo tag is matched and the
 * analysis also changes the next page link. Captions come back through a list passed in by the
 * caller, addresses through the return value. The other two suites use text in and text out,
 * without the fixture.
 */
#include "core/model/Parser.h"

#include "ParserTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int ownAlbum = Globals::Status::OwnAlbumChosen;
constexpr int friendAlbum = Globals::Status::FriendAlbumChosen;

class ParserPhotos : public testing::Test {
protected:
    // The status and the next page link live in Globals and would otherwise carry over from one
    // test to the next.
    void SetUp() override { parsertest::resetSharedState(); }

    const Parser& parser = Parser::sharedInstance();
    Globals& globals = Globals::sharedInstance();
};

struct AlbumCase {
    const char* what;
    int status;
    QString page;
    // Absent when no picture was matched, rather than an empty list.
    std::optional<QStringList> addresses;
    // The entries expected to be added. A picture without a caption adds an empty one, which keeps
    // captions in step with addresses; a page without a picture adds none.
    QStringList captions;
};

class ParserAlbum : public ParserPhotos, public testing::WithParamInterface<AlbumCase> {};

TEST_P(ParserAlbum, GivesTheFirstPictureAndItsCaption)
{
    // Has to be set before the call, as the same page can give a picture for one status and
    // nothing for the other.
    globals.setGlobalCurrentStatus(GetParam().status);
    // The list starts with an entry to show that the caption is appended and that what the caller
    // already had is kept.
    QStringList captions{"earlier"};
    EXPECT_EQ(parser.getImagesPathes(GetParam().page, captions), GetParam().addresses) << GetParam().what;
    EXPECT_EQ(captions, QStringList{"earlier"} + GetParam().captions) << GetParam().what;
}

const QString firstPhoto = QStringLiteral("https://i.network.example/photo/311.jpg");

QString section(const QString& inside)
{
    // An album section runs from the heading to the menuCd div and must lie on one line, so
    // `inside` should not contain a line break.
    return QStringLiteral("<b>Личные фотографии</b>") + inside + QStringLiteral("<div id=\"menuCd\"></div>");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ParserAlbum,
    testing::Values(
        AlbumCase{"own album",
                  ownAlbum,
                  parsertest::page("photos.wml"),
                  QStringList{firstPhoto},
                  {QStringLiteral("На даче\nлето")}},
        AlbumCase{"a friend's album",
                  friendAlbum,
                  parsertest::page("photos.wml"),
                  QStringList{firstPhoto},
                  {QStringLiteral("На даче\nлето")}},
        // A friend's album needs the photo tag followed by ">-<".
        AlbumCase{"a friend's album without the photo tag",
                  friendAlbum,
                  section(R"(<img src="a.jpg" /><br/>x</p><p>-</p>)"),
                  std::nullopt,
                  {}},
        AlbumCase{"own album, any picture tag",
                  ownAlbum,
                  section(R"(<img src="a.jpg" /><br/>x</p><p>-</p>)"),
                  QStringList{"a.jpg"},
                  {"x"}},
        AlbumCase{
            "no caption", ownAlbum, section(R"(<img src="a.jpg" />)"), QStringList{"a.jpg"}, {QString()}},
        AlbumCase{"an empty caption",
                  ownAlbum,
                  section(R"(<img src="a.jpg" /><br/></p><p>-</p>)"),
                  QStringList{"a.jpg"},
                  {QString()}},
        AlbumCase{"no picture", ownAlbum, section("<p>Фотографий нет.</p>"), std::nullopt, {}},
        AlbumCase{"no section", ownAlbum, parsertest::page("friends.wml"), std::nullopt, {}},
        AlbumCase{"a section over two lines is no section",
                  ownAlbum,
                  QStringLiteral("Личные фотографии<img src=\"a.jpg\"/>\n<div id=\"menuCd\">"),
                  std::nullopt,
                  {}}));

TEST_F(ParserPhotos, AlbumAnalysisEmptiesTheNextPageLinkOnceItHasASection)
{
    globals.setNextpicturepagelink(QStringLiteral("/next"));
    QStringList captions;
    // The friends page has no section, so the link survives the first call. The second page has a
    // section without a picture, and that is already enough to empty the link.
    parser.getImagesPathes(parsertest::page("friends.wml"), captions);
    EXPECT_EQ(globals.nextpicturepagelink(), "/next");
    parser.getImagesPathes(section("<p>Фотографий нет.</p>"), captions);
    EXPECT_EQ(globals.nextpicturepagelink(), QString());
}

struct MergeCase {
    const char* what;
    QString text;
    QString merged;
};

class ParserMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(ParserMerge, JoinsTheLinesAroundTheSourceWithTheTextFromItsThirdCharacter)
{
    EXPECT_EQ(Parser::sharedInstance().checkforlinebreaksandmergethem(GetParam().text), GetParam().merged)
        << GetParam().what;
}

// 154 characters, so the 100 counted from "src=" end inside this line and do not reach the next
// one.
const QString longLine = QStringLiteral("src=") + QString(150, 'a');

// The result is the start of the whole text, as long as the chosen lines less one character,
// followed by the text from the third character of those lines. For "l1\nab src="x"\nl3" the
// chosen lines have 13 characters, so 12 are taken from the start, up to the x, and then
// everything after "ab". In the last row the line has 154 + 2 = 156, so 155 are taken: 3 for
// "x\r\n" and 152 of the long line.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParserMerge,
    testing::Values(MergeCase{"no source", "a\nb", "a\nb"},
                    MergeCase{"one line", "abcsrc=xyz", "abcsrc=xycsrc=xyz"},
                    MergeCase{"Cyrillic counts one unit a letter", QStringLiteral("Фото src=1"),
                              QStringLiteral("Фото src=") + QStringLiteral("то src=1")},
                    // The lines that hold the 100 characters from "src=", terminator included.
                    MergeCase{"the line of the source and the lines within 100", "l1\nab src=\"x\"\nl3",
                              "l1\nab src=\"x" + QStringLiteral(" src=\"x\"\nl3")},
                    MergeCase{"a line beyond the 100 is left out", longLine + "\nlast",
                              longLine + longLine.mid(2) + "\nlast"},
                    MergeCase{"a carriage return and line feed end one line", "x\r\n" + longLine + "\r\nz",
                              "x\r\n" + longLine.left(152) + longLine.mid(2) + "\r\nz"}));

struct PictureCase {
    const char* what;
    QString page;
    std::optional<QString> address;
};

class ParserPictureSite : public testing::TestWithParam<PictureCase> {};

TEST_P(ParserPictureSite, FindsThePictureAddress)
{
    EXPECT_EQ(Parser::sharedInstance().getImgUrl(GetParam().page), GetParam().address) << GetParam().what;
}

// A block needs two "Раздел:" labels on one line. Once it is found there is no fallback, so the
// first such row gives nothing although a picture of the other kind follows. With a line break
// between the labels there is no block, and the picture with the "image" class is used: "/b.jpg",
// not "/a.jpg".
INSTANTIATE_TEST_SUITE_P(
    Pages, ParserPictureSite,
    testing::Values(
        PictureCase{"site A", parsertest::page("picture-a.html"), "/pics/4/117.jpg"},
        PictureCase{"site B", parsertest::page("picture-b.html"), "/images/822.jpg"},
        // The "Раздел:" block decides even without a picture in it.
        PictureCase{"a category block without a picture",
                    QStringLiteral("Раздел: a Раздел: <img class=\"image\" src=\"/b.jpg\" title=\"b\">"),
                    std::nullopt},
        PictureCase{"category labels on two lines",
                    QStringLiteral(
                        "Раздел: a\n<img src=\"/a.jpg\"> Раздел: <img class=\"image\" src=\"/b.jpg\" title"),
                    "/b.jpg"},
        PictureCase{"neither block", "<img src=\"/c.jpg\">", std::nullopt},
        PictureCase{"the empty page", QString(), std::nullopt}));

} // namespace
