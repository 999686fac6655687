// The dialogs page, the form for writing a message and the answer to a post.
#include "Pages.h"

#include "Text.h"

namespace site {
namespace {

// The cap counts accepted entries, so messages skipped by the filters in dialogsPage do not use it
// up.
constexpr size_t entriesShown = 30;

// Expects a message that has the user on one side; dialogsPage drops the others before it asks.
// For a message to oneself both sides are equal and the user's own id comes back.
std::string partnerOf(const Message& m, const std::string& me)
{
    return m.from == me ? m.to : m.from;
}

// One entry, on one line: the sender as an anchor whose setvar holds (value first) the id a
// reply goes to, "<br/>", the time with one "&nbsp;", "<br/>", the text, "<br/>---".
std::string entry(const PageContext& c, const Message& m)
{
    const Person* sender = c.data.person(m.from);
    // The anchor shows the sender but must lead to the other side. For user 7 and a message from 7
    // to 9 it carries the name of 7 and the id 9, so a reply goes to 9.
    const std::string partner = partnerOf(m, c.me.id);
    return "<anchor>" + (sender ? escape(sender->name) : std::string("?")) +
           "<go href=\"/dk?st.cmd=userDlgs&amp;st.friendId=" + partner + "&amp;tkn=" + c.session.tkn +
           "\"><setvar value=\"" + partner + "\" name=\"fid\"/></go></anchor><br/>" + escape(m.time) +
           "&nbsp;<br/>" + messageHtml(m.text, m.picture) + "<br/>---\n";
}

} // namespace

// An empty withPerson shows the messages of all correspondences together; otherwise it is the id
// of the one partner to keep.
std::string dialogsPage(const PageContext& c, const std::string& withPerson)
{
    std::vector<const Message*> shown;
    // The walk starts at the end of the stored list, so shown.front() is the last stored message
    // that passed the filters. The menu card below relies on that order.
    for (auto it = c.data.dialogs.rbegin(); it != c.data.dialogs.rend() && shown.size() < entriesShown;
         ++it) {
        if (it->from != c.me.id && it->to != c.me.id)
            continue;
        if (!withPerson.empty() && partnerOf(*it, c.me.id) != withPerson)
            continue;
        shown.push_back(&*it);
    }

    // The card is for the person of the correspondence, else whoever wrote last, else a friend.
    const Person* menuPerson = withPerson.empty() ? nullptr : c.data.person(withPerson);
    // Each step also runs when the previous one gave an id that person() does not know. The last
    // fallback, the user, cannot be null, which is why menuPerson is dereferenced below without a
    // check.
    if (!menuPerson && !shown.empty())
        menuPerson = c.data.person(partnerOf(*shown.front(), c.me.id));
    if (!menuPerson && !c.me.friends.empty())
        menuPerson = c.data.person(c.me.friends.front());
    if (!menuPerson)
        menuPerson = &c.me;

    std::string list =
        "<p><b>" + std::string(withPerson.empty() ? "Сообщения" : "Переписка: " + escape(menuPerson->name)) +
        "</b> <a href=\"#FriendMenu\">Меню</a></p>\n<p align=\"left\">\n";
    if (shown.empty())
        list += "Сообщений нет.\n";
    for (const Message* m : shown)
        list += entry(c, *m);
    list += "</p>\n" + sectionLinks();

    return deck(friendMenuCard(c, *menuPerson, "dlgs") + "\n" + card("dlgs", "Сообщения", list));
}

std::string writePage(const PageContext& c, const Person& to)
{
    const std::string link = writeLink(c, to.id);
    std::string body = "<p>Кому: <b>" + escape(to.name) + "</b></p>\n";
    // $(msg) is a WML variable that the browser fills from the input named "msg" when the form is
    // sent, so the two names must stay equal. The recipient's id travels as a posted field of its
    // own.
    body += "<p>Сообщение:<br/><input name=\"msg\" type=\"text\" value=\"\" maxlength=\"1000\"/><br/>"
            "<anchor>Отправить<go method=\"post\" href=\"" +
            link +
            "\"><postfield name=\"fr_send\" value=\"submit\"/><postfield name=\"fr_button\" value=\"on\"/>"
            "<postfield name=\"fr_msg\" value=\"$(msg)\"/><postfield name=\"st_friendId\" value=\"" +
            to.id + "\"/></go></anchor></p>\n";
    body += "<p><a href=\"/dk?st.cmd=userDlgs&amp;st.friendId=" + to.id +
            "\">Переписка</a> | <a href=\"/dk?st.cmd=friendMain&amp;st.friendId=" + to.id + "\">" +
            escape(to.name) + "</a></p>\n";
    body += sectionLinks();
    return deck(card("write", "Новое сообщение", body));
}

std::string postedPage(const PageContext& c, const Person& to)
{
    std::string body = "<p><a href=\"/dk?st.cmd=userDlgs&amp;st.friendId=" + to.id +
                       "&amp;tkn=" + c.session.tkn + "\">Переписка с " + escape(to.name) +
                       "</a></p>\n<p>Сообщение отправлено.</p>\n";
    body += sectionLinks();
    return deck(card("sent", "Сообщение отправлено", body));
}

} // namespace site
