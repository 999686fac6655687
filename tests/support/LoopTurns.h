#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

// Counts the main loop's turns (its event dispatcher's wake-ups) while it lives: a wait that
// sleeps between events turns a few times, one that spins thousands of times.
class LoopTurns {
public:
    LoopTurns()
        : m_connection(QObject::connect(QCoreApplication::eventDispatcher(), &QAbstractEventDispatcher::awake,
                                        [this] { ++m_count; }))
    {
    }
    ~LoopTurns() { QObject::disconnect(m_connection); }
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};
