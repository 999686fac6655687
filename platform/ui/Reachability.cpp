/*
 * Answers whether the internet or a local network can be reached, and posts a notice when a
 * started monitor's answer changes. A forced network is looked at first; with none, the answer
 * comes from Qt's network information backend, or from the machine's interfaces where the backend
 * cannot tell. startNotifier() enters a monitor in a shared list and connects it to the backend,
 * so backend signals and setNetwork() both end in reevaluate(), which compares with the last
 * status before it posts.
 */
#include "platform/ui/Reachability.h"

#include "platform/base/Log.h"
#include "platform/base/Settings.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QUrl>

namespace platform {
namespace {

using Status = Reachability::Status;
using Network = Reachability::Network;

// Null when no backend can watch the network here (no NetworkManager and no GLib monitor).
QNetworkInformation* backend()
{
    // The lambda runs on the first call only. Its result is kept for the life of the process, null
    // included, so a failed load is neither tried nor logged again.
    static QNetworkInformation* info = [] {
        if (!QNetworkInformation::loadDefaultBackend() &&
            !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            Log::line(QStringLiteral("Reachability: no network information backend; the interfaces decide"));
            return static_cast<QNetworkInformation*>(nullptr);
        }
        QNetworkInformation* loaded = QNetworkInformation::instance();
        Log::line(QStringLiteral("Reachability: backend %1").arg(loaded->backendName()));
        return loaded;
    }();
    return info;
}

bool knows(const QNetworkInformation* info)
{
    // A backend that reports Unknown is treated like no backend at all, which sends both status
    // functions on to the interfaces.
    return info && info->reachability() != QNetworkInformation::Reachability::Unknown;
}

// The medium the backend names, when it names one.
std::optional<Status> backendMedium(const QNetworkInformation* info)
{
    if (!info || !info->supports(QNetworkInformation::Feature::TransportMedium))
        return std::nullopt;
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Unknown:
        return std::nullopt;
    case QNetworkInformation::TransportMedium::Cellular:
        return Status::ReachableViaWWAN;
    // Ethernet and every other named medium that is not cellular count as the local network.
    default:
        return Status::ReachableViaWiFi;
    }
}

bool isMobileInterface(const QNetworkInterface& i)
{
    return i.type() == QNetworkInterface::Ppp || i.type() == QNetworkInterface::Phonet;
}

// How the interfaces that are up, running and have an address reach out: through a local
// network when one of them is not cellular, else through the mobile network; absent with none.
std::optional<Status> interfaceMedium()
{
    std::optional<Status> found;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) || i.addressEntries().isEmpty())
            continue;
        if (!isMobileInterface(i))
            return Status::ReachableViaWiFi;
        // A mobile interface is only remembered, because a later one in the list may be a local
        // network, and that wins.
        found = Status::ReachableViaWWAN;
    }
    return found;
}

