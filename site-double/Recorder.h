#pragma once

#include "Http.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <mutex>

// Every request the hosts receive (the admin calls aside), in arrival order, for tests to read.
namespace site {

class Recorder {
public:
    // The entry's number; fault names the fault that met the request, if any.
    long long add(const Incoming& in, const std::string& fault);
    nlohmann::json all() const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::deque<nlohmann::json> m_entries;
    long long m_next = 1;
};

} // namespace site
