#pragma once

#include "Admin.h"
#include "Faults.h"
#include "Http.h"
#include "Recorder.h"

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

// The glue between cpp-httplib and the double: every request is recorded, meets any fault that
// waits for it, and is answered by its host's handler.
namespace site {

// Wakes sleeping delays when the double stops.
class Stopper {
public:
    void stop();
    void sleepFor(long ms);

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

using HostHandler = std::function<Reply(const Incoming&)>;

struct HostServices {
    Recorder& recorder;
    Faults& faults;
    Stopper& stopper;
    Admin* admin = nullptr; // only the site host answers the admin calls
};

// Sets the server's bounds and its thread pool, and routes every method to handler.
void serve(httplib::Server& server, const std::string& role, HostHandler handler, HostServices services,
           size_t threads);

// Shuts every open connection, so that workers waiting on an idle client's connection end at once
// when the servers stop.
void closeConnections();

Incoming incomingOf(const std::string& role, const httplib::Request& request);

} // namespace site
