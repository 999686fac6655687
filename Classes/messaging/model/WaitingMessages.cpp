#include "messaging/model/WaitingMessages.h"

namespace {

bool sameMessage(const MyMessage& a, const MyMessage& b)
{
    return a.msgfrom() == b.msgfrom() && a.msgtime() == b.msgtime() && a.msgbody() == b.msgbody();
}

} // namespace

bool WaitingMessages::add(const MyMessage& message)
{
    for (const MyMessage& waiting : m_messages)
        if (sameMessage(waiting, message))
            return false;
    m_messages.append(message);
    emit added(message);
    emit changed();
    return true;
}

bool WaitingMessages::open(const MyMessage& message)
{
    for (qsizetype i = 0; i < m_messages.size(); ++i) {
        if (sameMessage(m_messages[i], message)) {
            m_messages.removeAt(i);
            emit changed();
            return true;
        }
    }
    return false;
}

void WaitingMessages::clear()
{
    if (m_messages.isEmpty())
        return;
    m_messages.clear();
    emit changed();
}

std::optional<MyMessage> WaitingMessages::oldest() const
{
    if (m_messages.isEmpty())
        return std::nullopt;
    return m_messages.first();
}
