#pragma once

#include "platform/base/Guarded.h"

#include <QString>
#include <QStringList>

#include <optional>

// The few things Lumiko remembers between runs, each in its own XML property list in the
// application's temporary directory, and the password in the credential store. No cache: every
// read goes to the file.
class DataHandler {
    LUMIKO_ONE_INSTANCE(DataHandler)

public:
    void saveKeepAliveTimer(const QString& value);
    QString readKeepAliveTimer();        // "FALSE" when nothing is stored
    void saveAutoLoginState(const QString& value);
    QString readAutoLoginState();        // "FALSE" when nothing is stored
    void saveLoginData(const QString& login, const QString& secondValue);
    std::optional<QStringList> readLoginData(); // login then password; absent when either is missing or empty
    void writeFriendsData(const QString& page);
    void writeNewMessagesuData(const QString& page);
    void writeFriendProfile(const QString& page);
};
