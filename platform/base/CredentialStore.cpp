#include "platform/base/CredentialStore.h"

#include "platform/base/Log.h"

#include <QCoreApplication>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// qtkeychain queues its jobs in one object of the thread that starts the first job, and the Secret
// Service answers come back through that thread's event loop. So every job runs on one thread of
// ours whose loop is always free: callers on the main thread (busy or not) or on a worker thread
// just wait for the answer.
struct KeychainThread {
    QThread thread;
    QObject context;

    KeychainThread()
    {
        thread.setObjectName(QStringLiteral("credential store"));
        context.moveToThread(&thread);
        thread.start();
    }
};

KeychainThread& keychainThread()
{
    static KeychainThread* instance = [] {
        auto* t = new KeychainThread;
        // Stop the loop before Qt's own shutdown; the thread is idle between jobs.
        qAddPostRoutine([] {
            keychainThread().thread.quit();
            keychainThread().thread.wait();
        });
        return t;
    }();
    return *instance;
}

struct Answer {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Runs the job made by make() on the keychain thread; absent when no answer came in time. A job
// that answers late finishes on its own and its answer is dropped.
std::optional<Answer> run(std::function<QKeychain::Job*()> make, int timeoutMs)
{
    struct Shared {
        std::mutex lock;
        std::condition_variable answered;
        std::optional<Answer> answer;
    };
    auto shared = std::make_shared<Shared>();
    QMetaObject::invokeMethod(
        &keychainThread().context,
        [make = std::move(make), shared] {
            QKeychain::Job* job = make();
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, job, [shared](QKeychain::Job* done) {
                Answer answer{done->error(), done->errorString(), {}};
                if (auto* read = dynamic_cast<QKeychain::ReadPasswordJob*>(done))
                    answer.text = read->textData();
                std::lock_guard guard(shared->lock);
                shared->answer = std::move(answer);
                shared->answered.notify_all();
            });
            job->start();
        },
        Qt::QueuedConnection);
    std::unique_lock guard(shared->lock);
    shared->answered.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return shared->answer.has_value(); });
    return shared->answer;
}

void logFailure(const char* what, const std::optional<Answer>& answer, int timeoutMs)
{
    Log::line(QStringLiteral("credential store: %1 failed: %2")
                  .arg(QLatin1String(what), answer
                                                ? answer->errorString
                                                : QStringLiteral("no answer within %1 ms").arg(timeoutMs)));
}

} // namespace

CredentialStore::CredentialStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

std::optional<QString> CredentialStore::read(const QString& account) const
{
    const auto answer = run(
        [service = m_service, account] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return job;
        },
        m_timeoutMs);
    if (answer && answer->error == QKeychain::NoError)
        return answer->text;
    if (!answer || answer->error != QKeychain::EntryNotFound)
        logFailure("reading", answer, m_timeoutMs);
    return std::nullopt;
}

bool CredentialStore::write(const QString& account, const QString& secret) const
{
    const auto answer = run(
        [service = m_service, account, secret] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setTextData(secret);
            return job;
        },
        m_timeoutMs);
    if (answer && answer->error == QKeychain::NoError)
        return true;
    logFailure("saving", answer, m_timeoutMs);
    return false;
}

bool CredentialStore::remove(const QString& account) const
{
    const auto answer = run(
        [service = m_service, account] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return job;
        },
        m_timeoutMs);
    if (answer && (answer->error == QKeychain::NoError || answer->error == QKeychain::EntryNotFound))
        return true;
    logFailure("removing", answer, m_timeoutMs);
    return false;
}

} // namespace platform
