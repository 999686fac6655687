#include "Hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace site {

void Stopper::stop()
{
    {
        // Setting the flag under the lock keeps a sleeper from missing the wake-up between its
        // test of the flag and its wait. The flag is never reset, so later sleeps return at once.
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void Stopper::sleepFor(long ms)
{
    std::unique_lock guard(m_lock);
    // The condition is tested before waiting and after each wake-up, so a spurious one does not
    // shorten the delay.
    m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

Incoming incomingOf(const std::string& role, const httplib::Request& request)
{
    Incoming in;
    in.host = role;
    in.method = request.method;
    in.target = request.target;
    in.path = pathOf(request.target);
    in.query = parseForm(queryOf(request.target));
    for (const auto& [name, value] : request.headers) {
        // cpp-httplib adds the connection's addresses as if they were header fields.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        in.headers.emplace_back(name, value);
    }
    in.cookies = parseCookies(request.get_header_value("Cookie"));
    in.body = request.body;
    // A prefix test, because a charset parameter may follow the type. For other types form stays
    // empty and the data is found in body alone.
    if (request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
        in.form = parseForm(request.body);
    return in;
}

namespace {

bool compressible(const std::string& contentType)
{
    return (contentType.starts_with("text/") && !contentType.starts_with("text/event-stream")) ||
           contentType.starts_with("application/json") || contentType.starts_with("application/xml") ||
           contentType.starts_with("application/xhtml+xml");
}

// Gzip at the fastest level: the library's own choice (Brotli at its default quality) costs more
// per page than the rest of an answer, and a benchmark of the client would mostly time the double.
std::optional<std::string> gzipped(const std::string& body)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out(deflateBound(&z, uLong(body.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return done ? std::optional(std::move(out)) : std::nullopt;
}

void send(const httplib::Request& request, httplib::Response& response, const Reply& reply)
{
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.headers.emplace(name, value);
    const std::string type = reply.contentType.empty() ? "application/octet-stream" : reply.contentType;
    std::optional<std::string> packed;
    if (!reply.body.empty() && compressible(type) &&
        request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos)
        packed = gzipped(reply.body);
    if (!packed) {
        response.set_content(reply.body, type);
        return;
    }
    // An answer with a known length from a provider goes out as it is, not compressed again.
    response.set_header("Content-Encoding", "gzip");
    const size_t size = packed->size();
    response.set_content_provider(
        size, type, [body = std::move(*packed)](size_t offset, size_t length, httplib::DataSink& sink) {
            sink.write(body.data() + offset, std::min(length, body.size() - offset));
            return true;
        });
}

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    // Other families, such as Unix sockets, have no port.
    return -1;
}

// Calls fn with every connected socket of the process and its two addresses.
template <typename Fn> void forEachConnection(Fn fn)
{
    std::error_code error;
    // With the error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // getsockname fails for files and pipes, and getpeername for listening sockets, which
        // leaves the connected ones. fn returns true to end the search.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 && fn(fd, local, peer))
            return;
    }
}

// cpp-httplib hands a handler no socket, so the connection is found among the process's open
// descriptors by its two ports and shut down before any byte of an answer is written.
void dropConnection(const httplib::Request& request)
{
    forEachConnection([&](int fd, const sockaddr_storage& local, const sockaddr_storage& peer) {
        // Connections to one server share the local port, so the peer's port is needed to tell
        // them apart.
        if (portOf(local) != request.local_port || portOf(peer) != request.remote_port)
            return false;
        // Shut down but not closed: the library still owns the descriptor, and closing it here
        // could let its number be reused under the library's hands.
        shutdown(fd, SHUT_RDWR);
        return true;
    });
}

// Puts text right behind the whole opening tag, attributes included: the search for ">" starts at
// "<card", or at "<body" if there is no card. A page with neither gets the text at its very start.
void insertAfterOpening(std::string& page, const std::string& text)
{
    size_t at = page.find("<card");
    if (at == std::string::npos)
        at = page.find("<body");
    at = at == std::string::npos ? std::string::npos : page.find('>', at);
    if (at == std::string::npos)
        page.insert(0, text);
    else
        page.insert(at + 1, text);
}

void padTo(std::string& page, size_t size)
{
    const std::string line = "<p>Длинная страница: строка для проверки больших ответов, ничего больше.</p>\n";
    std::string padding;
    padding.reserve(size + line.size());
    // Whole lines are added until the total reaches size, so the page may exceed it by less than
    // one line. A page that is already long enough gets none.
    while (page.size() + padding.size() < size)
        padding += line;
    // The padding goes before the last closing tag, so that it stays inside the card or body.
    size_t at = page.rfind("</card>");
    if (at == std::string::npos)
        at = page.rfind("</body>");
    page.insert(at == std::string::npos ? page.size() : at, padding);
}

// An address on loopback where nothing answers: a port this process holds bound but never
// listens on, so that no one else takes it and every connection to it is refused.
const std::string& unreachableAddress()
{
    // Runs once, at the first call, and keeps the descriptor open on purpose: closing it would
    // free the port. The port is left at 0 for the system to choose, and getsockname then tells
    // which one it was.
    static const std::string address = [] {
        sockaddr_in held{};
        held.sin_family = AF_INET;
        held.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof held;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&held), sizeof held) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&held), &size) != 0)
            return std::string("http://127.0.0.1:1/"); // port 1: nothing of ours listens there
        return "http://127.0.0.1:" + std::to_string(ntohs(held.sin_port)) + "/";
    }();
    return address;
}

