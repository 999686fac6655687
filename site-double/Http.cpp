/*
 * Looks up fields of a parsed request and builds the texts of Set-Cookie headers.
 */
#include "Http.h"

#include <ctime>

namespace site {

std::optional<std::string> Incoming::param(std::string_view name) const
{
    if (auto value = valueOf(form, name))
        return value;
    return valueOf(query, name);
}

std::optional<std::string> Incoming::cookie(std::string_view name) const
{
    return valueOf(cookies, name);
}

std::string lastingCookie(const std::string& name, const std::string& value)
{
    const std::time_t later = std::time(nullptr) + 365 * 24 * 3600;
    std::tm gmt{};
    // gmtime_r writes to the local gmt, whereas gmtime shares one buffer between threads.
    gmtime_r(&later, &gmt);
    char expires[64];
    std::strftime(expires, sizeof expires, "%a, %d %b %Y %H:%M:%S GMT", &gmt);
    return name + "=" + value + "; Path=/; Expires=" + expires;
}

std::string expiredCookie(const std::string& name)
{
    // Carries both Max-Age and a past Expires, for clients that heed only one.
    return name + "=; Path=/; Max-Age=0; Expires=Thu, 01 Jan 1970 00:00:00 GMT";
}

} // namespace site
