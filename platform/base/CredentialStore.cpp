#include "platform/base/CredentialStore.h"

#include "platform/base/Log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// qtkeychain queues its jobs in one object of the thread that starts the first job, and the Secret
// Service answers come back through that thread's event loop. So every job runs on one thread of
// ours whose loop is always free: callers on the main thread (busy or not) or on a worker thread
// just wait for the answer. The posted event only wakes the loop; the work itself is handed over
// under our own lock.
class KeychainThread : public QObject {
public:
    static KeychainThread& instance()
    {
        static KeychainThread* thread = [] {
            auto* t = new KeychainThread;
            // Stop the loop before Qt's own shutdown; it is idle between jobs.
            qAddPostRoutine([] {
                instance().m_thread.quit();
                instance().m_thread.wait();
            });
            return t;
        }();
        return *thread;
    }

    void post(std::function<void()> work)
    {
        auto* wake = new QEvent(QEvent::User);
        {
            std::lock_guard guard(m_lock);
            m_work.push_back(std::move(work));
        }
        QCoreApplication::postEvent(this, wake);
    }

protected:
    bool event(QEvent* e) override
    {
        std::vector<std::function<void()>> work;
        {
            // Taken before the event is looked at: it orders the event's making before its use.
            std::lock_guard guard(m_lock);
            work.swap(m_work);
        }
        for (auto& w : work)
            w();
        return e->type() == QEvent::User || QObject::event(e);
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("credential store"));
        moveToThread(&m_thread);
        m_thread.start();
    }

    QThread m_thread;
    std::mutex m_lock;
    std::vector<std::function<void()>> m_work;
};

// Texts cross between the caller and the keychain thread as copies of their own: a shared text's
// last release could otherwise happen inside a library, out of ThreadSanitizer's sight.
QString ownCopy(const QString& text)
{
    return QString(text.constData(), text.size());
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
    KeychainThread::instance().post([make = std::move(make), shared] {
        QKeychain::Job* job = make();
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [shared](QKeychain::Job* done) {
            Answer answer{done->error(), ownCopy(done->errorString()), {}};
            if (auto* read = dynamic_cast<QKeychain::ReadPasswordJob*>(done))
                answer.text = ownCopy(read->textData());
            std::lock_guard guard(shared->lock);
            shared->answer = std::move(answer);
            shared->answered.notify_all();
        });
        job->start();
    });
    std::unique_lock guard(shared->lock);
    shared->answered.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return shared->answer.has_value(); });
    return shared->answer;
}

void logFailure(const char* what, const std::optional<Answer>& answer, int timeoutMs)
{
    const QString why =
        answer ? answer->errorString : QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    Log::line(QStringLiteral("credential store: %1 failed: ").arg(QLatin1String(what)) + why);
}

} // namespace

CredentialStore::CredentialStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{
}

std::optional<QString> CredentialStore::read(const QString& account) const
{
    const auto answer = run(
        [service = ownCopy(m_service), account = ownCopy(account)] {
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
        [service = ownCopy(m_service), account = ownCopy(account), secret = ownCopy(secret)] {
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
        [service = ownCopy(m_service), account = ownCopy(account)] {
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
