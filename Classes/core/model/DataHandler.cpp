#include "core/model/DataHandler.h"

#include "platform/base/CredentialStore.h"
#include "platform/base/Log.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/TempDirectory.h"

namespace {

// The name of the app's entries in the credential store; the account is the login.
const QString kCredentialService = QStringLiteral("Lumiko");

const QString kKeepAliveFile = QStringLiteral("keepalive.txt");
const QString kAutoLoginFile = QStringLiteral("autologin.txt");
const QString kLoginFile = QStringLiteral("tamodata.txt");
const QString kFriendsFile = QStringLiteral("friends.txt");
const QString kNewMessagesFile = QStringLiteral("newmsgs.txt");
const QString kFriendProfileFile = QStringLiteral("friendprofile.txt");
const QString kLoginKey = QStringLiteral("userid");
// Written by earlier versions beside the login; moved into the credential store when found.
const QString kOldPasswordKey = QStringLiteral("password");
const QString kNoValue = QStringLiteral("FALSE");

platform::CredentialStore credentials()
{
    return platform::CredentialStore(kCredentialService);
}

std::optional<platform::PropertyList::Dictionary> readFile(const QString& name)
{
    const auto dir = platform::TempDirectory::path();
    if (!dir)
        return std::nullopt;
    return platform::PropertyList::read(*dir + name);
}

// A failed write is not reported: the next read gives the old content or the no-file value.
void writeFile(const QString& name, const platform::PropertyList::Dictionary& dictionary)
{
    if (const auto dir = platform::TempDirectory::path())
        platform::PropertyList::write(*dir + name, dictionary);
}

std::optional<QString> readValue(const QString& name, const QString& key)
{
    const auto dictionary = readFile(name);
    if (!dictionary || !dictionary->contains(key))
        return std::nullopt;
    return dictionary->value(key);
}

std::optional<QString> storedLogin()
{
    return readValue(kLoginFile, kLoginKey);
}

// The password of an earlier version's login file goes into the credential store and out of the
// file, even when the store cannot take it: it must not stay on disk in clear.
void moveOldPassword(const platform::PropertyList::Dictionary& dictionary)
{
    const QString login = dictionary.value(kLoginKey);
    const QString password = dictionary.value(kOldPasswordKey);
    if (!login.isEmpty() && !password.isEmpty() && credentials().write(login, password))
        platform::Log::line(
            QStringLiteral("local store: the remembered password moved to the credential store"));
    platform::PropertyList::Dictionary rest;
    if (dictionary.contains(kLoginKey))
        rest.insert(kLoginKey, login);
    writeFile(kLoginFile, rest);
}

} // namespace

// A write killed mid-way leaves its temporary beside the file; the store clears them when it starts.
DataHandler::DataHandler()
{
    if (const auto dir = platform::TempDirectory::path())
        for (const QString& name :
             {kKeepAliveFile, kAutoLoginFile, kLoginFile, kFriendsFile, kNewMessagesFile, kFriendProfileFile})
            platform::PropertyList::removeStaleTemporaries(*dir + name);
}

void DataHandler::saveKeepAliveTimer(const QString& value)
{
    writeFile(kKeepAliveFile, {{QStringLiteral("KEEPALIVE"), value}});
}

QString DataHandler::readKeepAliveTimer()
{
    return readValue(kKeepAliveFile, QStringLiteral("KEEPALIVE")).value_or(kNoValue);
}

void DataHandler::saveAutoLoginState(const QString& value)
{
    writeFile(kAutoLoginFile, {{QStringLiteral("AUTOLOGIN"), value}});
}

QString DataHandler::readAutoLoginState()
{
    return readValue(kAutoLoginFile, QStringLiteral("AUTOLOGIN")).value_or(kNoValue);
}

void DataHandler::prefetchLoginData()
{
    const auto login = storedLogin();
    if (!login || login->isEmpty())
        return;
    auto task = std::make_shared<std::packaged_task<Secret()>>([login = *login] {
        return Secret{login, credentials().read(login)};
    });
    {
        std::lock_guard guard(m_lock);
        m_prefetch = task->get_future().share();
    }
    platform::startDetachedThread([task] { (*task)(); });
}

std::optional<QString> DataHandler::passwordOf(const QString& login)
{
    std::optional<std::shared_future<Secret>> prefetch;
    {
        std::lock_guard guard(m_lock);
        prefetch = std::exchange(m_prefetch, std::nullopt);
    }
    if (prefetch && prefetch->get().login == login)
        return prefetch->get().password;
    return credentials().read(login);
}

void DataHandler::saveLoginData(const QString& login, const QString& secondValue)
{
    waitForSaves();
    std::lock_guard one(m_saving);
    storeLoginData(login, secondValue);
}

void DataHandler::saveLoginDataInBackground(const QString& login, const QString& secondValue)
{
    {
        std::lock_guard guard(m_lock);
        ++m_savesAsked;
    }
    platform::startDetachedThread([this, login, secondValue] {
        {
            std::lock_guard one(m_saving);
            storeLoginData(login, secondValue);
        }
        std::lock_guard guard(m_lock);
        ++m_savesDone;
        m_saved.notify_all();
    });
}

void DataHandler::waitForSaves()
{
    std::unique_lock guard(m_lock);
    m_saved.wait(guard, [this] { return m_savesDone == m_savesAsked; });
}

// The store keeps one entry: the one of the login in the file. The entry of the login stored
// before is removed when the login changes or the data is erased (two empty texts).
void DataHandler::storeLoginData(const QString& login, const QString& secondValue)
{
    {
        std::lock_guard guard(m_lock);
        m_prefetch.reset(); // it may hold what this replaces
    }
    const auto previous = storedLogin();
    writeFile(kLoginFile, {{kLoginKey, login}});
    const auto store = credentials();
    if (previous && !previous->isEmpty() && *previous != login)
        store.remove(*previous);
    if (login.isEmpty())
        return;
    if (secondValue.isEmpty())
        store.remove(login);
    else
        store.write(login, secondValue);
}

std::optional<QStringList> DataHandler::readLoginData()
{
    waitForSaves();
    const auto dictionary = readFile(kLoginFile);
    if (!dictionary)
        return std::nullopt;
    if (dictionary->contains(kOldPasswordKey))
        moveOldPassword(*dictionary);
    const QString login = dictionary->value(kLoginKey);
    if (login.isEmpty())
        return std::nullopt;
    const auto password = passwordOf(login);
    if (!password || password->isEmpty())
        return std::nullopt;
    return QStringList{login, *password};
}

// The friends analysis keeps its page here: the copy is written off the analysis's thread.
void DataHandler::writeFriendsData(const QString& page)
{
    if (const auto dir = platform::TempDirectory::path())
        platform::PropertyList::writeInBackground(*dir + kFriendsFile,
                                                  {{QStringLiteral("htmlfriends"), page}});
}

void DataHandler::writeNewMessagesuData(const QString& page)
{
    writeFile(kNewMessagesFile, {{QStringLiteral("htmlmessages"), page}});
}

void DataHandler::writeFriendProfile(const QString& page)
{
    writeFile(kFriendProfileFile, {{QStringLiteral("htmlfriendprofile"), page}});
}
