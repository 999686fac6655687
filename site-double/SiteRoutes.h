#pragma once

#include "Http.h"
#include "Site.h"
#include "Wml.h"

// The mobile site's addresses: the front page, the login post, the pages behind a session
// (chosen by "st.cmd" on "/dk") and the pictures it serves itself.
namespace site {

class SiteRoutes {
public:
    SiteRoutes(Site& site, const Urls& urls) : m_site(site), m_urls(urls) {}

    Reply handle(const Incoming& in);

    // The first-cookie host: the site's front page on another host, which hands out the
    // visitor cookie.
    static Reply firstCookiePage(const Incoming& in, const Urls& urls);

private:
    Reply login(const Incoming& in);
    Reply signedIn(const Incoming& in, const std::string& cookie, const Session& session);

    Site& m_site;
    const Urls& m_urls;
};

} // namespace site
