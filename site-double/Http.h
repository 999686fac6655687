#pragma once

#include "Text.h"

#include <optional>
#include <string>
#include <string_view>

// A request as the double's hosts see it, and the answer they give, apart from the HTTP server.
namespace site {

struct Incoming {
    std::string host; // the answering host's role: "site", "firstCookie", "images", "picturesA", "picturesB"
    std::string method;
    std::string target; // as sent
    std::string path;   // before "?", leading slashes folded
    Pairs query;
    Pairs form; // fields of an application/x-www-form-urlencoded body
    Pairs headers;
    Pairs cookies;
    std::string body;

    // A form field, else a query field of that name.
    std::optional<std::string> param(std::string_view name) const;
    std::optional<std::string> cookie(std::string_view name) const;
};

struct Reply {
    int status = 200;
    std::string contentType;
    std::string body;
    Pairs headers; // sent as given, several Set-Cookie allowed
};

// A cookie that lasts a year, and one that asks the client to drop it.
std::string lastingCookie(const std::string& name, const std::string& value);
std::string expiredCookie(const std::string& name);

} // namespace site
