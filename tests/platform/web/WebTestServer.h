#pragma once

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A site on 127.0.0.1 for the browser tests: serves the pages it is given and records every
// request it gets.
class WebTestServer {
public:
    struct Received {
        std::string method;
        std::string path;
        std::string query; // as sent, undecoded
        std::string body;
        httplib::Params fields; // of the query and of a form body, decoded
        std::string cookie;
    };

    struct Page {
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        int status = 200;
        int delayMs = 0;
    };

    WebTestServer()
    {
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Page page;
            {
                std::lock_guard guard(m_lock);
                Received got{request.method, request.path, {},
                             request.body,   {},           request.get_header_value("Cookie")};
                if (const auto mark = request.target.find('?'); mark != std::string::npos)
                    got.query = request.target.substr(mark + 1);
                httplib::detail::parse_query_text(got.query, got.fields);
                if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
                    httplib::detail::parse_query_text(request.body, got.fields);
                m_received.push_back(got);
                const auto it = m_pages.find(request.path);
                if (it == m_pages.end()) {
                    response.status = 404;
                    response.set_content("<html><body><p>Нет такой страницы</p></body></html>",
                                         "text/html; charset=utf-8");
                    return;
                }
                page = it->second;
            }
            if (page.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
            response.status = page.status;
            response.set_content(page.body, page.contentType);
            std::lock_guard guard(m_lock);
            ++m_served[request.path];
        };
        m_server.Get("/set-cookie", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=abc123; Path=/");
            response.set_content("ok", "text/plain");
        });
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        // One request per connection, so that stopping never waits for an idle one to time out.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }

    ~WebTestServer()
    {
        m_server.stop();
        m_thread.join();
    }

    QString url(const std::string& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromStdString(path));
    }

    void page(const std::string& path, const QByteArray& body,
              const std::string& contentType = "text/html; charset=utf-8")
    {
        Page p;
        p.body = body.toStdString();
        p.contentType = contentType;
        set(path, p);
    }

    void set(const std::string& path, const Page& page)
    {
        std::lock_guard guard(m_lock);
        m_pages[path] = page;
    }

    std::vector<Received> received() const
    {
        std::lock_guard guard(m_lock);
        return m_received;
    }

    // How many answers of that path have been handed over to be sent.
    int served(const std::string& path) const
    {
        std::lock_guard guard(m_lock);
        const auto it = m_served.find(path);
        return it == m_served.end() ? 0 : it->second;
    }

    // The requests for one path, in order.
    std::vector<Received> received(const std::string& path) const
    {
        std::vector<Received> out;
        for (const auto& r : received())
            if (r.path == path)
                out.push_back(r);
        return out;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_lock;
    std::map<std::string, Page> m_pages;
    std::vector<Received> m_received;
    std::map<std::string, int> m_served;
};
