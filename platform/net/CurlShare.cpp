/*
 * Builds the share on the first call of curlShare() and hands the same one out afterwards. libcurl
 * calls lockData and unlockData around its use of shared data, and the kind of data picks the
 * mutex.
 */
#include "platform/net/CurlShare.h"

#include <array>
#include <mutex>

namespace platform::detail {
namespace {

// One lock per kind of data, never destroyed, like the share they guard.
std::array<std::mutex, CURL_LOCK_DATA_LAST>& locks()
{
    static auto* const all = new std::array<std::mutex, CURL_LOCK_DATA_LAST>;
    return *all;
}

void lockData(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    locks().at(data).lock();
}

void unlockData(CURL*, curl_lock_data data, void*)
{
    locks().at(data).unlock();
}

CURLSH* makeShare()
{
    // The static in curlShare() runs this once, even when threads race to the first request.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Creates the mutexes before libcurl can ask for one.
    locks();
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockData);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockData);
    for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
        curl_share_setopt(share, CURLSHOPT_SHARE, data);
    return share;
}

} // namespace

CURLSH* curlShare()
{
    static CURLSH* const share = makeShare();
    return share;
}

} // namespace platform::detail
