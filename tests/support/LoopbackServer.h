#pragma once

// An HTTP server on a loopback address inside the test process, recording what it was sent.

#include <QString>

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct LoopbackRequest {
    std::string method;
    std::string target; // path and query, as sent
    std::string path;   // decoded
    httplib::Headers headers;
    std::string body;
    httplib::Params params; // of the query and of a form body, decoded
    int remotePort = 0;

    std::string query() const // as sent
    {
        const auto mark = target.find('?');
        return mark == std::string::npos ? std::string() : target.substr(mark + 1);
    }

    size_t count(const std::string& field) const { return headers.count(field); }
    std::string header(const std::string& field) const
    {
        const auto it = headers.find(field);
        return it == headers.end() ? std::string() : it->second;
    }
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::string host = "127.0.0.1") : m_host(std::move(host))
    {
        m_server.set_keep_alive_timeout(1); // so that stopping does not wait on idle connections
    }

    ~LoopbackServer()
    {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_released.notify_all();
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Handlers are added before start(); every request they get is recorded first.
    void get(const std::string& pattern, Handler handler)
    {
        m_server.Get(pattern, recorded(std::move(handler)));
    }
    void post(const std::string& pattern, Handler handler)
    {
        m_server.Post(pattern, recorded(std::move(handler)));
    }

    // One request per connection, so that stopping never waits for an idle one to time out.
    void closeAfterEachAnswer() { m_server.set_keep_alive_max_count(1); }

    void start()
    {
        m_port = m_server.bind_to_any_port(m_host); // listening from here on
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() only ends a server that has begun to run.
        while (!m_server.is_running())
            std::this_thread::yield();
    }

    QString url(const QString& path = QString()) const
    {
        return QStringLiteral("http://%1:%2").arg(QString::fromStdString(m_host)).arg(m_port) + path;
    }

    std::vector<LoopbackRequest> requests() const
    {
        std::lock_guard guard(m_lock);
        return m_requests;
    }

    // How many answers for that path the handlers have handed over to be sent.
    int served(const std::string& path) const
    {
        std::lock_guard guard(m_lock);
        const auto it = m_served.find(path);
        return it == m_served.end() ? 0 : it->second;
    }

    // Keeps the calling handler from answering until the server goes away: a site that never answers.
    void holdUntilStopped()
    {
        std::unique_lock guard(m_lock);
        m_released.wait(guard, [this] { return m_stopping; });
    }

private:
    Handler recorded(Handler handler)
    {
        return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard guard(m_lock);
                m_requests.push_back(
                    {req.method, req.target, req.path, req.headers, req.body, req.params, req.remote_port});
            }
            handler(req, res);
            std::lock_guard guard(m_lock);
            ++m_served[req.path];
        };
    }

    std::string m_host;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    bool m_stopping = false;
    std::vector<LoopbackRequest> m_requests;
    std::map<std::string, int> m_served;
};

} // namespace testsupport