// The two addresses redirect to each other without end: a answers with b, and b with a. Any other
// path is a plain 404.
Reply loopStep(const std::string& path)
{
    if (path != "/__loop/a" && path != "/__loop/b")
        return Reply{404, "text/plain; charset=UTF-8", "no such loop\n", {}};
    const std::string next = path == "/__loop/a" ? "/__loop/b" : "/__loop/a";
    return Reply{302,
                 "text/html; charset=UTF-8",
                 "<html><body><a href=\"" + next + "\">Далее</a></body></html>\n",
                 {{"Location", next}}};
}

void meetFault(const Fault& fault, const Incoming& in, const httplib::Request& request,
               httplib::Response& response, const HostHandler& handler, Stopper& stopper)
{
    if (fault.kind == "delay") {
        stopper.sleepFor(fault.ms);
        send(request, response, handler(in));
    } else if (fault.kind == "drop") {
        dropConnection(request);
        response.status = 500;
    } else if (fault.kind == "status500") {
        send(request, response,
             Reply{fault.status,
                   "text/html; charset=UTF-8",
                   "<html><body><h1>Ошибка</h1><p>Внутренняя ошибка сервера.</p></body></html>\n",
                   {}});
    } else if (fault.kind == "truncate") {
        Reply reply = handler(in);
        if (reply.body.empty())
            reply.body = " ";
        const size_t cut =
            fault.bytes > 0 ? std::min(fault.bytes, reply.body.size() - 1) : reply.body.size() / 2;
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.headers.emplace(name, value);
        // The whole length is announced; the connection closes after the cut.
        response.set_content_provider(
            reply.body.size(), reply.contentType,
            [body = reply.body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= cut)
                    return false;
                sink.write(body.data() + offset, std::min(length, cut - offset));
                return true;
            });
    } else if (fault.kind == "invalidUtf8") {
        Reply reply = handler(in);
        insertAfterOpening(reply.body, "<p>\xFF\xFE \xC3\x28 \xE2\x82 \xED\xA0\x80 \xC0\xAF</p>");
        send(request, response, reply);
    } else if (fault.kind == "huge") {
        Reply reply = handler(in);
        padTo(reply.body, fault.bytes > 0 ? fault.bytes : size_t(10) * 1024 * 1024);
        send(request, response, reply);
    } else if (fault.kind == "redirectLoop") {
        send(request, response, loopStep("/__loop/b"));
    } else if (fault.kind == "badAddress") {
        send(request, response,
             Reply{302,
                   "text/html; charset=UTF-8",
                   "<html><body><a href=\"" + unreachableAddress() + "\">Далее</a></body></html>\n",
                   {{"Location", unreachableAddress()}}});
    }
}

} // namespace

void closeConnections()
{
    // Returning false carries the walk on to the end. It reaches all connected sockets of the
    // process, not just those of one server.
    forEachConnection([](int fd, const sockaddr_storage&, const sockaddr_storage&) {
        shutdown(fd, SHUT_RDWR);
        return false;
    });
}

void serve(httplib::Server& server, const std::string& role, HostHandler handler, HostServices services,
           size_t threads)
{
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true); // kept-alive answers otherwise wait for the delayed ACK
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_payload_max_length(1 << 20);

    const auto answer = [role, handler, services](const httplib::Request& request,
                                                  httplib::Response& response) {
        try {
            const Incoming in = incomingOf(role, request);
            if (services.admin && in.path.starts_with("/__admin/")) {
                send(request, response, services.admin->handle(in));
                return;
            }
            if (const long ms = services.faults.latency(); ms > 0)
                services.stopper.sleepFor(ms);
            const auto fault = services.faults.take(role, request.target);
            services.recorder.add(in, fault ? fault->kind : std::string());
            if (in.path.starts_with("/__loop/"))
                send(request, response, loopStep(in.path));
            else if (fault)
                meetFault(*fault, in, request, response, handler, services.stopper);
            else
                send(request, response, handler(in));
        } catch (const std::exception&) {
            send(request, response, Reply{500, "text/plain; charset=UTF-8", "internal error\n", {}});
        }
    };
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Put(".*", answer);
    server.Delete(".*", answer);
    server.Patch(".*", answer);
    server.Options(".*", answer);
}

} // namespace site
