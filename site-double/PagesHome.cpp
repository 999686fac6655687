// Sign-in pages and the user's main page.
#include "Pages.h"

#include "Text.h"

namespace site {

std::string loginPage(LoginNote note)
{
    std::string body = "<p><b>Вход на сайт</b></p>\n";
    switch (note) {
    case LoginNote::None:
        break;
    case LoginNote::Wrong:
        body += "<p><b>Неверный логин или пароль</b></p>\n";
        break;
    case LoginNote::BadLoginForm:
        body += "<p><b>Неправильно указан логин.</b> Логин состоит из букв, цифр и знаков . _ - @ +</p>\n";
        break;
    case LoginNote::PictureCode:
        body += "<p>Слишком много попыток входа. Введите код на картинке:<br/><img src=\"/res/captcha/" +
                randomDigits(4) +
                ".png\" alt=\"код\"/><br/><input name=\"code\" type=\"text\" value=\"\"/></p>\n";
        break;
    case LoginNote::Blocked:
        body += "<p><b>Ваш профиль заблокирован</b> за нарушение правил сайта.</p>\n";
        break;
    case LoginNote::SignedOut:
        body += "<p>Вы вышли с сайта.</p>\n";
        break;
    }
    body += "<p>Логин:<br/><input name=\"login\" type=\"text\" value=\"\"/><br/>Пароль:<br/>"
            "<input name=\"password\" type=\"password\" value=\"\"/><br/>"
            "<anchor>Войти<go method=\"post\" href=\"/dk?bk=GuestMainRB&amp;st.cmd=main&amp;tkn=\">"
            "<postfield name=\"fr.posted\" value=\"set\"/><postfield name=\"fr.login\" value=\"$(login)\"/>"
            "<postfield name=\"fr.password\" value=\"$(password)\"/></go></anchor></p>\n";
    return deck(card("login", "Вход", body));
}

std::string messagePage(std::string_view title, std::string_view text)
{
    return deck(card("info", title,
                     "<p>" + escape(text) + "</p>\n<p><a href=\"/dk?st.cmd=userMain\">На главную</a></p>\n"));
}

namespace {

// The new-message notice. Readers take: the first link of the page as the reply's target and the
// first "st_friendId=" digits as the sender; the notice text from 21 characters after the words
// "Вам сообщение от" (the words and `</b> `) to the first ">-<"; the sender in the first <b>; the
// text as the greedy <p align="left"> line; and the close form `Закрыть<go method="post" ...>`
// with its three fields in order.
std::string notice(const PageContext& c, const Notice& n)
{
    const Person* from = c.data.person(n.from);
    const std::string name = from ? escape(from->name) : "?";
    std::string out = "<p align=\"center\"><b>Вам сообщение от</b> <b>" + name + "</b></p>\n";
    out += "<p align=\"left\">" + messageHtml(n.text, n.picture) + "</p>\n";
    out += "<p align=\"center\"><anchor>Ответить<go href=\"" + writeLink(c, n.from) +
           "\"/></anchor> | <anchor>Закрыть<go method=\"post\" "
           "href=\"/dk?st.cmd=userMain&amp;st.evt=close&amp;tkn=" +
           c.session.tkn + "\"><postfield name=\"eds.eventId\" value=\"" + std::to_string(n.eventId) +
           "\"/><postfield name=\"eds.eventExt\" value=\"" + std::to_string(n.eventExt) +
           "\"/><postfield name=\"eds.action\" value=\"button_close\"/></go></anchor></p>\n";
    out += "<p>-</p>\n";
    return out;
}

} // namespace

std::string mainPage(const PageContext& c)
{
    std::string body;
    // The notice comes first so that its reply link is the first link of the page.
    for (const auto& n : c.data.notices) {
        if (n.to == c.me.id) {
            body += notice(c, n);
            break;
        }
    }
    int waiting = 0;
    for (const auto& n : c.data.notices)
        waiting += n.to == c.me.id ? 1 : 0;

    // The name, then "<div>" on the same line.
    body += "<div class=\"ctbI\">" + escape(c.me.name) + "<div><small>Моя страница</small></div></div>\n";
    if (const auto url = pictureUrl(c.urls, c.me))
        body += "<p><img src=\"" + *url + "\" alt=\"\" width=\"80\" height=\"80\"/></p>\n";
    body +=
        "<p><a href=\"/dk?st.cmd=userDlgs\">Сообщения</a>" +
        (waiting > 0 ? " <b>(+" + std::to_string(waiting) + ")</b>" : std::string()) +
        "<br/><a href=\"/dk?st.cmd=userFriends\">Друзья</a> (" + std::to_string(c.me.friends.size()) +
        ")<br/><a href=\"/dk?st.cmd=userGuests\">Гости</a><br/><a href=\"/dk?st.cmd=userMenuPhoto\">Фото</a>"
        "<br/><a href=\"/dk?st.cmd=userPhotoMarks\">Оценки</a><br/><a "
        "href=\"/dk?st.cmd=userAltGroups\">Группы</a><br/><a href=\"/dk?st.cmd=usersSearch\">Поиск "
        "людей</a></p>\n";

    std::vector<const Person*> online;
    for (const auto& id : c.me.friends)
        if (const Person* p = c.data.person(id); p && p->online)
            online.push_back(p);

    body += "<p><b>Друзья на сайте</b></p>\n";
    if (online.empty()) {
        body += "<p>Никого нет.</p>\n";
    } else {
        body += "<ul>\n";
        for (const Person* p : online)
            body += friendItem(c, *p, false);
        body += "</ul>\n";
    }
    // The label, its closing "</b>", then the names on one line.
    body += "<p><b>На сайте:</b></p>\n<p align=\"center\">";
    for (size_t i = 0; i < online.size(); ++i) {
        if (i > 0)
            body += ", ";
        body += "<anchor>" + escape(online[i]->name) +
                "<go href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + online[i]->id + "\"/></anchor>";
    }
    body += "</p>\n";
    body += sectionLinks();
    return deck(card("main", "Моя страница", body));
}

} // namespace site
