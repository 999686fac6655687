#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small text helpers shared by the double's hosts: escaping, form decoding, ids and times.
namespace site {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Text made safe for an element's content or a double-quoted attribute.
std::string escape(std::string_view text);

// "%XX" sequences decoded; "+" becomes a blank when plusIsBlank (form bodies and queries).
std::string urlDecode(std::string_view text, bool plusIsBlank = true);

// name=value pairs of a query or a form body. Lenient as a real site's framework: an "&amp;"
// left in an address by a client counts as "&". At most 256 pairs are read.
Pairs parseForm(std::string_view text);

// The value of the first pair with this name.
std::optional<std::string> valueOf(const Pairs& pairs, std::string_view name);

// Cookie header "a=1; b=2" as pairs.
Pairs parseCookies(std::string_view header);

// True for 1 to 18 decimal digits: the site's ids.
bool isId(std::string_view text);

// Integer value of a short decimal text; absent for anything else.
std::optional<long long> toNumber(std::string_view text);

// A random text of n lower-case hexadecimal digits, or of n decimal digits.
std::string randomHex(int n);
std::string randomDigits(int n);

// The site's way of writing a moment of today: "сегодня 14:05".
std::string todayTime();

// True when text is well-formed UTF-8.
bool isUtf8(std::string_view text);

// A request target with repeated leading slashes folded: the home screen opens sections at
// "//dk?...", which the site serves as "/dk?...".
std::string normalizedTarget(std::string_view target);

// The path of a target (before "?", slashes folded) and its query (after "?", or empty).
std::string pathOf(std::string_view target);
std::string queryOf(std::string_view target);

} // namespace site
