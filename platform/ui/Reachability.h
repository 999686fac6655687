#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class Reachability;

// The one place every started monitor posts its changes to.
class ReachabilityNotifications : public QObject {
    Q_OBJECT
signals:
    void reachabilityChanged(platform::Reachability* monitor);
};

// Whether the network can be reached, on Qt's QNetworkInformation (a NetworkManager or GLib
// backend). Two kinds of monitor:
//   - the internet: reachable when the machine's network reaches the internet, through the
//     mobile network when its transport is cellular and through Wi-Fi otherwise (Ethernet counts
//     as Wi-Fi: it is the local network). The app's site on this machine (a loopback site
//     address: the test double) is always reachable, whatever the network does.
//   - the local Wi-Fi: reachable when a local network that is not cellular is up, whether or not
//     it leads to the internet.
// Without a backend, or while the backend does not know yet, the interfaces decide: a network
// interface other than the loopback one that is up, running and has an address.
//
// The LUMIKO_NETWORK environment variable forces a network for demos and tests: "none" (nothing
// reachable), "wifi" or "mobile". Main thread only.
class Reachability : public QObject {
    Q_OBJECT
public:
    enum class Status { NotReachable, ReachableViaWiFi, ReachableViaWWAN };
    enum class Kind { Internet, LocalWiFi };

    // What the system is made to believe about the network: the real one, or a forced one.
    enum class Network { Actual, None, WiFi, Mobile };

    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    static std::unique_ptr<Reachability> reachabilityForLocalWiFi();
    ~Reachability() override;

    Kind kind() const { return m_kind; }
    Status currentReachabilityStatus() const;

    // From now on a change of the monitor's status is told to everyone who listens to
    // notifications().reachabilityChanged. True when the changes can be followed: a backend
    // watches the network, or the network is forced.
    bool startNotifier();
    void stopNotifier();

    // The forced network: LUMIKO_NETWORK at first. Changing it tells the started monitors whose
    // status changes, as a real change of the network would.
    static Network network();
    static void setNetwork(Network network);

    // Where the monitors post their changes, one notification per monitor that changed.
    static ReachabilityNotifications& notifications();

private:
    explicit Reachability(Kind kind);
    void reevaluate();

    Kind m_kind;
    bool m_notifying = false;
    Status m_last = Status::NotReachable;
};

} // namespace platform
