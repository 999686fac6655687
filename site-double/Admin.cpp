/*
 * Answers the control calls under /__admin/, which let a test inspect and steer the site: recorded
 * requests, faults, latency, messages and a full reset. handle() picks a branch by exact path and
 * method and works on the shared site, fault list and recorder; write() posts a message as a
 * person of the site would. Replies are JSON, and refusals carry "ok" false with a reason.
 */
#include "Admin.h"

namespace site {
namespace {

// Compact output (-1) without escaping to ASCII (false). The library's default error handler would
// throw on bytes that are not UTF-8.
Reply json(const nlohmann::json& value, int status = 200)
{
    // Recorded requests may hold any bytes; they go out with replacement characters.
    return Reply{status,
                 "application/json; charset=UTF-8",
                 value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                 {}};
}

Reply failure(const std::string& why, int status = 400)
{
    return json({{"ok", false}, {"error", why}}, status);
}

const nlohmann::json ok = {{"ok", true}};

} // namespace

// Path and method must both match, so a GET on a /clear path falls through to the 404 at the end.
Reply Admin::handle(const Incoming& in)
{
    const std::string& p = in.path;
    const bool get = in.method == "GET";
    const bool post = in.method == "POST";
    const bool del = in.method == "DELETE";

    if (p == "/__admin/requests" && get)
        return json({{"requests", m_recorder.all()}});
    if ((p == "/__admin/requests" && del) || (p == "/__admin/requests/clear" && post)) {
        m_recorder.clear();
        return json(ok);
    }
    if (p == "/__admin/faults" && get)
        return json({{"faults", m_faults.list()}});
    if ((p == "/__admin/faults" && del) || (p == "/__admin/faults/clear" && post)) {
        m_faults.clear();
        return json(ok);
    }
    if (p == "/__admin/faults" && post) {
        std::string error;
        // With exceptions off, a malformed body becomes a discarded value instead of a throw, and
        // add() receives that.
        const auto fault = m_faults.add(nlohmann::json::parse(in.body, nullptr, false), error);
        return fault ? json({{"ok", true}, {"fault", faultJson(*fault)}}) : failure(error);
    }
    if (p == "/__admin/latency" && get)
        return json({{"ms", m_faults.latency()}});
    if (p == "/__admin/latency" && post) {
        const nlohmann::json call = nlohmann::json::parse(in.body, nullptr, false);
        // For anything but an object, end() stands in for "not found", so one test covers both
        // cases and comes before ms is dereferenced. 1.5 and "100" are refused, as neither is a
        // JSON integer.
        const auto ms = call.is_object() ? call.find("ms") : call.end();
        if (ms == call.end() || !ms->is_number_integer() || *ms < 0 || *ms > 60000)
            return failure("latency needs \"ms\" from 0 to 60000");
        m_faults.setLatency(ms->get<long>());
        return json(ok);
    }
    if (p == "/__admin/write" && post)
        return write(nlohmann::json::parse(in.body, nullptr, false));
    if (p == "/__admin/state" && get) {
        nlohmann::json state;
        // The JSON is built inside the callback, so the site's data is not used after read()
        // returns.
        m_site.read([&](const SiteData& data) { state = stateJson(data); });
        return json(state);
    }
    if (p == "/__admin/reset" && post) {
        m_site.reset();
        m_faults.clear();
        m_recorder.clear();
        return json(ok);
    }
    if (p == "/__admin/settings" && get)
        return json(m_settings);
    return failure("unknown admin call", 404);
}

Reply Admin::write(const nlohmann::json& call)
{
    if (!call.is_object() || !call.contains("from") || !call.contains("text"))
        return failure("write needs \"from\" and \"text\"");
    // A missing key gives an empty string and a value that is no string gives its JSON text, so an
    // id may be sent as 42 or "42".
    const auto text = [&](const char* key) {
        const auto it = call.find(key);
        if (it == call.end())
            return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    const std::string from = text("from");
    const std::string to = text("to");
    std::string recipient;
    m_site.read([&](const SiteData& data) {
        // Tries "to" as a login first and then as a person's id, the latter only for people with
        // an account. Without "to", the demo login is used.
        const Person* account = data.accountByLogin(to.empty() ? data.demoLogin : to);
        if (const Person* byId = data.person(to); !account && byId && byId->account)
            account = byId;
        // Copies the id, because the pointer refers to data handed out for the length of the
        // callback.
        if (account)
            recipient = account->id;
    });
    if (recipient.empty())
        return failure("\"to\" names no account");
    std::optional<Notice> notice;
    // Each refusal becomes a 400 with its reason; Stored alone goes on to the reply.
    switch (m_site.post(from, recipient, text("text"), text("picture"), &notice)) {
    case PostOutcome::Stored:
        break;
    case PostOutcome::NoRecipient:
        return failure("no such person");
    case PostOutcome::Empty:
        return failure("the text is empty");
    case PostOutcome::TooLong:
        return failure("the text is too long or not UTF-8");
    }
    // Checked even after Stored, since the reply below dereferences the notice.
    if (!notice)
        return failure("no notice was made");
    return json({{"ok", true},
                 {"notice",
                  {{"eventId", notice->eventId},
                   {"eventExt", notice->eventExt},
                   {"from", notice->from},
                   {"to", notice->to},
                   {"text", notice->text},
                   {"picture", notice->picture}}}});
}

} // namespace site
