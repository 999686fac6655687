#pragma once

#include "Faults.h"
#include "Http.h"
#include "Recorder.h"
#include "Site.h"

#include <nlohmann/json.hpp>

// The calls tests make on the site host under /__admin/ (JSON in, JSON out):
//   GET    /__admin/requests        {"requests": [entry...]}  every recorded request
//   DELETE /__admin/requests        (or POST /__admin/requests/clear) forget them
//   POST   /__admin/faults          {"kind": ..., "ms", "path", "host", "count", "status", "bytes"}
//   GET    /__admin/faults          {"faults": [...]} those still waiting
//   DELETE /__admin/faults          (or POST /__admin/faults/clear)
//   POST   /__admin/latency         {"ms": N} every later answer waits N ms first (0 to 60000)
//   GET    /__admin/latency         {"ms": N}
//   POST   /__admin/write           {"from": id, "to": id or login (default: the demo account),
//                                    "text": ..., "picture": "p/1.jpg"} a friend writes to the user
//   GET    /__admin/state           {"dialogs", "notices", "guests"}
//   POST   /__admin/reset           the data file's content again; no session, fault or record
//   GET    /__admin/settings        the settings lines and the demo account as one object
namespace site {

class Admin {
public:
    Admin(Site& site, Recorder& recorder, Faults& faults, nlohmann::json settings)
        : m_site(site), m_recorder(recorder), m_faults(faults), m_settings(std::move(settings))
    {
    }

    Reply handle(const Incoming& in);

private:
    Reply write(const nlohmann::json& call);

    Site& m_site;
    Recorder& m_recorder;
    Faults& m_faults;
    const nlohmann::json m_settings;
};

} // namespace site