bool siteIsOnThisMachine()
{
    const QString host = QUrl(Settings::siteUrl()).host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

Status internetStatus()
{
    if (siteIsOnThisMachine())
        return Status::ReachableViaWiFi;
    QNetworkInformation* info = backend();
    if (knows(info)) {
        // The internet needs the full Online state; a network that reaches only the local machines
        // or the site counts as not reachable here.
        if (info->reachability() != QNetworkInformation::Reachability::Online)
            return Status::NotReachable;
        // The backend has already said Online, so an unnamed medium and no usable interface still
        // end in Wi-Fi and not in NotReachable.
        return backendMedium(info).value_or(interfaceMedium().value_or(Status::ReachableViaWiFi));
    }
    return interfaceMedium().value_or(Status::NotReachable);
}

Status localWiFiStatus()
{
    QNetworkInformation* info = backend();
    if (knows(info)) {
        // Only Disconnected rules the local network out at once. Weaker states than Online pass,
        // since this kind of monitor does not ask for the internet.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return Status::NotReachable;
        if (const auto medium = backendMedium(info))
            return *medium == Status::ReachableViaWiFi ? Status::ReachableViaWiFi : Status::NotReachable;
    }
    // An empty optional compares unequal to any status, so having no usable interface gives
    // NotReachable, just as having only mobile ones does.
    return interfaceMedium() == Status::ReachableViaWiFi ? Status::ReachableViaWiFi : Status::NotReachable;
}

Network networkFromEnvironment()
{
    // Blanks around the value and its case do not matter: " WiFi " is read as "wifi".
    const QString wanted = qEnvironmentVariable("LUMIKO_NETWORK").trimmed().toLower();
    if (wanted.isEmpty())
        return Network::Actual;
    if (wanted == QLatin1String("none"))
        return Network::None;
    if (wanted == QLatin1String("wifi"))
        return Network::WiFi;
    if (wanted == QLatin1String("mobile"))
        return Network::Mobile;
    Log::line(
        QStringLiteral("Reachability: LUMIKO_NETWORK=%1 is not none, wifi or mobile; the real network counts")
            .arg(wanted));
    return Network::Actual;
}

Network& forced()
{
    // The environment is read once, on first use. After that setNetwork() writes through the
    // returned reference, and later changes of the variable have no effect.
    static Network network = networkFromEnvironment();
    return network;
}

// The started monitors, not owned by the list. The destructor takes a monitor out through
// stopNotifier(), so that setNetwork() does not call a dead one.
QList<Reachability*>& notifying()
{
    static QList<Reachability*> list;
    return list;
}

} // namespace

Reachability::Reachability(Kind kind) : m_kind(kind)
{
}

Reachability::~Reachability()
{
    stopNotifier();
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return std::unique_ptr<Reachability>(new Reachability(Kind::Internet));
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi()
{
    return std::unique_ptr<Reachability>(new Reachability(Kind::LocalWiFi));
}

Status Reachability::currentReachabilityStatus() const
{
    switch (forced()) {
    case Network::None:
        return Status::NotReachable;
    case Network::WiFi:
        return Status::ReachableViaWiFi;
    case Network::Mobile:
        // On a forced mobile network the internet is reachable but the local Wi-Fi is not.
        return m_kind == Kind::Internet ? Status::ReachableViaWWAN : Status::NotReachable;
    case Network::Actual:
        break;
    }
    return m_kind == Kind::Internet ? internetStatus() : localWiFiStatus();
}

bool Reachability::startNotifier()
{
    QNetworkInformation* info = backend();
    if (!m_notifying) {
        m_notifying = true;
        // The status at the start is the baseline, so the first notice reports a change since this
        // call and not the state found here.
        m_last = currentReachabilityStatus();
        notifying().append(this);
        if (info) {
            connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::reevaluate);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &Reachability::reevaluate);
        }
    }
    // A monitor that gets false is still in the list, so a later setNetwork() reaches it. A
    // repeated call connects nothing twice and just answers again.
    return info || forced() != Network::Actual;
}

void Reachability::stopNotifier()
{
    if (!m_notifying)
        return;
    m_notifying = false;
    notifying().removeAll(this);
    // Asking Qt for the instance, and not backend(), keeps a stop from loading a backend when none
    // was loaded before.
    if (QNetworkInformation* info = QNetworkInformation::instance())
        disconnect(info, nullptr, this, nullptr);
}

void Reachability::reevaluate()
{
    const Status now = currentReachabilityStatus();
    if (now == m_last)
        return;
    // Stored before the signal goes out, so a listener that causes another check compares with the
    // new status. When one network change raises both backend signals, the second finds nothing
    // new unless the status moved again.
    m_last = now;
    emit notifications().reachabilityChanged(this);
}

Reachability::Network Reachability::network()
{
    return forced();
}

void Reachability::setNetwork(Network network)
{
    // The new value has to be in place before the loop, because reevaluate() reads it through
    // currentReachabilityStatus().
    forced() = network;
    for (Reachability* monitor : QList<Reachability*>(notifying()))
        monitor->reevaluate();
}

ReachabilityNotifications& Reachability::notifications()
{
    static auto* center = new ReachabilityNotifications; // lives as long as the process
    return *center;
}

} // namespace platform
