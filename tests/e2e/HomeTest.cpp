// The home screen end to end: every toolbar button opens its section of the site, and the two
// toolbar rows swap.
#include "e2e/HeadlessApp.h"

#include <QJsonArray>
#include <QRect>

#include <gtest/gtest.h>

using e2e::frameOf;
using e2e::site;

namespace {

struct Section {
    const char* picture;
    const char* title;
    const char* leftItem;
    const char* path; // what the web view asks the site for
    bool secondRow;
};

// The second-row entries must stay last: the test taps more.png once, before the first of them,
// and never goes back. Each picture also names a dump, so it must be unique. Paths are compared
// whole, the double slash included.
const Section kSections[] = {
    {"msgs.png", "Сообщения", "reload.png", "//dk?st.cmd=userDlgs", false},
    {"friends.png", "Друзья", "back.png", "//dk?st.cmd=userFriends", false},
    {"guests.png", "Гости", "back.png", "//dk?st.cmd=userGuests", false},
    {"friendsonline.png", "Друзья Онлайн", "back.png", "//dk?st.cmd=userFriendsOnline", false},
    {"search.png", "Поиск Людей", "back.png", "//dk?st.cmd=usersSearch", true},
    {"marks.png", "Оценки", "back.png", "//dk?st.cmd=userPhotoMarks", true},
    {"groups.png", "Группы", "back.png", "//dk?st.cmd=userAltGroups", true},
    {"foto.png", "Фото", "back.png", "//dk?st.cmd=userMenuPhoto", true},
};

// more.png and less.png are the swap buttons and belong to the row they are tapped in.
// funnyfoto.png has no entry in kSections, so only the row test covers it.
const char* const kFirstRow[] = {"msgs.png", "friends.png", "guests.png", "friendsonline.png", "more.png"};
const char* const kSecondRow[] = {"funnyfoto.png", "search.png", "marks.png",
                                  "groups.png",    "foto.png",   "less.png"};

// The picture of the item at the left of the navigation bar on display, or empty.
QString leftBarPicture(const QJsonObject& dump)
{
    QString picture;
    for (const QJsonObject& view : e2e::visibleViews(dump)) {
        const QString name = view.value(QStringLiteral("picture")).toString();
        const QRect frame = frameOf(view);
        // QRect::bottom() is top + height - 1, so an item at y 20 with height 44 ends at 63 and
        // passes, while one a point taller does not. The limit on right() keeps to the left half
        // of the 320-point window.
        if (!name.isEmpty() && frame.top() >= 20 && frame.bottom() < 64 && frame.right() < 160)
            picture = name;
    }
    return picture;
}

using Home = e2e::PhoneTest;

TEST_F(Home, EachToolbarButtonOpensItsSection)
{
    QString script = signedIn();
    bool secondRow = false;
    for (const Section& s : kSections) {
        if (s.secondRow && !secondRow) {
            script += QStringLiteral("tap-picture more.png\n");
            secondRow = true;
        }
        // Both %1 take the picture, so friends.png is tapped and then dumped into
        // friends.png.json. Waiting for the title in between keeps the dump from showing the
        // previous section.
        script += QStringLiteral("tap-picture %1\nwait-for %2\ndump %1\n")
                      .arg(QString::fromLatin1(s.picture), QString::fromUtf8(s.title));
    }
    // The last page's request reaches the site before the app goes.
    script += QStringLiteral("wait 500\n");
    const e2e::Run run = e2e::runApp(phone, script);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QStringList asked;
    for (const auto& r : site().requests())
        if (r.host == QLatin1String("site") && r.method == QLatin1String("GET"))
            asked << r.target;
    for (const Section& s : kSections) {
        const QJsonObject shown = run.dump(QString::fromLatin1(s.picture));
        EXPECT_EQ(e2e::navigationTitle(shown), QString::fromUtf8(s.title)) << s.picture;
        EXPECT_EQ(leftBarPicture(shown), QString::fromLatin1(s.leftItem)) << s.picture;
        // Looks for the path anywhere in the list, so neither the order of the requests nor a
        // repeated one matters.
        EXPECT_TRUE(asked.contains(QString::fromLatin1(s.path))) << s.path;
    }
}

TEST_F(Home, MoreThenLessLeavesTheFirstRowAloneAtTheToolbarPlace)
{
    const e2e::Run run = e2e::runApp(phone, signedIn() + QStringLiteral("dump start\n"
                                                                        "tap-picture more.png\ndump more\n"
                                                                        "tap-picture less.png\ndump less\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Covers y 434 to 483. Only a button's centre has to lie inside: one from 433 to 484 sticks
    // out at both ends, yet its centre, 458, passes.
    const QRect toolbarPlace(0, 64 + 370, 320, 50);
    // Counts the row's visible pictures and checks the place of each. EXPECT is needed here, as
    // ASSERT cannot return from a lambda that yields an int.
    const auto rowShown = [&](const QJsonObject& dump, const auto& row) {
        int shown = 0;
        for (const char* picture : row)
            if (const auto view = e2e::viewWithPicture(dump, QString::fromLatin1(picture))) {
                // The first row's buttons are 52 points high on the 50-point bar.
                EXPECT_TRUE(toolbarPlace.contains(frameOf(*view).center())) << picture;
                ++shown;
            }
        return shown;
    };
    // The count of 5 also proves that the dump exists; the 0 alone would hold for a missing one.
    for (const char* name : {"start", "less"}) {
        const QJsonObject dump = run.dump(QString::fromLatin1(name));
        EXPECT_EQ(rowShown(dump, kFirstRow), 5) << name;
        EXPECT_EQ(rowShown(dump, kSecondRow), 0) << name;
    }
    const QJsonObject more = run.dump(QStringLiteral("more"));
    EXPECT_EQ(rowShown(more, kFirstRow), 0);
    EXPECT_EQ(rowShown(more, kSecondRow), 6);
}

} // namespace
