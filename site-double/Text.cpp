/*
 * Converts and checks text between raw requests and the pages: decoding forms, cookies and
 * addresses, escaping output, and making random values. Splitting is done before percent-decoding,
 * so an encoded separator stays part of its value. Decoding works on bytes and may yield malformed
 * UTF-8, which isUtf8 is there to detect.
 */
#include "Text.h"

#include <charconv>
#include <ctime>
#include <random>

namespace site {

std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands it adds are not escaped again. Single quotes and
    // the bytes of non-ASCII letters pass unchanged.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::mt19937_64& generator()
{
    // One generator per thread, seeded at its first use there, so the host threads can draw
    // without a lock.
    thread_local std::mt19937_64 g{std::random_device{}()};
    return g;
}

} // namespace

std::string urlDecode(std::string_view text, bool plusIsBlank)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, the letter A. A
        // cut-off "%4" or a bad "%zz" is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (c == '+' && plusIsBlank) ? ' ' : c;
    }
    return out;
}

Pairs parseForm(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Replaced before splitting, so "a=1&amp;b=2" gives two pairs. The step of 4, with the
        // loop's own, passes the five characters.
        if (text.substr(i, 5) == "&amp;") {
            plain += '&';
            i += 4;
        } else {
            plain += text[i];
        }
    }
    Pairs pairs;
    size_t start = 0;
    while (start <= plain.size() && pairs.size() < 256) {
        size_t end = plain.find('&', start);
        if (end == std::string::npos)
            end = plain.size();
        const std::string_view item(plain.data() + start, end - start);
        if (!item.empty()) {
            // Only the first "=" splits: "a=b=c" gives the name a and the value "b=c". Without
            // one, the whole item is a name with an empty value.
            const size_t eq = item.find('=');
            if (eq == std::string_view::npos)
                pairs.emplace_back(urlDecode(item), std::string());
            else
                pairs.emplace_back(urlDecode(item.substr(0, eq)), urlDecode(item.substr(eq + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

std::optional<std::string> valueOf(const Pairs& pairs, std::string_view name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return std::nullopt;
}

Pairs parseCookies(std::string_view header)
{
    Pairs pairs;
    size_t start = 0;
    while (start < header.size() && pairs.size() < 64) {
        size_t end = header.find(';', start);
        if (end == std::string_view::npos)
            end = header.size();
        std::string_view item = header.substr(start, end - start);
        // Removes the blank after each semicolon, which would otherwise become part of the next
        // name. Values are kept undecoded, and items without "=" are dropped.
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos)
            pairs.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
        start = end + 1;
    }
    return pairs;
}

bool isId(std::string_view text)
{
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<long long> toNumber(std::string_view text)
{
    long long value = 0;
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    // Eighteen characters cannot overflow a long long. A leading minus is accepted, unlike in
    // isId, but a plus or a blank is not; comparing end with the text's end rejects "12a".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string randomHex(int n)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::uniform_int_distribution<int> pick(0, 15);
    std::string out;
    for (int i = 0; i < n; ++i)
        out += digits[pick(generator())];
    return out;
}

std::string randomDigits(int n)
{
    std::uniform_int_distribution<int> pick(0, 9);
    std::string out;
    // The first digit is never 0, so the value keeps n digits when read as a number: a draw of 0
    // gives 1, 8 gives 9, and 9 wraps round to 1.
    for (int i = 0; i < n; ++i)
        out += char('0' + (i == 0 ? 1 + pick(generator()) % 9 : pick(generator())));
    return out;
}

std::string todayTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The _r form fills the caller's own struct, so threads do not overwrite each other's time.
    localtime_r(&now, &local);
    char buffer[8];
    std::strftime(buffer, sizeof buffer, "%H:%M", &local);
    return std::string("сегодня ") + buffer;
}

bool isUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        // The smallest code that needs this many bytes; anything below it is an overlong form.
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // Tested before the following bytes are read, so a sequence cut off at the end is refused
        // without reading past it.
        if (i + extra >= text.size())
            return false;
        // Keeps the lead byte's payload bits, 5, 4 or 3 of them. For D0 B6, 0xD0 leaves 0x10, and
        // adding six bits from 0xB6 gives 0x436.
        unsigned code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms such as C0 80, which decodes to 0, codes past the Unicode range,
        // and surrogates.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string normalizedTarget(std::string_view target)
{
    // Stops at a single slash, so "///" becomes "/"; doubled slashes further on are left as they
    // are.
    while (target.size() > 1 && target[0] == '/' && target[1] == '/')
        target.remove_prefix(1);
    return std::string(target);
}

std::string pathOf(std::string_view target)
{
    const std::string folded = normalizedTarget(target);
    // Without a "?" find gives npos and the whole text is kept; "//dk?st.cmd=main" gives "/dk".
    return folded.substr(0, folded.find('?'));
}

std::string queryOf(std::string_view target)
{
    const size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string() : std::string(target.substr(mark + 1));
}

} // namespace site
