#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// Notifications on the user's desktop, through the freedesktop notification service on the
// session bus. Each one can carry a callback for its default action (a click on it). With no
// session bus or no service on it, a notification is a line in the log and nothing else.
// Main thread only.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    static DesktopNotifications& shared();

    // Shows summary and body under the app's name and its desktop entry's icon (the
    // application's desktopFileName); activated runs when the user
    // invokes the notification. Never waits for the service.
    void show(const QString& summary, const QString& body, std::function<void()> activated);

private:
    DesktopNotifications();
    Q_SLOT void actionInvoked(uint id, const QString& action);
    Q_SLOT void notificationClosed(uint id, uint reason);
    void unavailable(const QString& why);

    bool m_listening = false;
    bool m_toldUnavailable = false;
    QHash<uint, std::function<void()>> m_activations;
};

} // namespace platform
