/*
 * Keeps the waiting faults in order of arrival and hands the first matching one to each request.
 * add checks the JSON and stores the fault; take compares host and path prefix, counts the use and
 * removes a fault that is used up. One mutex guards the list and the id counter, so requests on
 * several threads cannot both take the last use.
 */
#include "Faults.h"

#include "Text.h"

#include <algorithm>
#include <array>

namespace site {
namespace {

constexpr std::array kinds{"delay",       "drop", "status500",    "truncate",
                           "invalidUtf8", "huge", "redirectLoop", "badAddress"};
constexpr std::array hosts{"site", "firstCookie", "images", "picturesA", "picturesB"};
constexpr size_t maxFaults = 100;

} // namespace

std::optional<Fault> Faults::add(const nlohmann::json& fault, std::string& error)
{
    if (!fault.is_object()) {
        error = "a fault is a JSON object";
        return std::nullopt;
    }
    Fault f;
    try {
        f.kind = fault.value("kind", std::string());
        f.ms = fault.value("ms", 0L);
        f.path = fault.value("path", std::string());
        f.host = fault.value("host", std::string());
        // The default depends on the path, which must therefore be read first: a fault with a path
        // stays until cleared, one without meets a single request.
        f.count = fault.value("count", f.path.empty() ? 1 : -1);
        f.status = fault.value("status", 500);
        f.bytes = fault.value("bytes", size_t(0));
    } catch (const nlohmann::json::exception&) {
        error = "a fault field has the wrong type";
        return std::nullopt;
    }
    if (std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end()) {
        error = "unknown fault kind";
        return std::nullopt;
    }
    if (!f.host.empty() && std::find(hosts.begin(), hosts.end(), f.host) == hosts.end()) {
        error = "unknown host";
        return std::nullopt;
    }
    // A count of 0 must not get in: take removes a fault only when a positive count reaches 0, so
    // it would stay for good. A negative bytes value turns into a huge size_t and fails the upper
    // limit.
    if (f.ms < 0 || f.ms > 60000 || f.status < 100 || f.status > 599 || f.count == 0 || f.count < -1 ||
        f.bytes > 64u * 1024 * 1024) {
        error = "a fault value is out of its range";
        return std::nullopt;
    }
    std::lock_guard guard(m_lock);
    if (m_faults.size() >= maxFaults) {
        error = "too many faults waiting";
        return std::nullopt;
    }
    f.id = m_next++;
    // take folds the request's target with the same function, so the prefix test compares like
    // with like.
    f.path = normalizedTarget(f.path);
    m_faults.push_back(f);
    return f;
}

std::optional<Fault> Faults::take(const std::string& host, const std::string& target)
{
    const std::string folded = normalizedTarget(target);
    std::lock_guard guard(m_lock);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->host.empty() && it->host != host)
            continue;
        if (!it->path.empty() && !folded.starts_with(it->path))
            continue;
        // Copied before the count changes and before erase destroys the element. With a count of
        // 2, the first call returns 2 and leaves 1, the second returns 1 and removes the fault; -1
        // is never counted down.
        Fault used = *it;
        if (it->count > 0 && --it->count == 0)
            m_faults.erase(it);
        return used;
    }
    return std::nullopt;
}

void Faults::clear()
{
    // m_next is left alone, so ids are not used again after a clear.
    std::lock_guard guard(m_lock);
    m_faults.clear();
}

nlohmann::json Faults::list() const
{
    std::lock_guard guard(m_lock);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& f : m_faults)
        out.push_back(faultJson(f));
    return out;
}

nlohmann::json faultJson(const Fault& f)
{
    return {{"id", f.id},     {"kind", f.kind},   {"ms", f.ms},         {"path", f.path},
            {"host", f.host}, {"count", f.count}, {"status", f.status}, {"bytes", f.bytes}};
}

} // namespace site
