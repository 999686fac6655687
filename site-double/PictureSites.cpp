/*
 * Serves two small picture sites from code alone, working out their pages from the request's path
 * and parameters. Each entry point first tries the picture drawer for its own image folder, then
 * checks the address and answers with an index, a picture page or a 404. Pages are put together in
 * UTF-8 and turned into Windows-1251 in one place, just before they become a reply. The number
 * limits accepted here match those of the drawer, so the image address on a page can be drawn.
 */
#include "PictureSites.h"

#include "Pictures.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <memory>
#include <vector>

namespace site {

// Converts in two steps through ICU, UTF-8 to UTF-16 and then to the code page. Any failure,
// malformed UTF-8 included, gives an empty string, which callers cannot tell from empty input.
std::string toWindows1251(const std::string& utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    // This first call has no buffer and only measures. An overflow status is the expected answer
    // for non-empty text, so it is let through and other failures end the conversion.
    u_strFromUTF8(nullptr, 0, &units, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    // The extra unit leaves room for the terminating zero. The status has to be reset, because ICU
    // functions do nothing when they are given a failed one.
    std::vector<UChar> text(size_t(units) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), int32_t(text.size()), nullptr, utf8.data(), int32_t(utf8.size()), &status);
    if (U_FAILURE(status))
        return {};

    const std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("windows-1251", &status),
                                                                       ucnv_close);
    if (U_FAILURE(status))
        return {};
    // The substitute must be set before the conversion that uses it.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    // The code page needs one byte per character, so this is more than enough: 10 units get 36
    // bytes. The string is cut to the real length afterwards.
    std::string out(size_t(units) * 2 + 16, '\0');
    const int32_t length =
        ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()), text.data(), units, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(size_t(length));
    return out;
}

namespace {

constexpr const char* htmlType = "text/html; charset=windows-1251";

// Leaves "<body>" open, so each caller has to close the page. The title goes in unescaped and must
// already be fit for HTML.
std::string head(const std::string& title)
{
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
           "<title>" +
           title + "</title></head><body>\n";
}

// The one place where page text changes its encoding; callers pass UTF-8 and must not convert it
// themselves.
Reply page(int status, const std::string& utf8)
{
    return Reply{status, htmlType, toWindows1251(utf8), {}};
}

Reply notFound()
{
    return page(404, head("Не найдено") +
                         "<p>Картинка не найдена.</p><p><a href=\"/\">На главную</a></p>\n</body></html>\n");
}

std::string categoryName(long long c)
{
    static const std::array<const char*, 15> names{
        "Животные", "Люди",      "Техника", "Спорт",    "Еда",     "Природа",      "Дети",  "Авто",
        "Работа",   "Праздники", "Надписи", "Фотожабы", "Рисунки", "Демотиваторы", "Разное"};
    // Category 2 is the first name and 16 the last, so 5 gives names[3], "Спорт". Numbers outside
    // that range share the name of 16.
    return c >= 2 && c <= 16 ? names[size_t(c - 2)] : "Разное";
}

// A missing parameter and a bad one both give nullopt. A caller that must tell them apart asks
// in.param() as well.
std::optional<long long> number(const Incoming& in, const char* name, long long most)
{
    const auto text = in.param(name);
    const auto value = text ? toNumber(*text) : std::nullopt;
    if (!value || *value < 0 || *value > most)
        return std::nullopt;
    return value;
}

} // namespace

