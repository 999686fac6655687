// The reachability monitors: the forced networks of demos and tests, the site on this machine,
// and the change notification.
#include "platform/ui/Reachability.h"
#include "platform/base/Settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Reachability;
using Status = Reachability::Status;
using Network = Reachability::Network;

namespace {

// Forces the network or rewrites the site address, then reads two monitors' statuses and the list
// of monitors named by change notifications. The forced network and the site setting belong to the
// whole process, not to a monitor, so the fixture saves the address before a test and puts both
// back after it. Notifications are compared straight after setNetwork returns, so they have to
// arrive during that call.
class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        site = platform::Settings::siteUrl();
        // The listener is the connection's context object: when the fixture goes, the connection
        // goes with it, and the lambda cannot be called with a dead this.
        QObject::connect(&Reachability::notifications(),
                         &platform::ReachabilityNotifications::reachabilityChanged, &listener,
                         [this](Reachability* monitor) { told.push_back(monitor); });
    }
    void TearDown() override
    {
        Reachability::setNetwork(Network::Actual);
        platform::Settings::override(platform::Settings::Key::SiteUrl, site);
    }

    QString site;
    QObject listener;
    std::vector<Reachability*> told;
    // Both monitors are made before SetUp runs, so before a test changes the address or the
    // network; what they answer later must come from the state at the time of the call.
    std::unique_ptr<Reachability> internet = Reachability::reachabilityForInternetConnection();
    std::unique_ptr<Reachability> wifi = Reachability::reachabilityForLocalWiFi();
};

struct ForcedCase {
    Network network;
    Status internet;
    Status wifi;
};

class ForcedNetwork : public ReachabilityTest, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedNetwork, DecidesBothMonitors)
{
    // Even the site on this machine cannot be reached when the network is forced away.
    platform::Settings::override(platform::Settings::Key::SiteUrl, QStringLiteral("http://127.0.0.1:9"));
    Reachability::setNetwork(GetParam().network);
    EXPECT_EQ(Reachability::network(), GetParam().network);
    EXPECT_EQ(internet->currentReachabilityStatus(), GetParam().internet);
    EXPECT_EQ(wifi->currentReachabilityStatus(), GetParam().wifi);
    // This is checked for Network::None as well: starting succeeds even with nothing to reach.
    EXPECT_TRUE(internet->startNotifier()); // a forced network is followed, backend or not
}

INSTANTIATE_TEST_SUITE_P(
    Networks, ForcedNetwork,
    ::testing::Values(ForcedCase{Network::None, Status::NotReachable, Status::NotReachable},
                      ForcedCase{Network::WiFi, Status::ReachableViaWiFi, Status::ReachableViaWiFi},
                      ForcedCase{Network::Mobile, Status::ReachableViaWWAN, Status::NotReachable}));

TEST_F(ReachabilityTest, TheSiteOnThisMachineCanAlwaysBeReached)
{
    // The same monitor is asked after each change of address, so a status remembered from the
    // first one would not do. The three spellings are the IPv4 loopback, its name and the
    // bracketed IPv6 form.
    for (const char* address : {"http://127.0.0.1:40000", "http://localhost:8080", "http://[::1]:8080"}) {
        platform::Settings::override(platform::Settings::Key::SiteUrl, QString::fromLatin1(address));
        EXPECT_EQ(internet->currentReachabilityStatus(), Status::ReachableViaWiFi) << address;
    }
}

TEST_F(ReachabilityTest, StartedMonitorsTellTheirChangesOnce)
{
    platform::Settings::override(platform::Settings::Key::SiteUrl, QStringLiteral("http://127.0.0.1:9"));
    // Forced before the monitors start, so that both begin from a reachable status and the later
    // loss counts as a change for both.
    Reachability::setNetwork(Network::WiFi);
    internet->startNotifier();
    wifi->startNotifier();
    auto idle = Reachability::reachabilityForInternetConnection(); // never started

    Reachability::setNetwork(Network::None);
    // The comparison covers the order too: the monitor started first is told first.
    EXPECT_EQ(told, (std::vector<Reachability*>{internet.get(), wifi.get()}));

    told.clear();
    Reachability::setNetwork(Network::None);
    EXPECT_TRUE(told.empty());

    // Wi-Fi stays unreachable on the mobile network: only the internet monitor changed.
    Reachability::setNetwork(Network::Mobile);
    // The list was still empty here, so it holds this step alone: the internet monitor went from
    // NotReachable to ReachableViaWWAN.
    EXPECT_EQ(told, std::vector<Reachability*>{internet.get()});

    told.clear();
    internet->stopNotifier();
    Reachability::setNetwork(Network::WiFi);
    // Going from mobile to Wi-Fi changes the internet status as well, but that monitor was stopped
    // and stays out of the list.
    EXPECT_EQ(told, std::vector<Reachability*>{wifi.get()});
}

} // namespace
