/*
 * Turns a request into one JSON object under the next number and keeps the newest entries in a
 * queue that add, all and clear share under one lock.
 */
#include "Recorder.h"

namespace site {
namespace {

constexpr size_t maxEntries = 20000;
constexpr size_t maxBodyBytes = 64 * 1024;

// Gives a list of two-element arrays, so repeated names and their order survive; no pairs give an
// empty array, not null.
nlohmann::json pairsJson(const Pairs& pairs)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, value] : pairs)
        out.push_back({name, value});
    return out;
}

} // namespace

long long Recorder::add(const Incoming& in, const std::string& fault)
{
    nlohmann::json cookies = nlohmann::json::object();
    for (const auto& [name, value] : in.cookies)
        cookies[name] = value;
    std::lock_guard guard(m_lock);
    const long long seq = m_next++;
    m_entries.push_back({{"seq", seq},
                         {"host", in.host},
                         {"method", in.method},
                         {"target", in.target},
                         {"path", in.path},
                         {"query", pairsJson(in.query)},
                         {"headers", pairsJson(in.headers)},
                         {"cookies", cookies},
                         {"form", pairsJson(in.form)},
                         {"body", in.body.substr(0, maxBodyBytes)},
                         {"fault", fault}});
    // Entry 20001 pushes out the oldest, so the list may begin above seq 1.
    if (m_entries.size() > maxEntries)
        m_entries.pop_front();
    return seq;
}

nlohmann::json Recorder::all() const
{
    std::lock_guard guard(m_lock);
    return nlohmann::json(m_entries);
}

void Recorder::clear()
{
    std::lock_guard guard(m_lock);
    // m_next is left alone, so numbers go on rising after a clear.
    m_entries.clear();
}

} // namespace site
