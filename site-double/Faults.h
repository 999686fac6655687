#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Faults that tests ask for: each meets the next matching request, or every request to a path
// until it is used up or cleared. Also the latency every answer waits for.
namespace site {

struct Fault {
    int id = 0;
    std::string kind; // delay, drop, status500, truncate, invalidUtf8, huge, redirectLoop, badAddress
    long ms = 0;      // delay: how long, at most 60000
    std::string path; // prefix of the request target (leading slashes folded); empty: any
    std::string host; // host role; empty: any
    int count = 1;    // requests it meets; -1: until cleared
    int status = 500; // status500: the status sent
    size_t bytes = 0; // truncate: bytes sent before the cut (0: half); huge: page size (0: 10 MiB)
};

class Faults {
public:
    // From an admin call's JSON; absent with error set when the call is not understood.
    std::optional<Fault> add(const nlohmann::json& fault, std::string& error);

    // The first fault that meets this request, counted as used.
    std::optional<Fault> take(const std::string& host, const std::string& target);

    void clear();
    nlohmann::json list() const;

    // A fixed wait before every answer of every host, as a real round trip adds; it outlasts
    // clear() and a reset, until set again.
    void setLatency(long ms) { m_latencyMs = ms; }
    long latency() const { return m_latencyMs; }

private:
    std::atomic<long> m_latencyMs = 0;
    mutable std::mutex m_lock;
    std::vector<Fault> m_faults;
    int m_next = 1;
};

nlohmann::json faultJson(const Fault& f);

} // namespace site
