// People: friends lists, a person's pages, guests, search and groups.
#include "Pages.h"

#include "Text.h"

#include <QString>

#include <algorithm>

namespace site {
namespace {

// Keeps the order of the ids and silently drops those without a person, so the result may be
// shorter than ids. The elements are not null, and callers dereference them without a check. The
// pointers are not owned and must not outlive the people they point to.
std::vector<const Person*> peopleOf(const SiteData& data, const std::vector<std::string>& ids,
                                    bool onlineOnly)
{
    std::vector<const Person*> out;
    for (const auto& id : ids)
        if (const Person* p = data.person(id); p && (!onlineOnly || p->online))
            out.push_back(p);
    return out;
}

// An empty list becomes a paragraph, so no "<ul>" without items is written. markOnline is handed
// on to friendItem for each person.
std::string itemList(const PageContext& c, const std::vector<const Person*>& people, bool markOnline)
{
    if (people.empty())
        return "<p>Никого нет.</p>\n";
    std::string out = "<ul>\n";
    for (const Person* p : people)
        out += friendItem(c, *p, markOnline);
    return out + "</ul>\n";
}

std::string personLink(const Person& p)
{
    return "<a href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + p.id + "\">" + escape(p.name) + "</a>";
}

} // namespace

// Any page number is accepted, because it is clamped to the pages that exist. The total in the
// heading counts the friends that were found, which can be fewer than the ids in c.me.friends.
std::string friendsPage(const PageContext& c, int page)
{
    const auto all = peopleOf(c.data, c.me.friends, false);
    const int perPage = c.data.friendsPerPage;
    // Rounds up: 25 friends at 10 a page give (25 + 9) / 10 = 3 pages. With no friends the
    // division gives 0, and the max raises it to 1 so that the clamp below has a valid range.
    // friendsPerPage must be above zero.
    const int pages = std::max(1, int((all.size() + perPage - 1) / perPage));
    page = std::clamp(page, 1, pages);
    // Both ends are cut to the list's size, since an iterator past the end is not allowed. Page 3
    // of 25 friends at 10 a page runs from min(25, 20) = 20 to min(25, 30) = 25, which is five
    // people.
    const auto first = all.begin() + std::min<long>(long(all.size()), long(page - 1) * perPage);
    const auto last = all.begin() + std::min<long>(long(all.size()), long(page) * perPage);

    std::string body = "<p><b>Мои друзья</b> (" + std::to_string(all.size()) + ")</p>\n";
    body += itemList(c, std::vector<const Person*>(first, last), true);
    if (pages > 1) {
        // Each page link is an item of its own; the current page is plain text.
        body += "<ul class=\"pager\">\n";
        for (int n = 1; n <= pages; ++n) {
            if (n == page)
                body += "<li><div class=\"uc\">Страница " + std::to_string(n) + "</div></li>\n";
            else
                body += "<li><div class=\"uc\"><a href=\"/dk?st.cmd=userFriends&amp;st_page=" +
                        std::to_string(n) + "\">" + std::to_string(n) + "</a></div></li>\n";
        }
        body += "</ul>\n";
    }
    body += sectionLinks();
    return deck(card("friends", "Друзья", body));
}

// The people are filtered to those online beforehand, so itemList is told not to mark them.
std::string onlineFriendsPage(const PageContext& c)
{
    std::string body =
        "<p><b>Друзья на сайте</b></p>\n" + itemList(c, peopleOf(c.data, c.me.friends, true), false);
    return deck(card("online", "Друзья на сайте", body + sectionLinks()));
}

std::string birthdaysPage(const PageContext& c)
{
    std::string body = "<p><b>Дни рождения друзей</b></p>\n<p>";
    // Remembers whether a line was written. A list of friends can be non-empty and still give no
    // birthdays, so testing the list for emptiness would not be enough.
    bool any = false;
    for (const Person* p : peopleOf(c.data, c.me.friends, false)) {
        if (p->birthday.empty())
            continue;
        body += personLink(*p) + " — " + escape(p->birthday) + "<br/>";
        any = true;
    }
    // Both outcomes close the paragraph opened with the heading.
    body += any ? "</p>\n" : "Ни у кого из друзей не указан день рождения.</p>\n";
    return deck(card("birthdays", "Дни рождения", body + sectionLinks()));
}

std::string friendMainPage(const PageContext& c, const Person& person)
{
    const std::string id = person.id;
    std::string body = "<p align=\"center\">";
    // The picture's address is optional; without one the image and its line break are left out
    // together, and the name stands first.
    if (const auto url = pictureUrl(c.urls, person))
        body += "<img src=\"" + *url + "\" alt=\"\" width=\"128\" height=\"128\"/><br/>";
    body += "<b>" + escape(person.name) + "</b><br/><small>" +
            (person.online ? std::string("на сайте") : std::string("нет на сайте")) + "</small></p>\n";
    body += "<p><anchor>Написать сообщение<go href=\"" + writeLink(c, id) + "\"/></anchor></p>\n";
    // The questionnaire's link is the first link between the words "Форум" and "Анкета".
    body += "<p><a href=\"/dk?st.cmd=friendPhotos&amp;st.friendId=" + id +
            "\">Фото</a> | <a href=\"/dk?st.cmd=friendFriends&amp;st.friendId=" + id +
            "\">Друзья</a> | <a href=\"/dk?st.cmd=friendForum&amp;st.friendId=" + id +
            "\">Форум</a> | <a href=\"/dk?st.cmd=friendProfile&amp;st.friendId=" + id + "\">Анкета</a></p>\n";
    body += "<p><a href=\"/dk?st.cmd=userDlgs&amp;st.friendId=" + id + "\">Переписка</a></p>\n";
    body += sectionLinks();
    return deck(card("friend", person.name, body));
}

std::string questionnairePage(const PageContext& /*c*/, const Person& person)
{
    // The name and the sex are present for everyone, and any sex other than "female" is shown as
    // male. Values are kept raw here, because the output loop escapes labels and values; escaping
    // them earlier would do it twice.
    std::vector<Entry> entries{{"Имя:", person.name},
                               {"Пол:", person.sex == "female" ? "женский" : "мужской"}};
    if (!person.birthday.empty())
        entries.push_back({"День рождения:", person.birthday});
    // The person's own entries follow the fixed ones in their stored order.
    entries.insert(entries.end(), person.questionnaire.begin(), person.questionnaire.end());

    std::string body = "<p><b>Анкета: " + escape(person.name) + "</b></p>\n";
    // Label, a blank, "<br />" and the value's division, each entry on its line.
    for (const auto& e : entries)
        body += "<div class=\"uic\">" + escape(e.label) + " <br /><div class=\"v\">" + escape(e.value) +
                "</div></div>\n";
    body += "<p>" + personLink(person) + "</p>\n" + sectionLinks();
    return deck(card("profile", "Анкета", body));
}

std::string friendFriendsPage(const PageContext& c, const Person& person)
{
    std::string body = "<p><b>Друзья: " + escape(person.name) + "</b></p>\n" +
                       itemList(c, peopleOf(c.data, person.friends, false), true);
    body += "<p>" + personLink(person) + "</p>\n";
    return deck(card("friends", "Друзья", body + sectionLinks()));
}

// The text is the same for everyone apart from the name and the link back to the person.
std::string forumPage(const PageContext& /*c*/, const Person& person)
{
    std::string body =
        "<p><b>Форум: " + escape(person.name) + "</b></p>\n<p>Сообщений на форуме пока нет.</p>\n";
    body += "<p>" + personLink(person) + "</p>\n";
    return deck(card("forum", "Форум", body + sectionLinks()));
}

std::string guestsPage(const PageContext& c)
{
    std::vector<const Visit*> visits;
    // Goes from the last stored visit backwards and stops at 50 accepted ones. Visits by guests
    // without a person are left out here, which lets the loop below dereference person() directly.
    // Someone who came several times is listed once per visit.
    for (auto it = c.data.guests.rbegin(); it != c.data.guests.rend() && visits.size() < 50; ++it)
        if (it->host == c.me.id && c.data.person(it->guest))
            visits.push_back(&*it);

    std::string guests = "<p><b>Мои гости</b></p><p>";
    if (visits.empty())
        guests += "Никого нет.";
    for (const Visit* v : visits)
        guests += personPostAnchor(*c.data.person(v->guest)) + " " + escape(v->time) + "<br/>";
    guests += "</p><p><a href=\"#FriendMenu\">Меню</a></p>" + sectionLinks();

    // The card is for the latest guest, else for a friend, else for the user.
    const Person* menuPerson = visits.empty() ? nullptr : c.data.person(visits.front()->guest);
    if (!menuPerson && !c.me.friends.empty())
        menuPerson = c.data.person(c.me.friends.front());
    if (!menuPerson)
        menuPerson = &c.me;

    // The whole deck on one line: readers take it with `<wml>(.*?)</wml>`, the guests before the
    // friend menu card.
    std::string cards = card("guests", "Мои гости", guests) + friendMenuCard(c, *menuPerson, "guests");
    // Runs over the joined cards, so that line breaks written by the helpers, such as
    // sectionLinks, go too. It has to come before deck() wraps the result.
    std::erase(cards, '\n');
    return deck(cards);
}

// The form is always shown with the query as it was typed, escaped for the attribute. Results
// follow only if something remains after trimming, so a query of blanks gives the form alone.
std::string searchPage(const PageContext& c, const std::string& query)
{
    std::string body =
        "<p><b>Поиск людей</b></p>\n<p>Имя:<br/><input name=\"q\" type=\"text\" value=\"" + escape(query) +
        "\"/><br/><anchor>Найти<go href=\"/dk?st.cmd=usersSearch&amp;st.query=$(q)\"/></anchor></p>\n";
    // Matching goes through QString because its case-insensitive search also folds Cyrillic
    // letters, which a comparison of UTF-8 bytes would not do.
    const QString wanted = QString::fromUtf8(query).trimmed();
    if (!wanted.isEmpty()) {
        std::vector<const Person*> found;
        // The user is left out of the results. Once 50 people are found the rest are passed over,
        // so the number printed below is that of the people listed and does not exceed 50.
        for (const auto& p : c.data.people)
            if (p.id != c.me.id && QString::fromUtf8(p.name).contains(wanted, Qt::CaseInsensitive) &&
                found.size() < 50)
                found.push_back(&p);
        body += "<p>Найдено: " + std::to_string(found.size()) + "</p>\n" + itemList(c, found, true);
    }
    return deck(card("search", "Поиск людей", body + sectionLinks()));
}

// As on the birthdays page, the paragraph opened here is closed in either case below, after the
// groups or after the sentence for an empty list.
std::string groupsPage(const PageContext& c)
{
    std::string body = "<p><b>Мои группы</b></p>\n<p>";
    for (const auto& g : c.me.groups)
        body += "<a href=\"/dk?st.cmd=altGroupMain&amp;st.groupId=" + g.id + "\">" + escape(g.name) +
                "</a> (" + std::to_string(g.members) + ")<br/>";
    body += c.me.groups.empty() ? "Вы не состоите в группах.</p>\n" : "</p>\n";
    return deck(card("groups", "Группы", body + sectionLinks()));
}

// Takes the group's details from the argument alone, so the page is the same whether or not the
// user belongs to the group.
std::string groupPage(const PageContext& /*c*/, const Group& group)
{
    std::string body =
        "<p><b>" + escape(group.name) + "</b></p>\n<p>Участников: " + std::to_string(group.members) +
        "</p>\n<p>Обсуждений пока нет.</p>\n<p><a href=\"/dk?st.cmd=userAltGroups\">Мои группы</a></p>\n";
    return deck(card("group", group.name, body + sectionLinks()));
}

} // namespace site