Reply picturesA(const Incoming& in, const std::string& baseUrl)
{
    // The drawer knows the folders of both sites, so the prefix keeps this one to its own. A path
    // such as "/images/1.jpg" goes on to the 404 below.
    if (auto image = picture(in.path); image && in.path.starts_with("/pics/"))
        return *image;
    if (in.path != "/" && in.path != "/index.php")
        return notFound();

    // At most two digits for the category and five for the picture, the same lengths that the
    // drawer accepts under "/pics/".
    const auto category = number(in, "r", 99);
    const auto pic = number(in, "pic", 99999);
    // Separates the two cases that number() merges: no "r" leads to the index, while "r=abc" or
    // "r=100" is not found.
    if (in.param("r") && !category)
        return notFound();
    if (in.param("pic") && !pic)
        return notFound();

    if (!category) {
        std::string body = head("Смешные картинки") + "<h1>Смешные картинки</h1>\n<p>";
        for (int c = 2; c <= 14; ++c)
            body += "<a href=\"/index.php?r=" + std::to_string(c) + "\">" + categoryName(c) + "</a><br>";
        return page(200, body + "</p>\n</body></html>\n");
    }
    const std::string r = std::to_string(*category);
    const std::string name = categoryName(*category);
    // Tests for presence, not value, so pic=0, the first link of the list below, opens a picture
    // page.
    if (!pic) {
        std::string body = head(name) + "<h1>" + name + "</h1>\n<p>";
        for (int n = 0; n < 10; ++n)
            body += "<a href=\"/index.php?r=" + r + "&amp;pic=" + std::to_string(n) + "\">Картинка №" +
                    std::to_string(n) + "</a><br>";
        return page(200, body + "</p>\n</body></html>\n");
    }
    const std::string n = std::to_string(*pic);
    // The picture lies between two "Раздел:" labels on one line.
    std::string body = head("Картинки — " + name + ", №" + n);
    body += "<h1><a href=\"/\">Смешные картинки</a></h1>\n";
    body += "<p>Раздел: <a href=\"/index.php?r=" + r + "\">" + name + "</a>, картинка №" + n +
            "</p><p><img src=\"" + baseUrl + "/pics/" + r + "/" + n + ".jpg\" alt=\"Картинка №" + n +
            "\" width=\"480\" height=\"360\"></p><p>Раздел: <a href=\"/index.php?r=" + r + "\">" + name +
            "</a> | <a href=\"/index.php?r=" + r + "&amp;pic=" + std::to_string(*pic + 1) +
            "\">Следующая &gt;</a></p>\n";
    body += "<p>© Смешные картинки, «всё для настроения»</p>\n</body></html>\n";
    return page(200, body);
}

Reply picturesB(const Incoming& in, const std::string& baseUrl)
{
    if (auto image = picture(in.path); image && in.path.starts_with("/images/"))
        return *image;
    if (in.path == "/") {
        std::string body = head("Приколы") + "<h1>Приколы</h1>\n<p>";
        for (int n = 1; n <= 10; ++n)
            body += "<a href=\"/prikolnie/" + std::to_string(n) + ".html\">Прикол №" + std::to_string(n) +
                    "</a><br>";
        return page(200, body + "</p>\n</body></html>\n");
    }
    constexpr std::string_view prefix = "/prikolnie/";
    constexpr std::string_view suffix = ".html";
    // The length test makes sure that at least one character stands between prefix and suffix, so
    // the subtraction below cannot wrap. "/prikolnie/42.html" has 18 characters, and 18 - 11 - 5
    // leaves the two of "42".
    if (!in.path.starts_with(prefix) || !in.path.ends_with(suffix) ||
        in.path.size() <= prefix.size() + suffix.size())
        return notFound();
    const auto value = toNumber(
        std::string_view(in.path).substr(prefix.size(), in.path.size() - prefix.size() - suffix.size()));
    if (!value || *value < 0 || *value > 99999)
        return notFound();
    const std::string n = std::to_string(*value);
    std::string body = head("Прикол №" + n);
    body += "<div class=\"head\"><a href=\"/\">Приколы</a></div>\n<div class=\"post\"><h2>Прикол №" + n +
            "</h2>\n";
    body += "<img class=\"image\" src=\"" + baseUrl + "/images/" + n + ".jpg\" alt=\"Прикол №" + n +
            "\" title=\"Прикол №" + n + " — смешно!\" width=\"480\" height=\"360\"></div>\n";
    // The previous link stops at 1, so pictures 0 and 1 both point to 1.
    body += "<p><a href=\"/prikolnie/" + std::to_string(*value > 1 ? *value - 1 : 1) +
            ".html\">&lt; Предыдущий</a> | <a href=\"/prikolnie/" + std::to_string(*value + 1) +
            ".html\">Следующий &gt;</a></p>\n</body></html>\n";
    return page(200, body);
}

} // namespace site
