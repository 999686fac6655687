// lumiko-site: the test double of the social network's mobile site, its first-cookie host, its
// image host and the two picture sites, on loopback addresses.
//
//   lumiko-site --data FILE [--port N] [--latency MS]
//
// With N the hosts take the ports N to N+4; without it (or with 0) free ones. With MS every
// answer waits that long first, as over a real network. Standard output
// starts with the app's settings as LUMIKO_...=value lines, then "demo LOGIN PASSWORD", then
// "ready". SIGTERM or SIGINT stops it.
#include "Admin.h"
#include "Faults.h"
#include "Hosts.h"
#include "PictureSites.h"
#include "Pictures.h"
#include "Recorder.h"
#include "Site.h"
#include "SiteRoutes.h"

#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace {

struct Options {
    std::string data;
    int port = 0;
    long latencyMs = 0;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            const auto port = site::toNumber(argv[++i]);
            if (!port || *port < 0 || *port > 65531)
                return false;
            options.port = int(*port);
        } else if (arg == "--latency" && i + 1 < argc) {
            const auto ms = site::toNumber(argv[++i]);
            if (!ms || *ms < 0 || *ms > 60000)
                return false;
            options.latencyMs = long(*ms);
        } else {
            return false;
        }
    }
    return !options.data.empty();
}

// The packaged cpp-httplib listens with a backlog of 5, which drops connections when a test
// opens dozens at once; the bound socket is told to listen with a longer one.
class Server : public httplib::Server {
public:
    void lengthenBacklog() { ::listen(svr_sock_, 1024); }
};

struct Host {
    std::string role;
    std::string address;
    Server server;
    int port = 0;
};

// Binds the host on its address, or on 127.0.0.1 when that address is not there.
bool listenOn(Host& host, int wanted)
{
    for (const std::string& address : {host.address, std::string("127.0.0.1")}) {
        if (wanted > 0)
            host.port = host.server.bind_to_port(address, wanted) ? wanted : -1;
        else
            host.port = host.server.bind_to_any_port(address);
        if (host.port > 0) {
            host.server.lengthenBacklog();
            if (address != host.address)
                std::cerr << "lumiko-site: " << host.address << " is not available; " << host.role
                          << " listens on " << address << "\n";
            host.address = address;
            return true;
        }
    }
    std::cerr << "lumiko-site: cannot listen for " << host.role << "\n";
    return false;
}

std::string url(const Host& host)
{
    return "http://" + host.address + ":" + std::to_string(host.port);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: lumiko-site --data FILE [--port N] [--latency MS]\n";
        return 2;
    }
    std::ifstream file(options.data);
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (!file || json.is_discarded()) {
        std::cerr << "lumiko-site: " << options.data << " is not a readable JSON file\n";
        return 2;
    }
    std::string error;
    auto data = site::loadData(json, error);
    if (!data) {
        std::cerr << "lumiko-site: " << options.data << ": " << error << "\n";
        return 2;
    }

    // Signals are taken by sigwait below, never by a thread of a server; a client gone away
    // while an answer is written is no reason to stop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::unique_ptr<Host>> hosts;
    for (const char* role : {"site", "firstCookie", "images", "picturesA", "picturesB"}) {
        auto host = std::make_unique<Host>();
        host->role = role;
        host->address = host->role == "firstCookie" ? "127.0.0.2" : "127.0.0.1";
        hosts.push_back(std::move(host));
    }
    for (size_t i = 0; i < hosts.size(); ++i)
        if (!listenOn(*hosts[i], options.port > 0 ? options.port + int(i) : 0))
            return 1;
    Host& siteHost = *hosts[0];

    site::Urls urls{url(siteHost), url(*hosts[1]) + "/", url(*hosts[2]), url(*hosts[3]), url(*hosts[4])};
    const site::Person* demo = data->accountByLogin(data->demoLogin);
    for (const auto& p : data->people)
        if (!demo && p.account)
            demo = &p;

    const std::vector<std::pair<std::string, std::string>> lumikoSettings{
        {"LUMIKO_SITE_URL", urls.site},
        {"LUMIKO_FIRST_COOKIE_URL", urls.firstCookie},
        {"LUMIKO_IMAGE_HOST_URL", urls.images},
        {"LUMIKO_PICTURES_A_URL", urls.picturesA},
        {"LUMIKO_PICTURES_B_URL", urls.picturesB}};
    nlohmann::json settings = nlohmann::json::object();
    std::string lines;
    for (const auto& [name, value] : lumikoSettings) {
        settings[name] = value;
        lines += name + "=" + value + "\n";
    }
    if (demo) {
        settings["demoLogin"] = demo->account->login;
        settings["demoPassword"] = demo->account->password;
        lines += "demo " + demo->account->login + " " + demo->account->password + "\n";
    }

    site::Site siteState(std::move(*data));
    site::Recorder recorder;
    site::Faults faults;
    faults.setLatency(options.latencyMs);
    site::Stopper stopper;
    site::Admin admin(siteState, recorder, faults, settings);
    site::SiteRoutes routes(siteState, urls);

    site::serve(
        siteHost.server, "site", [&routes](const site::Incoming& in) { return routes.handle(in); },
        {recorder, faults, stopper, &admin}, 64);
    site::serve(
        hosts[1]->server, "firstCookie",
        [&urls](const site::Incoming& in) { return site::SiteRoutes::firstCookiePage(in, urls); },
        {recorder, faults, stopper}, 16);
    site::serve(
        hosts[2]->server, "images",
        [](const site::Incoming& in) {
            if (auto image = site::picture(in.path))
                return *image;
            return site::Reply{404, "text/plain; charset=UTF-8", "no such picture\n", {}};
        },
        {recorder, faults, stopper}, 32);
    site::serve(
        hosts[3]->server, "picturesA",
        [&urls](const site::Incoming& in) { return site::picturesA(in, urls.picturesA); },
        {recorder, faults, stopper}, 16);
    site::serve(
        hosts[4]->server, "picturesB",
        [&urls](const site::Incoming& in) { return site::picturesB(in, urls.picturesB); },
        {recorder, faults, stopper}, 16);

    std::vector<std::thread> listeners;
    for (auto& host : hosts)
        listeners.emplace_back([&server = host->server] { server.listen_after_bind(); });

    // A stop asked before a server runs would be missed, so "ready" waits for all of them.
    for (auto& host : hosts)
        for (int tries = 0; !host->server.is_running() && tries < 5000; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::cout << lines << "ready" << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopper.stop();
    for (auto& host : hosts)
        host->server.stop();
    site::closeConnections();
    for (auto& listener : listeners)
        listener.join();
    return 0;
}
