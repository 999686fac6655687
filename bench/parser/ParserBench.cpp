// Every page analysis on pages the size the site serves: a main page with a notice and 50 friend
// items, a dialogs page of 50 entries, a guests page of 50 guests, a photos page, a funny-picture
// page, and each analysis once more on a page of about 300 KB. The list analyses run on pages of
// 3 MB and 20 MB too, with the count of what they found ("items"). Throughput is in bytes of the
// page as it arrives (UTF-8), over the analysing thread's CPU time.

#include "core/model/Globals.h"
#include "core/model/Parser.h"
#include "messaging/model/FriendMenuStructure.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

namespace {

// LUMIKO_TEST_DATA_DIR must be a string literal from the build, as it is joined with "/pages/" at
// compile time. A file that cannot be opened gives an empty text.
QString saved(const char* name)
{
    QFile file(QStringLiteral(LUMIKO_TEST_DATA_DIR "/pages/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The generators take the name at i modulo 5, so item 5 has the first name again while its id goes
// on counting.
const QStringList names = {QStringLiteral("Вася"), QStringLiteral("Оля Иванова"), QStringLiteral("Петя"),
                           QStringLiteral("Маша Петрова"), QStringLiteral("Анна-Мария Соколова")};

// arg() replaces every occurrence of the lowest marker, so one id fills both the picture address
// and the link. Item 7 gets id 5007 and the name at index 2, "Петя".
QString friendItem(int i)
{
    return QStringLiteral(
               "<li><div class=\"uc\"><table><tr><td><img src=\"https://i.network.example/avatar/%1.jpg\" "
               "alt=\"\" width=\"50\" height=\"50\"/></td><td valign=\"middle\"><a "
               "href=\"/dk?st.cmd=friendMain&amp;st.friendId=%1&amp;st.frwd=on\">%2</a> <small>на "
               "сайте</small></td></tr></table></div></li>\n")
        .arg(5000 + i)
        .arg(names[i % names.size()]);
}

// The text has %2 before %1, but arg() goes by the number and not the place, so the id still comes
// first below. Ids and names match friendItem's for the same i.
QString onlineAnchor(int i)
{
    return QStringLiteral("<anchor>%2<go href=\"/dk?st.cmd=friendMain&amp;st.friendId=%1\"/></anchor>")
        .arg(5000 + i)
        .arg(names[i % names.size()]);
}

// Hours run from 10 to 21 and minutes from 10 to 59, so both have two digits without padding.
// Every seventh entry, from 0 on, ends in a picture. Entry 7 is id 5007, "Петя", 17:17, with
// photo/7.jpg; entry 13 is id 5013, 11:23, without one.
QString dialogEntry(int i)
{
    return QStringLiteral(
               "<anchor>%2<go href=\"/dk?st.cmd=userDlgs&amp;st.friendId=%1&amp;tkn=8841\"><setvar "
               "value=\"%1\" name=\"fid\"/></go></anchor><br/>%3:%4&nbsp;<br/>Привет! Как дела? Пиши, "
               "когда будешь дома.%5<br/>---\n")
        .arg(5000 + i)
        .arg(names[i % names.size()])
        .arg(10 + i % 12)
        .arg(10 + i % 50)
        .arg(i % 7 == 0 ? QStringLiteral(" <img src=\"photo/%1.jpg\" alt=\"\" />").arg(i) : QString());
}

// Here the id is in a form field and not in the link as in the other lists, and the name appears
// twice, as the anchor's text and as a field.
QString guestAnchor(int i)
{
    return QStringLiteral(
               "<anchor>%2<go method=\"post\" href=\"/dk?st.cmd=friendMain\"><postfield value=\"%1\" "
               "name=\"st.friendId\"/><postfield value=\"%2\" name=\"st.friendNick\"/></go></anchor> "
               "вчера 21:%3<br/>")
        .arg(5000 + i)
        .arg(names[i % names.size()])
        .arg(10 + i % 50);
}

// The one number, 300 for the first item, goes into the link, the picture's address and the
// caption, which a line break splits in two.
QString photoItem(int i)
{
    return QStringLiteral(
               "<p align=\"center\"><a href=\"/dk?st.cmd=userPhoto&amp;st.photoId=%1\"><img alt=\"Фото\" "
               "src=\"https://i.network.example/photo/%1.jpg\" /></a><br/>Лето на даче<br/>день "
               "%1</p><p>-</p>")
        .arg(300 + i);
}

// Calls item with 0 to count - 1, so a larger page begins with the same items as a smaller one.
QString repeated(QString (*item)(int), int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += item(i);
    return out;
}

// The page analyses read: the notice and card of the saved pages around generated lists.
// Puts items right after the first occurrence of marker in page.
void insertAfter(QString& page, const QString& marker, const QString& items)
{
    // The marker has to occur in the page. "<ul>\n" has five characters: found at 100, it stays in
    // place and the items start at 105.
    page.insert(page.indexOf(marker) + marker.size(), items);
}

// Each friend goes in twice, once in the friend list and once among those online, so 50 friends
// add 100 pieces of markup.
QString mainPage(int friends)
{
    QString page = saved("main-notice.wml");
    insertAfter(page, QStringLiteral("<ul>\n"), repeated(friendItem, friends));
    // The friend items put in above do not contain this marker, so the search still ends at the
    // saved page's own heading.
    insertAfter(page, QStringLiteral("<b>На сайте:</b></p>\n<p align=\"center\">"),
                repeated(onlineAnchor, friends));
    return page;
}

QString dialogsPage(int entries)
{
    QString page = saved("dialogs.wml");
    insertAfter(page, QStringLiteral("<p align=\"left\">\n"), repeated(dialogEntry, entries));
    return page;
}

QString guestsPage(int guests)
{
    QString page = saved("guests.wml");
    insertAfter(page, QStringLiteral("<p><b>Мои гости</b></p><p>"), repeated(guestAnchor, guests));
    return page;
}

QString photosPage(int photos)
{
    QString page = saved("photos.wml");
    const QString end = QStringLiteral("<div id=\"menuCd\">");
    // Put in front of the marker, unlike insertAfter, so the photos stand before the menu.
    page.insert(page.indexOf(end), repeated(photoItem, photos));
    return page;
}

// The big pages hold about 300 KB of UTF-8 in the same form, for every analysis.
struct Pages {
    // The members are initialised in the order they are declared, and bigPicture is built from
    // pictureA, which therefore has to stay above it.
    QString main = mainPage(50);
    QString dialogs = dialogsPage(50);
    QString guests = guestsPage(50);
    QString photos = photosPage(5);
    QString pictureA = saved("picture-a.html");
    // The counts of the big pages differ because the items differ in length; a longer item needs a
    // smaller count for the same size.
    QString bigMain = mainPage(800);
    QString bigDialogs = dialogsPage(1250);
    QString bigGuests = guestsPage(1400);
    QString bigPhotos = photosPage(1500);
    // The picture page comes last, behind 1000 friend items that have image tags of their own.
    QString bigPicture = repeated(friendItem, 1000) + pictureA;
};

const Pages& pages()
{
    // Built once, on the first call, and shared by all benchmarks after that. The call is made
    // before measure enters its timed loop, so building the pages is not measured.
    static const Pages p;
    return p;
}

const Parser& parser()
{
    return Parser::sharedInstance();
}

// Times the loop alone; the conversions to UTF-8 come after it.
void measure(benchmark::State& state, const QString& page,
             const std::function<void(const QString&)>& analysis)
{
    for (auto _ : state)
        analysis(page);
    // The size is taken from the UTF-8 form because QString counts UTF-16 units: a Cyrillic letter
    // is one of those but two bytes on arrival. The iterations are widened first, so that the
    // product is computed in 64 bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * page.toUtf8().size());
    state.counters["page_KB"] = double(page.toUtf8().size()) / 1024;
}

// The pages are named by pointers to members, so registering does not build them; they are looked
// up when a benchmark runs. By then this function has returned, hence the lambdas capture by copy.
void registerOn(const char* name, const QString Pages::*page, const QString Pages::*big,
                std::function<void(const QString&)> analysis)
{
    benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { measure(s, pages().*page, analysis); });
    benchmark::RegisterBenchmark((std::string(name) + "/300KB").c_str(),
                                 [=](benchmark::State& s) { measure(s, pages().*big, analysis); });
}

// A page of about `bytes` made by `page` from a count of items, built when its row first runs.
void registerHuge(const char* name, qsizetype bytes, QString (*page)(int),
                  qsizetype (*analysis)(const QString&))
{
    const qsizetype count = bytes / (page(100).toUtf8().size() - page(0).toUtf8().size()) * 100;
    const std::string label = std::string(name) + "/" + std::to_string(bytes >> 20) + "MB";
    benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) {
        static std::map<std::string, QString> built;
        QString& text = built[label];
        if (text.isEmpty())
            text = page(int(count));
        qsizetype found = 0;
        measure(s, text, [&](const QString& p) { found = analysis(p); });
        s.counters["items"] = double(found);
    })->Unit(benchmark::kMillisecond);
}

void registerAll()
{
    using P = Pages;
    registerOn("validteLogin", &P::main, &P::bigMain, [](const QString& p) { parser().validteLogin(p); });
    registerOn("getuserName", &P::main, &P::bigMain, [](const QString& p) { parser().getuserName(p); });
    registerOn("findTkn", &P::dialogs, &P::bigDialogs, [](const QString& p) { parser().findTkn(p); });
    registerOn("checkIfHaveNewMessagesAfterLogin", &P::main, &P::bigMain,
               [](const QString& p) { parser().checkIfHaveNewMessagesAfterLogin(p); });
    registerOn("extractNewMessagesAfterLogin", &P::main, &P::bigMain,
               [](const QString& p) { parser().extractNewMessagesAfterLogin(p); });
    registerOn("extractMessages", &P::dialogs, &P::bigDialogs,
               [](const QString& p) { parser().extractMessages(p); });
    registerOn("extractFriendMenuFromMessagesPage", &P::dialogs, &P::bigDialogs,
               [](const QString& p) { parser().extractFriendMenuFromMessagesPage(p); });
    registerOn("extractFriends", &P::main, &P::bigMain, [](const QString& p) { parser().extractFriends(p); });
    registerOn("extractOnlineFriends", &P::main, &P::bigMain,
               [](const QString& p) { parser().extractOnlineFriends(p); });
    registerOn("extractGuests", &P::guests, &P::bigGuests,
               [](const QString& p) { parser().extractGuests(p); });
    registerOn("getImagesPathes", &P::photos, &P::bigPhotos, [](const QString& p) {
        QStringList captions;
        parser().getImagesPathes(p, captions);
    });
    registerOn("getImagePath", &P::photos, &P::bigPhotos, [](const QString& p) { parser().getImagePath(p); });
    registerOn("checkforlinebreaksandmergethem", &P::photos, &P::bigPhotos,
               [](const QString& p) { parser().checkforlinebreaksandmergethem(p); });
    registerOn("getImgUrl", &P::pictureA, &P::bigPicture, [](const QString& p) { parser().getImgUrl(p); });

    for (const qsizetype bytes : {qsizetype(3) << 20, qsizetype(20) << 20}) {
        registerHuge("extractFriends", bytes, mainPage,
                     [](const QString& p) { return parser().extractFriends(p).size(); });
        registerHuge("extractMessages", bytes, dialogsPage,
                     [](const QString& p) { return parser().extractMessages(p).size(); });
        registerHuge("extractGuests", bytes, guestsPage,
                     [](const QString& p) { return parser().extractGuests(p).size(); });
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The analyses log whole pages and keep a copy of the friends page: both out of the way.
    platform::Log::setEchoToStandardError(false);
    platform::Log::setFilePath(QStringLiteral("/dev/null"));
    // Lives until main returns, so the directory is there for the whole run and is removed
    // afterwards.
    QTemporaryDir store;
    platform::Settings::override(platform::Settings::Key::TempDir, store.path());
    FriendMenuStructure::sharedInstance().setBAddPageLinks(true);

    // Has to come before RunSpecifiedBenchmarks, which runs what is registered by then.
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
