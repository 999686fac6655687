#pragma once

#include "messaging/model/MyMessage.h"

#include <QList>
#include <QObject>

#include <optional>

// The new messages the user has not opened yet, oldest first: every message a new-message notice
// brings (at sign-in, by the tile menu's check, by a chat's poll) waits here until it is opened,
// whatever screen is on display. One message is one sender, time and text: the same notice read
// twice waits once. The strip, the window's title and the desktop notifications follow it.
// Main thread only.
class WaitingMessages : public QObject {
    Q_OBJECT
public:
    // False when an identical message already waits.
    bool add(const MyMessage& message);
    // The message is opened: it waits no more. False when it was not waiting.
    bool open(const MyMessage& message);
    // Signing out: what was waiting was the last user's.
    void clear();

    QList<MyMessage> messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    std::optional<MyMessage> oldest() const;

signals:
    // A message began to wait.
    void added(const MyMessage& message);
    // The list changed: a message added or opened, or the list cleared.
    void changed();

private:
    QList<MyMessage> m_messages;
};
