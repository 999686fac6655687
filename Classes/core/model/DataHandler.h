#pragma once

#include "platform/base/Guarded.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>

// The few things Lumiko remembers between runs, each in its own XML property list in the
// application's temporary directory, and the password in the credential store. Every read goes
// to the file and the store; only the first read of the remembered password may take an answer
// the store was asked for ahead (it takes tens of milliseconds over D-Bus).
class DataHandler {
    LUMIKO_ONE_INSTANCE(DataHandler)

public:
    // Starts reading the remembered password on a thread of its own; the next readLoginData of
    // the same login takes that answer instead of asking again. A save drops it.
    void prefetchLoginData();

    void saveKeepAliveTimer(const QString& value);
    QString readKeepAliveTimer(); // "FALSE" when nothing is stored
    void saveAutoLoginState(const QString& value);
    QString readAutoLoginState(); // "FALSE" when nothing is stored
    void saveLoginData(const QString& login, const QString& secondValue);
    // The same on a thread of its own (the credential store takes tens of milliseconds); every
    // later read or save of the login data waits for it.
    void saveLoginDataInBackground(const QString& login, const QString& secondValue);
    std::optional<QStringList> readLoginData(); // login then password; absent when either is missing or empty
    void writeFriendsData(const QString& page);
    void writeNewMessagesuData(const QString& page);
    void writeFriendProfile(const QString& page);

private:
    struct Secret {
        QString login;
        std::optional<QString> password;
    };
    std::optional<QString> passwordOf(const QString& login);
    void storeLoginData(const QString& login, const QString& secondValue);
    void waitForSaves();

    std::mutex m_lock;
    std::optional<std::shared_future<Secret>> m_prefetch;
    std::mutex m_saving; // one save at a time
    std::condition_variable m_saved;
    int m_savesAsked = 0;
    int m_savesDone = 0;
};
