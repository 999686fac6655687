// The image host's pictures and the two picture sites' Windows-1251 pages.
#include "SiteFixture.h"

#include <QImage>
#include <QUrl>

#include <unicode/ucnv.h>

namespace {

// Windows-1251 bytes as text, as the app decodes the picture sites' pages.
QString fromWindows1251(const QByteArray& bytes)
{
    // ICU functions return at once when handed a failure status, so it has to start as zero.
    UErrorCode status = U_ZERO_ERROR;
    // A Windows-1251 byte becomes one UTF-16 unit, so this is more than enough room, and the extra
    // unit keeps the buffer from being empty on empty input.
    std::u16string text(size_t(bytes.size()) * 2 + 1, u'\0');
    // ICU counts both buffers in bytes, hence the doubled size here and the halved length below.
    // For 3 input bytes the buffer has 7 units, 14 bytes; the result is 6 bytes, or 3 units.
    // Naming the byte order keeps a byte order mark out of the text.
    const int32_t length =
        ucnv_convert("UTF-16LE", "windows-1251", reinterpret_cast<char*>(text.data()),
                     int32_t(text.size() * 2), bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    return QString::fromUtf16(text.data(), length / 2);
}

// The picture address the funny-pictures viewer finds on a page.
std::optional<QString> pictureAddress(const QString& page)
{
    // The text between two "Раздел:" labels is tried first, and the image tag only when there is
    // no such pair. A pair with no src in it gives no address, without falling back to the tag.
    auto block = firstCapture(page, "Раздел:(.*?)Раздел:");
    if (!block)
        block = firstCapture(page, R"(<img class="image"(.*?) title)");
    return block ? firstCapture(*block, R"re(src="(.*?)")re") : std::nullopt;
}

QImage download(const QString& address)
{
    const QUrl url(address);
    // The authority includes the port, so the request reaches the same server. Only the path is
    // sent on, without any query.
    SiteBrowser host(url.scheme() + "://" + url.authority());
    return QImage::fromData(host.get(url.path()).bytes);
}

} // namespace

TEST_F(SiteTest, PictureSitePagesAreWindows1251AndLeadToAPicture)
{
    struct Case {
        const char* name;
        QString base;
        QString target;
    };
    const Case cases[] = {
        {"A, first category, first picture", site->picturesAUrl(), "/index.php?r=2&pic=0"},
        {"A, last category", site->picturesAUrl(), "/index.php?r=14&pic=526"},
        {"A, largest number", site->picturesAUrl(), "/index.php?r=3&pic=1123"},
        {"B, first picture", site->picturesBUrl(), "/prikolnie/1.html"},
        {"B, last picture", site->picturesBUrl(), "/prikolnie/1563.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a new browser without signing in, as these pages need no account.
        const auto page = SiteBrowser(c.base).get(c.target);
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.contentType, "text/html; charset=windows-1251");
        // Cyrillic letters are one byte each, so the bytes are no UTF-8 text.
        EXPECT_NE(QString::fromUtf8(page.bytes).toUtf8(), page.bytes);
        const QString text = fromWindows1251(page.bytes);
        EXPECT_TRUE(text.contains("charset=windows-1251"));
        const auto address = pictureAddress(text);
        // Without an address there is nothing to dereference below, so this ends the whole test,
        // later cases included.
        ASSERT_TRUE(address.has_value());
        EXPECT_TRUE(address->startsWith(c.base + "/"));
        EXPECT_EQ(download(*address).size(), QSize(480, 360));
    }
    // Site B's pages hold no "Раздел:" pair that would hide their picture tag.
    EXPECT_FALSE(fromWindows1251(SiteBrowser(site->picturesBUrl()).get("/prikolnie/7.html").bytes)
                     .contains("Раздел:"));
}

TEST_F(SiteTest, PictureSitesAnswerOddAddressesWithAPageNotFound)
{
    // A category that is no number, a negative picture, a picture far above the 1123 used as the
    // largest number above, and an unknown script.
    const QString odd[] = {"/index.php?r=abc&pic=1", "/index.php?r=3&pic=-1", "/index.php?r=3&pic=100000",
                           "/other.php"};
    for (const QString& target : odd)
        EXPECT_EQ(SiteBrowser(site->picturesAUrl()).get(target).status, 404) << target.toStdString();
    // The page name is tried with a letter, with nothing, and with a number far beyond the last
    // picture, 1563.
    for (const char* target : {"/prikolnie/x.html", "/prikolnie/.html", "/prikolnie/99999999.html"})
        EXPECT_EQ(SiteBrowser(site->picturesBUrl()).get(target).status, 404) << target;
}

TEST_F(SiteTest, TheImageHostDrawsRealPictures)
{
    struct Case {
        const char* path;
        const char* type;
        QSize size;
    };
    const Case cases[] = {
        {"/avatar/200001.jpg", "image/jpeg", {160, 160}},
        {"/photo/501.jpg", "image/jpeg", {640, 480}},
        {"/res/stub/il_he_128.png", "image/png", {128, 128}},
        {"/res/stub/il_she_128.png", "image/png", {128, 128}},
        {"/res/stars/4.png", "image/png", {100, 20}},
        {"/p/cat.jpg", "image/jpeg", {320, 240}},
        {"/p/1.png", "image/png", {320, 240}},
    };
    SiteBrowser images(site->imageHostUrl());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = images.get(c.path);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.contentType, c.type);
        EXPECT_EQ(QImage::fromData(answer.bytes).size(), c.size);
        // Asking twice shows that a picture depends on its address alone, so comparisons of bytes
        // between addresses mean something.
        EXPECT_EQ(images.get(c.path).bytes, answer.bytes) << "the same picture every time";
    }
    // One drawing served for every address would pass the size checks, so pairs of equal size must
    // also differ in content.
    EXPECT_NE(images.get("/res/stub/il_he_128.png").bytes, images.get("/res/stub/il_she_128.png").bytes);
    EXPECT_NE(images.get("/photo/501.jpg").bytes, images.get("/photo/502.jpg").bytes);
    // A picture in a message is addressed relative to the page, so the site serves it as well.
    EXPECT_FALSE(QImage::fromData(SiteBrowser(site->siteUrl()).get("/p/cat.jpg").bytes).isNull());
    // These come close to valid addresses, such as a known photo number with the wrong extension
    // or a path with "..", and must not be answered with a picture.
    for (const char* odd : {"/avatar/x.jpg", "/photo/501.gif", "/res/stars/9.png", "/p/../x.jpg", "/nothing"})
        EXPECT_EQ(images.get(odd).status, 404) << odd;
}
