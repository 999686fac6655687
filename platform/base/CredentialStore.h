#pragma once

#include <QString>

#include <optional>

namespace platform {

// Secrets in the desktop's Secret Service (through qtkeychain), one entry per account under the
// service name given. Never falls back to a file. Every call may be made from any thread and
// waits at most the time-out; a call that gets no answer in time counts as failed.
class CredentialStore {
public:
    static constexpr int kDefaultTimeoutMs = 3000;

    explicit CredentialStore(QString service, int timeoutMs = kDefaultTimeoutMs);

    // Absent when nothing is stored, the service cannot be reached or does not answer in time.
    std::optional<QString> read(const QString& account) const;

    // Replaces the account's entry. False (with a Log line) when the secret was not stored.
    bool write(const QString& account, const QString& secret) const;

    // True when the account has no entry afterwards, also when it had none.
    bool remove(const QString& account) const;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace platform
