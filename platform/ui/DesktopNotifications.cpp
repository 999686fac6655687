/*
 * Sends notifications over the session bus and runs a callback when the user clicks one. show()
 * issues the call without blocking; when the reply brings the id the service gave the
 * notification, the callback is filed under that id in m_activations. actionInvoked looks it up
 * there on a click, and notificationClosed drops it. A missing bus and an error reply both end in
 * unavailable, which logs just the first failure.
 */
#include "platform/ui/DesktopNotifications.h"

#include "platform/base/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key the service sends when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

} // namespace

DesktopNotifications& DesktopNotifications::shared()
{
    // Parented to the application object, which deletes it, so the first call has to come after
    // that object exists.
    static DesktopNotifications* instance = new DesktopNotifications;
    return *instance;
}

DesktopNotifications::DesktopNotifications() : QObject(QCoreApplication::instance())
{
}

void DesktopNotifications::show(const QString& summary, const QString& body, std::function<void()> activated)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        unavailable(QStringLiteral("no session bus"));
        return;
    }
    // Subscribed once, and before the first Notify goes out, so that a click or a close cannot
    // come unheard.
    if (!m_listening) {
        // Signals only from the service's owner, never from any other sender on the bus.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        m_listening = true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The desktop entry's name is the icon's too.
    const QString entry = QGuiApplication::desktopFileName();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), entry},
                            {QStringLiteral("category"), QStringLiteral("im.received")}};
    // 0 replaces no earlier notification, the list pairs an action's key with its label, and -1
    // leaves the display time to the service.
    call << QCoreApplication::applicationName() << uint(0) << entry << summary << body
         << QStringList{kDefaultAction, QStringLiteral("Открыть")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, activated = std::move(activated)](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isError()) {
                    unavailable(reply.error().message());
                    return;
                }
                // An empty function is never stored, so actionInvoked can call whatever it finds
                // without checking it.
                if (activated)
                    m_activations.insert(reply.value(), activated);
            });
}

void DesktopNotifications::actionInvoked(uint id, const QString& action)
{
    if (action != kDefaultAction)
        return;
    // The callback stays: the service closes the notification when it is done with it.
    if (const auto it = m_activations.constFind(id); it != m_activations.cend())
        (*it)();
}

void DesktopNotifications::notificationClosed(uint id, uint)
{
    // Entries leave the map only here, whatever the reason for closing; an id that was never
    // stored is ignored.
    m_activations.remove(id);
}

void DesktopNotifications::unavailable(const QString& why)
{
    // One line: a desktop without the service stays without it.
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    Log::line(QStringLiteral("DesktopNotifications: no notification service (%1)").arg(why));
}

} // namespace platform
