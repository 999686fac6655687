/*
 * Runs a local HTTP server whose pages a test can add or replace while it is running. Requests are
 * answered on the server's side while the test thread calls set, so the page table is shared under
 * a lock. GET and POST go through the same handler, and a test reads back afterwards what was
 * asked for.
 */
#pragma once

#include "support/LoopbackServer.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// A site for the browser tests: serves the pages it is given, answers 404 for the rest.
class WebTestServer {
public:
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
                const auto it = m_pages.find(request.path);
                if (it == m_pages.end()) {
                    response.status = 404;
                    response.set_content("<html><body><p>Нет такой страницы</p></body></html>",
                                         "text/html; charset=utf-8");
                    return;
                }
                // The page is copied under the lock and the lock is released before the delay, so
                // a slow page holds up neither set nor answers to other requests.
                page = it->second;
            }
            if (page.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
            response.status = page.status;
            response.set_content(page.body, page.contentType);
        };
        // Registered before the ".*" pattern, which matches this path too; httplib takes the first
        // handler that fits.
        m_server.get("/set-cookie", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=abc123; Path=/");
            response.set_content("ok", "text/plain");
        });
        m_server.get(".*", handler);
        m_server.post(".*", handler);
        m_server.closeAfterEachAnswer();
        m_server.start();
    }

    QString url(const std::string& path) const { return m_server.url(QString::fromStdString(path)); }

    void page(const std::string& path, const QByteArray& body,
              const std::string& contentType = "text/html; charset=utf-8")
    {
        // Replaces the whole entry, so a status or delay given earlier through set goes back to
        // 200 and 0.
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

    // The requests for one path, in order.
    std::vector<testsupport::LoopbackRequest> received(const std::string& path) const
    {
        std::vector<testsupport::LoopbackRequest> out;
        // Compares the path alone; a query is not part of it, so requests that differ only in
        // their query are returned together.
        for (const auto& r : m_server.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }

    int served(const std::string& path) const { return m_server.served(path); }

private:
    testsupport::LoopbackServer m_server;
    mutable std::mutex m_lock;
    std::map<std::string, Page> m_pages;
};
