#pragma once

#include "SiteBrowser.h"

#include "support/SiteDouble.h"

#include <gtest/gtest.h>

#include <memory>

// One double for a whole suite, put back to the demo data before every test.
class SiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site = std::make_unique<testsupport::SiteDouble>(); }
    static void TearDownTestSuite() { site.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(site->isReady()) << site->startupError().toStdString();
        ASSERT_TRUE(site->reset());
        site->applySettings();
    }

    static SiteBrowser browser() { return SiteBrowser(site->siteUrl()); }

    // A browser signed in as the demo user.
    static SiteBrowser demoUser()
    {
        SiteBrowser b = browser();
        b.signIn(site->demoLogin(), site->demoPassword());
        return b;
    }

    static inline std::unique_ptr<testsupport::SiteDouble> site;
};

// The demo data's people that the tests name.
namespace demo {
inline const QString anna = "100001"; // the demo account
inline const QString oleg = "200001"; // a friend with an account of his own: oleg.petrov / oleg-2009
inline const QString maria = "200002";
inline const QString ekaterina = "200004"; // on line, the site's default picture
inline const QString stranger = "300001";  // not a friend; a guest and a rater
} // namespace demo
