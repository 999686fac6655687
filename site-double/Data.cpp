/*
 * Turns a parsed JSON document into a SiteData, or into an error text, and answers lookups by id
 * or login over the result. loadData calls read, which fills the people first because the later
 * sections refer to them by id and are checked against them. The small readers throw a DataFault
 * that names the place of the fault, and loadData alone catches it. The lookups are plain linear
 * scans that return pointers into the vectors, so a pointer holds only until its vector is
 * changed. stateJson goes the other way for the parts that change while the site runs.
 */
#include "Data.h"

#include "Text.h"

#include <set>
#include <stdexcept>

namespace site {

// Gives null when nobody has the id. The pointer aims into people, so adding or removing a person
// may leave it dangling.
const Person* SiteData::person(const std::string& id) const
{
    for (const auto& p : people)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The same scan for callers that change the person in place.
Person* SiteData::person(const std::string& id)
{
    for (auto& p : people)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The account is optional, so its presence is tested before its login is read; people without one
// are never matched.
const Person* SiteData::accountByLogin(const std::string& login) const
{
    for (const auto& p : people)
        if (p.account && p.account->login == login)
            return &p;
    return nullptr;
}

// The first match is enough: read refuses a photo id that occurs twice, even under different
// people.
const Person* SiteData::ownerOfPhoto(const std::string& photoId) const
{
    for (const auto& p : people)
        for (const auto& photo : p.photos)
            if (photo.id == photoId)
                return &p;
    return nullptr;
}

// Searches twice, first for the owner over all people and then within that owner's album, because
// ownerOfPhoto gives the person and not the photo.
const Photo* SiteData::photo(const std::string& photoId) const
{
    const Person* owner = ownerOfPhoto(photoId);
    if (!owner)
        return nullptr;
    for (const auto& photo : owner->photos)
        if (photo.id == photoId)
            return &photo;
    return nullptr;
}

namespace {

// Thrown only inside loadData, which turns it into its error text.
struct DataFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Brings both spellings of an id to one text, so 17 and "17" in the JSON mean the same person. A
// value of another type, null included, leaves id empty and is judged by isId like any other text.
std::string idOf(const nlohmann::json& value, const std::string& where)
{
    std::string id;
    if (value.is_number_unsigned() || value.is_number_integer())
        id = std::to_string(value.get<long long>());
    else if (value.is_string())
        id = value.get<std::string>();
    if (!isId(id))
        throw DataFault(where + ": an id is 1 to 18 decimal digits");
    return id;
}

// An absent key gives the fallback unchecked, while a key that is present with null is a fault,
// since null is not a string.
std::string textOf(const nlohmann::json& object, const char* key, const std::string& where,
                   const std::string& fallback = {})
{
    if (!object.contains(key))
        return fallback;
    const auto& value = object.at(key);
    if (!value.is_string())
        throw DataFault(where + "." + key + " must be a text");
    std::string text = value.get<std::string>();
    // The limit counts bytes, not letters: Cyrillic takes two bytes a letter in UTF-8, so 2000
    // such letters fill it.
    if (!isUtf8(text) || text.size() > 4000)
        throw DataFault(where + "." + key + " must be UTF-8 of at most 4000 bytes");
    return text;
}

// Absent means false. Numbers and texts such as 1 or "true" are refused, not converted.
bool flagOf(const nlohmann::json& object, const char* key, const std::string& where)
{
    if (!object.contains(key))
        return false;
    if (!object.at(key).is_boolean())
        throw DataFault(where + "." + key + " must be true or false");
    return object.at(key).get<bool>();
}

const nlohmann::json& listOf(const nlohmann::json& object, const char* key, const std::string& where)
{
    // The function returns a reference, so the empty list must outlive the call. In the other case
    // the result points into object, which the caller has to keep alive while it iterates.
    static const nlohmann::json empty = nlohmann::json::array();
    if (!object.contains(key))
        return empty;
    if (!object.at(key).is_array())
        throw DataFault(where + "." + key + " must be a list");
    return object.at(key);
}

Person readPerson(const nlohmann::json& j, const std::string& where)
{
    if (!j.is_object())
        throw DataFault(where + " must be an object");
    Person p;
    // A missing id is passed on as JSON null, so it ends in the same fault as a malformed one.
    p.id = idOf(j.value("id", nlohmann::json()), where + ".id");
    p.name = textOf(j, "name", where);
    // textOf gives an empty text for an absent name, so this one test covers both a missing and an
    // empty name.
    if (p.name.empty())
        throw DataFault(where + ".name is missing");
    p.sex = textOf(j, "sex", where, "male");
    if (p.sex != "male" && p.sex != "female")
        throw DataFault(where + ".sex is \"male\" or \"female\"");
    p.online = flagOf(j, "online", where);
    p.picture = textOf(j, "picture", where, "photo");
    if (p.picture != "photo" && p.picture != "default" && p.picture != "none")
        throw DataFault(where + ".picture is \"photo\", \"default\" or \"none\"");
    p.birthday = textOf(j, "birthday", where);
    // Only the form of the ids is tested here. The people they name may stand later in the file,
    // so read looks them up once everyone is loaded.
    for (const auto& f : listOf(j, "friends", where))
        p.friends.push_back(idOf(f, where + ".friends"));
    for (const auto& e : listOf(j, "questionnaire", where))
        p.questionnaire.push_back(
            {textOf(e, "label", where + ".questionnaire"), textOf(e, "value", where + ".questionnaire")});
    // value() throws the JSON library's own exception when an entry is not an object; loadData
    // turns that into the error text too.
    for (const auto& ph : listOf(j, "photos", where))
        p.photos.push_back({idOf(ph.value("id", nlohmann::json()), where + ".photos.id"),
                            textOf(ph, "caption", where + ".photos")});
    for (const auto& g : listOf(j, "groups", where))
        p.groups.push_back({idOf(g.value("id", nlohmann::json()), where + ".groups.id"),
                            textOf(g, "name", where + ".groups"), g.value("members", 0LL)});
    // The login key decides whether there is an account at all: without it, password, blocked and
    // pictureCode are not read.
    if (j.contains("login")) {
        Account a;
        a.login = textOf(j, "login", where);
        a.password = textOf(j, "password", where);
        a.blocked = flagOf(j, "blocked", where);
        a.pictureCode = flagOf(j, "pictureCode", where);
        if (a.login.empty())
            throw DataFault(where + ".login is empty");
        p.account = a;
    }
    return p;
}

// Looks the id up in d.people, so it may be called only after all people are in place.
void check(const SiteData& d, const std::string& id, const std::string& where)
{
    if (!d.person(id))
        throw DataFault(where + ": no person has the id " + id);
}

// Builds the data in a local object, so a fault at any point leaves nothing half loaded for the
// caller.
SiteData read(const nlohmann::json& j)
{
    if (!j.is_object())
        throw DataFault("the data file holds one JSON object");
    SiteData d;
    d.demoLogin = textOf(j, "demo", "data");
    d.friendsPerPage = j.value("friendsPerPage", 5);
    if (d.friendsPerPage < 1 || d.friendsPerPage > 100)
        throw DataFault("data.friendsPerPage is 1 to 100");

    // These sets live only for the loading and find duplicates across the whole file. photoIds
    // spans all people because a photo is later looked up by its id alone.
    std::set<std::string> ids, logins, photoIds;
    const auto& people = listOf(j, "people", "data");
    for (size_t i = 0; i < people.size(); ++i) {
        Person p = readPerson(people[i], "people[" + std::to_string(i) + "]");
        // insert reports false in second when the id was there already, for example for one person
        // with 7 and another with "7".
        if (!ids.insert(p.id).second)
            throw DataFault("two people have the id " + p.id);
        if (p.account && !logins.insert(p.account->login).second)
            throw DataFault("two accounts have the login " + p.account->login);
        for (const auto& ph : p.photos)
            if (!photoIds.insert(ph.id).second)
                throw DataFault("two photos have the id " + ph.id);
        // The move comes last because the checks above still read p.
        d.people.push_back(std::move(p));
    }
    // A separate pass after the loop, so that the first person may name the last as a friend. The
    // friendship need not be listed on both sides.
    for (const auto& p : d.people)
        for (const auto& f : p.friends)
            check(d, f, "friends of " + p.id);
    if (!d.demoLogin.empty() && !d.accountByLogin(d.demoLogin))
        throw DataFault("data.demo names no account's login");

    // The order of the file is kept, so it has to list the messages oldest first, as the dialogs
    // field promises.
    for (const auto& m : listOf(j, "dialogs", "data")) {
        Message msg{idOf(m.value("from", nlohmann::json()), "dialogs.from"),
                    idOf(m.value("to", nlohmann::json()), "dialogs.to"), textOf(m, "time", "dialogs"),
                    textOf(m, "text", "dialogs"), textOf(m, "picture", "dialogs")};
        check(d, msg.from, "dialogs.from");
        check(d, msg.to, "dialogs.to");
        d.dialogs.push_back(std::move(msg));
    }
    for (const auto& n : listOf(j, "notices", "data")) {
        Notice notice;
        notice.from = idOf(n.value("from", nlohmann::json()), "notices.from");
        notice.to = idOf(n.value("to", nlohmann::json()), "notices.to");
        notice.text = textOf(n, "text", "notices");
        notice.picture = textOf(n, "picture", "notices");
        check(d, notice.from, "notices.from");
        check(d, notice.to, "notices.to");
        // Numbers follow the order of the file, and the counter stays in the data for later
        // notices: the first gets 5001, the second 5002. eventExt stays within 100 to 999 and
        // repeats after 900 events; for 5001 the remainder is 501, so it is 601.
        notice.eventId = d.nextEventId++;
        notice.eventExt = 100 + notice.eventId % 900;
        d.notices.push_back(std::move(notice));
    }
    for (const auto& g : listOf(j, "guests", "data")) {
        Visit v{idOf(g.value("host", nlohmann::json()), "guests.host"),
                idOf(g.value("guest", nlohmann::json()), "guests.guest"), textOf(g, "time", "guests")};
        check(d, v.host, "guests.host");
        check(d, v.guest, "guests.guest");
        d.guests.push_back(std::move(v));
    }
    for (const auto& r : listOf(j, "ratings", "data")) {
        Rating rating{idOf(r.value("photo", nlohmann::json()), "ratings.photo"),
                      idOf(r.value("from", nlohmann::json()), "ratings.from"), r.value("stars", 5),
                      textOf(r, "time", "ratings")};
        // A rating stores the photo's id but not its owner, so it is enough that somebody has the
        // photo.
        if (!d.ownerOfPhoto(rating.photo))
            throw DataFault("ratings.photo: no photo has the id " + rating.photo);
        check(d, rating.from, "ratings.from");
        if (rating.stars < 1 || rating.stars > 5)
            throw DataFault("ratings.stars is 1 to 5");
        d.ratings.push_back(std::move(rating));
    }
    return d;
}

} // namespace

// error is written only on failure. The second catch takes the type errors that value() raises for
// fields not read through the helpers above, such as friendsPerPage or stars.
std::optional<SiteData> loadData(const nlohmann::json& json, std::string& error)
{
    try {
        return read(json);
    } catch (const DataFault& fault) {
        error = fault.what();
    } catch (const nlohmann::json::exception& fault) {
        error = fault.what();
    }
    return std::nullopt;
}

nlohmann::json stateJson(const SiteData& data)
{
    // Each list starts as an explicit array, so that an empty one appears as [] and not as null.
    nlohmann::json dialogs = nlohmann::json::array();
    for (const auto& m : data.dialogs)
        dialogs.push_back(
            {{"from", m.from}, {"to", m.to}, {"time", m.time}, {"text", m.text}, {"picture", m.picture}});
    nlohmann::json notices = nlohmann::json::array();
    for (const auto& n : data.notices)
        notices.push_back({{"eventId", n.eventId},
                           {"eventExt", n.eventExt},
                           {"from", n.from},
                           {"to", n.to},
                           {"text", n.text},
                           {"picture", n.picture}});
    nlohmann::json guests = nlohmann::json::array();
    for (const auto& g : data.guests)
        guests.push_back({{"host", g.host}, {"guest", g.guest}, {"time", g.time}});
    return {{"dialogs", dialogs}, {"notices", notices}, {"guests", guests}};
}

} // namespace site
