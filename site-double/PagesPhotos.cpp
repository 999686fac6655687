// Photos: albums, one photo, and the ratings of the user's photos.
#include "Pages.h"

#include "Text.h"

namespace site {
namespace {

std::string photoUrl(const PageContext& c, const Photo& photo)
{
    return c.urls.images + "/photo/" + photo.id + ".jpg";
}

std::string photoLink(const Photo& photo)
{
    return "/dk?st.cmd=userPhoto&amp;st.photoId=" + photo.id;
}

std::string firstLine(const std::string& text)
{
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? std::string("Фото") : line;
}

std::string starsUrl(const PageContext& c, int stars)
{
    return c.urls.images + "/res/stars/" + std::to_string(stars) + ".png";
}

} // namespace

std::string albumPage(const PageContext& c, const Person& owner)
{
    const bool own = owner.id == c.me.id;
    std::string body =
        "<p><b>" + (own ? std::string("Мои фото") : "Фото: " + escape(owner.name)) + "</b></p>\n";
    // From the label to the menu division on one line; each photo is the site's picture tag with
    // its alt text first, "<br/>", the caption up to "</p>", then a "-" paragraph.
    body += "<div class=\"phH\"><b>Личные фотографии</b> (" + std::to_string(owner.photos.size()) + ")</div>";
    for (const auto& photo : owner.photos)
        body += "<p align=\"center\"><a href=\"" + photoLink(photo) + "\"><img alt=\"Фото\" src=\"" +
                photoUrl(c, photo) + "\" /></a><br/>" + multiline(photo.caption) + "</p><p>-</p>";
    if (owner.photos.empty())
        body += "<p>Фотографий нет.</p>";
    body += "<div id=\"menuCd\">";
    if (!own)
        body += "<p><a href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + owner.id + "\">" +
                escape(owner.name) + "</a></p>";
    body += "</div>\n" + sectionLinks();
    return deck(card("photos", "Фото", body));
}

std::string photoPage(const PageContext& c, const Person& owner, const Photo& photo)
{
    // The photo's picture is the first "src" of the page.
    std::string body = "<p align=\"center\"><img src=\"" + photoUrl(c, photo) + "\" alt=\"Фото\"/><br/>" +
                       multiline(photo.caption) + "</p>\n";
    body += "<p>Автор: <a href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + owner.id + "\">" +
            escape(owner.name) + "</a></p>\n<p>";
    bool rated = false;
    for (const auto& r : c.data.ratings) {
        const Person* from = c.data.person(r.from);
        if (r.photo != photo.id || !from)
            continue;
        body += escape(from->name) + ": " + std::to_string(r.stars) + "<br/>";
        rated = true;
    }
    body += rated ? "</p>\n" : "Оценок пока нет.</p>\n";
    body += sectionLinks();
    return deck(card("photo", "Фото", body));
}

std::string ratingsPage(const PageContext& c)
{
    std::vector<const Rating*> shown;
    for (auto it = c.data.ratings.rbegin(); it != c.data.ratings.rend() && shown.size() < 50; ++it) {
        const Person* owner = c.data.ownerOfPhoto(it->photo);
        if (owner && owner->id == c.me.id && c.data.person(it->from))
            shown.push_back(&*it);
    }

    // The first centred paragraph holds every rating and is closed by a "-" paragraph on the
    // same line; an item runs from its stars picture (alt first) to "<br/><br/>".
    std::string block = "<p align=\"center\">";
    for (const Rating* r : shown) {
        const Photo* photo = c.data.photo(r->photo);
        block += "<img alt=\"" + std::to_string(r->stars) + "\" src=\"" + starsUrl(c, r->stars) +
                 "\"/> <a href=\"" + photoLink(*photo) + "\">" + escape(firstLine(photo->caption)) +
                 "</a><br/>" + personPostAnchor(*c.data.person(r->from)) + " " + escape(r->time) +
                 "<br/><br/>";
    }
    if (shown.empty())
        block += "Оценок пока нет.";
    block += "</p><p>-</p>\n";

    const Person* menuPerson = shown.empty() ? nullptr : c.data.person(shown.front()->from);
    if (!menuPerson && !c.me.friends.empty())
        menuPerson = c.data.person(c.me.friends.front());
    if (!menuPerson)
        menuPerson = &c.me;

    const std::string body =
        "<p><b>Оценки моих фотографий</b> <a href=\"#FriendMenu\">Меню</a></p>\n" + block + sectionLinks();
    return deck(card("marks", "Оценки фотографий", body) + friendMenuCard(c, *menuPerson, "marks") + "\n");
}

} // namespace site
