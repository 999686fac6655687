/*
 * Builds the WML text of the mobile pages by plain string concatenation, from single links and
 * list items up to whole cards and the deck around them. Nothing here keeps state: each function
 * returns a new string made from its arguments. Names, titles and message texts pass through
 * escape() on the way in, while bodies, cards and hrefs are inserted as given and must already be
 * markup. Hence links are built with "&amp;" in them and go into attributes without a second
 * escaping.
 */
#include "Wml.h"

#include "Text.h"

namespace site {

std::string deck(std::string_view cards)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wml>";
    out += cards;
    out += "</wml>\n";
    return out;
}

// Only the title is escaped here. The id and body go in verbatim, so the body has to be finished
// markup.
std::string card(std::string_view id, std::string_view title, std::string_view body)
{
    std::string out = "<card id=\"";
    out += id;
    out += "\" title=\"";
    out += escape(title);
    out += "\">\n";
    out += body;
    out += "</card>\n";
    return out;
}

// Any value other than "none" and "default" means an own picture, whose address comes from the
// person's id and not from the value itself.
std::optional<std::string> pictureUrl(const Urls& urls, const Person& person)
{
    if (person.picture == "none")
        return std::nullopt;
    if (person.picture == "default")
        return urls.images +
               (person.sex == "female" ? "/res/stub/il_she_128.png" : "/res/stub/il_he_128.png");
    return urls.images + "/avatar/" + person.id + ".jpg";
}

std::string friendItem(const PageContext& c, const Person& person, bool markOnline)
{
    // The name cell opens with exactly `<td valign="middle">`: readers skip the 20 characters
    // after the picture cell's "</td>" and take the link that follows.
    std::string out = "<li><div class=\"uc\"><table><tr><td>";
    if (const auto url = pictureUrl(c.urls, person))
        out += "<img src=\"" + *url + "\" alt=\"\" width=\"50\" height=\"50\"/>";
    else
        out += "&#160;";
    // The online mark comes after the closing "</a>", so the link text stays the bare name.
    out += "</td><td valign=\"middle\"><a href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + person.id +
           "&amp;st.frwd=on\">" + escape(person.name) + "</a>";
    if (markOnline && person.online)
        out += " <small>на сайте</small>";
    out += "</td></tr></table></div></li>\n";
    return out;
}

std::string personPostAnchor(const Person& person)
{
    // The id's value comes before the first "friendId" and the name's value after it; the site
    // writes value before name in these fields.
    return "<anchor>" + escape(person.name) +
           "<go method=\"post\" href=\"/dk?st.cmd=friendMain\"><postfield value=\"" + person.id +
           "\" name=\"st.friendId\"/><postfield value=\"" + escape(person.name) +
           "\" name=\"st.friendNick\"/></go></anchor>";
}

// The result is attribute text, not a raw address: its separators are already "&amp;".
std::string writeLink(const PageContext& c, const std::string& personId)
{
    return "/dk?st.cmd=friendMsgWrite&amp;st_friendId=" + personId + "&amp;tkn=" + c.session.tkn;
}

std::string friendMenuCard(const PageContext& c, const Person& person, std::string_view backCard)
{
    // Starts with "&amp;" because it is appended to hrefs that already carry st.cmd as their first
    // parameter.
    const std::string tail = "&amp;st.friendId=" + person.id + "&amp;tkn=" + c.session.tkn;
    const auto anchor = [](std::string_view title, const std::string& href) {
        return "<anchor>" + std::string(title) + "<go href=\"" + href + "\"/></anchor>";
    };
    std::string body = "<p><b>" + escape(person.name) + "</b><br/>";
    body += anchor("Написать сообщение", writeLink(c, person.id)) + "<br/>";
    body += anchor("Переписка", "/dk?st.cmd=userDlgs" + tail) + "<br/>";
    body += anchor("Форум", "/dk?st.cmd=friendForum" + tail) + "<br/>";
    body += anchor("Фото", "/dk?st.cmd=friendPhotos" + tail) + "<br/>";
    body += anchor("Друзья", "/dk?st.cmd=friendFriends" + tail) + "<br/>";
    body += anchor("Анкета", "/dk?st.cmd=friendProfile" + tail);
    body += "<br/>-<br/><a href=\"#" + std::string(backCard) + "\">Назад</a></p>";
    // The name goes in unescaped because card() escapes the title; escaping it here too would turn
    // "&" into "&amp;amp;".
    std::string out = card("FriendMenu", person.name, body);
    // One line: the guests page keeps its whole deck on a single line.
    std::erase(out, '\n');
    return out;
}

std::string multiline(const std::string& text)
{
    std::string out;
    // Escaping comes first, or the "<br/>" added below would be escaped as well. Dropping '\r'
    // makes "a\r\nb" come out as "a<br/>b", with one break.
    for (char ch : escape(text)) {
        if (ch == '\n')
            out += "<br/>";
        else if (ch != '\r')
            out += ch;
    }
    return out;
}

std::string messageHtml(const std::string& text, const std::string& picture)
{
    std::string out = multiline(text);
    if (!picture.empty()) {
        // The space only separates text from picture; a message with just a picture starts with
        // the tag itself.
        if (!out.empty())
            out += ' ';
        // Exactly this form: readers cut the source value, its quotes and the ten characters of
        // ` alt="" />` after it.
        out += "<img src=\"" + escape(picture) + "\" alt=\"\" />";
    }
    return out;
}

std::string sectionLinks()
{
    return "<p><a href=\"/dk?st.cmd=userMain\">Главная</a> | <a href=\"/dk?st.cmd=userDlgs\">Сообщения</a> | "
           "<a href=\"/dk?st.cmd=userFriends\">Друзья</a> | <a href=\"/dk?st.cmd=userFriendsOnline\">Друзья "
           "онлайн</a> | <a href=\"/dk?st.cmd=userGuests\">Гости</a> | <a "
           "href=\"/dk?st.cmd=userMenuPhoto\">Фото</a> | <a href=\"/dk?st.cmd=userPhotoMarks\">Оценки</a> | "
           "<a href=\"/dk?st.cmd=userAltGroups\">Группы</a> | <a href=\"/dk?st.cmd=usersSearch\">Поиск</a> | "
           "<a href=\"/dk?st.cmd=userFriendsBirthday\">Дни рождения</a> | <a "
           "href=\"/dk?st.cmd=logoff\">Выход</a></p>\n";
}

} // namespace site
