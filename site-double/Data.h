#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// The site's content as the data file gives it, and as sign-ins, posts and visits change it.
namespace site {

struct Account {
    std::string login;
    std::string password;
    bool blocked = false;
    bool pictureCode = false; // the site asks for the code in a picture at every sign-in
};

struct Photo {
    std::string id;
    std::string caption; // line breaks allowed
};

struct Group {
    std::string id;
    std::string name;
    long long members = 0;
};

struct Entry {
    std::string label; // "Город:"
    std::string value;
};

struct Person {
    std::string id;
    std::string name;
    std::string sex = "male"; // "male" or "female"
    bool online = false;
    std::string picture = "photo"; // "photo", "default" (the site's stub picture) or "none"
    std::string birthday;
    std::vector<std::string> friends;
    std::vector<Entry> questionnaire;
    std::vector<Photo> photos;
    std::vector<Group> groups;
    std::optional<Account> account;
};

struct Message {
    std::string from;
    std::string to;
    std::string time;
    std::string text;
    std::string picture; // path on the image host, "p/1.jpg", or empty
};

struct Notice {
    long long eventId = 0;
    long long eventExt = 0;
    std::string from;
    std::string to;
    std::string text;
    std::string picture;
};

struct Visit {
    std::string host;  // whose page
    std::string guest; // who came
    std::string time;
};

struct Rating {
    std::string photo;
    std::string from;
    int stars = 5;
    std::string time;
};

struct SiteData {
    std::string demoLogin;
    int friendsPerPage = 5;
    std::vector<Person> people;
    std::vector<Message> dialogs; // oldest first
    std::vector<Notice> notices;  // waiting, oldest first
    std::vector<Visit> guests;    // oldest first
    std::vector<Rating> ratings;
    long long nextEventId = 5001;

    const Person* person(const std::string& id) const;
    Person* person(const std::string& id);
    const Person* accountByLogin(const std::string& login) const;
    const Person* ownerOfPhoto(const std::string& photoId) const;
    const Photo* photo(const std::string& photoId) const;
};

// Reads a data file's JSON; on a fault, error says what and where.
std::optional<SiteData> loadData(const nlohmann::json& json, std::string& error);

// The dynamic part of the data (dialogs, notices, guests) for the admin state call.
nlohmann::json stateJson(const SiteData& data);

} // namespace site
