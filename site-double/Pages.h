#pragma once

#include "Wml.h"

#include <string>

// The site's pages, one function per kind. Each gives a whole WML deck in UTF-8.
namespace site {

enum class LoginNote { None, Wrong, BadLoginForm, PictureCode, Blocked, SignedOut };

// Sign-in and a notice that fits any page.
std::string loginPage(LoginNote note);
std::string messagePage(std::string_view title, std::string_view text);

// The user's main page: the waiting notice (if any) first, then the name, the sections, the
// friends on line as friend items and the "На сайте:" block.
std::string mainPage(const PageContext& c);

// Messages.
std::string dialogsPage(const PageContext& c, const std::string& withPerson);
std::string writePage(const PageContext& c, const Person& to);
std::string postedPage(const PageContext& c, const Person& to);

// People.
std::string friendsPage(const PageContext& c, int page);
std::string onlineFriendsPage(const PageContext& c);
std::string birthdaysPage(const PageContext& c);
std::string friendMainPage(const PageContext& c, const Person& person);
std::string questionnairePage(const PageContext& c, const Person& person);
std::string friendFriendsPage(const PageContext& c, const Person& person);
std::string forumPage(const PageContext& c, const Person& person);
std::string guestsPage(const PageContext& c);
std::string searchPage(const PageContext& c, const std::string& query);
std::string groupsPage(const PageContext& c);
std::string groupPage(const PageContext& c, const Group& group);

// Photos.
std::string albumPage(const PageContext& c, const Person& owner);
std::string photoPage(const PageContext& c, const Person& owner, const Photo& photo);
std::string ratingsPage(const PageContext& c);

} // namespace site
