#pragma once

#include "Data.h"
#include "Site.h"

#include <optional>
#include <string>
#include <string_view>

// The building blocks of the site's mobile pages: WML decks that carry some XHTML elements, as
// the site's templates write them. Attribute order and the exact spelling of these fragments are
// what readers of the pages rely on; change them with care.
namespace site {

struct Urls {
    std::string site;        // no trailing "/"
    std::string firstCookie; // ends with "/"
    std::string images;      // no trailing "/"
    std::string picturesA;
    std::string picturesB;
};

struct PageContext {
    const SiteData& data;
    const Person& me;
    const Session& session;
    const Urls& urls;
};

inline constexpr const char* wmlType = "text/vnd.wap.wml; charset=UTF-8";

// The XML prolog and the deck around its cards.
std::string deck(std::string_view cards);

// One card; its body is given whole.
std::string card(std::string_view id, std::string_view title, std::string_view body);

// The person's picture address on the image host, absent for "none".
std::optional<std::string> pictureUrl(const Urls& urls, const Person& person);

// One friend item of a people list, on one line, ending with "</li>".
std::string friendItem(const PageContext& c, const Person& person, bool markOnline);

// A person's name as an anchor that posts the person's id and name to the person's page (the
// form of the guests and ratings pages).
std::string personPostAnchor(const Person& person);

// The friend menu card of a person: six anchors (write a message, correspondence, forum,
// photos, friends, profile), then "<br/>-<br/>". One line.
std::string friendMenuCard(const PageContext& c, const Person& person, std::string_view backCard);

// Where a message to the person is written and posted.
std::string writeLink(const PageContext& c, const std::string& personId);

// A message's text as page text: escaped, line breaks as "<br/>", the picture as the site's
// picture tag with its path relative to the image host.
std::string messageHtml(const std::string& text, const std::string& picture);

// The links to the site's sections, at the foot of most pages.
std::string sectionLinks();

// Escaped text with each line break as "<br/>".
std::string multiline(const std::string& text);

} // namespace site
