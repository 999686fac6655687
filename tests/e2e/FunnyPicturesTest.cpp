// The funny-pictures viewer end to end, from the home's second toolbar row: the two picture sites
// in turn (the double's recorded requests), a page without a picture, presses at once, the turn to
// landscape and back, and a save into the phone's Pictures folder.
#include "e2e/HeadlessApp.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QRect>

#include <gtest/gtest.h>

using e2e::frameOf;
using e2e::site;

namespace {

// The frames of the viewer's picture view and toolbar in a dump.
std::optional<QRect> frameOfClass(const QJsonObject& dump, const QString& className, int width)
{
    std::optional<QRect> found;
    for (const QJsonObject& view : e2e::visibleViews(dump))
        if (view.value(QStringLiteral("class")).toString() == className && frameOf(view).width() == width)
            found = frameOf(view);
    return found;
}

// The picture sites' pages asked for, in order: "A" or "B".
QStringList sitesAsked()
{
    QStringList sites;
    for (const auto& r : site().requests()) {
        if (r.host == QLatin1String("picturesA") && r.path == QLatin1String("/index.php")) {
            const int category = r.queryValue(QStringLiteral("r")).value_or(QString()).toInt();
            sites << (category >= 2 && category <= 14 ? QStringLiteral("A") : QStringLiteral("A?"));
        } else if (r.host == QLatin1String("picturesB") && r.path.startsWith(QLatin1String("/prikolnie/"))) {
            sites << QStringLiteral("B");
        }
    }
    return sites;
}

// The colour at a point of a screenshot, the point in window points.
QColor at(const e2e::Run& run, const QString& shot, QPoint point)
{
    const QImage image(run.out + QLatin1Char('/') + shot + QStringLiteral(".png"));
    const double scale = image.width() / 320.0;
    return image.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
}

class FunnyPicturesEndToEnd : public e2e::PhoneTest {
protected:
    static QString viewerOpened()
    {
        return signedIn() + QStringLiteral("tap-picture more.png\n"
                                           "tap-picture funnyfoto.png\n"
                                           "wait-for Фото приколы\n"
                                           "wait 1000\n");
    }
};

TEST_F(FunnyPicturesEndToEnd, TheSitesTakeTurnsAndAPageWithoutAPictureLeavesTheViewBlack)
{
    // Site B's first page answers with an error page: no picture in it.
    testsupport::SiteFault broken;
    broken.kind = QStringLiteral("status500");
    broken.host = QStringLiteral("picturesB");
    ASSERT_TRUE(site().injectFault(broken));
    const e2e::Run run = e2e::runApp(phone, viewerOpened() + QStringLiteral("shot first\n"
                                                                            "tap-picture more.png\n"
                                                                            "wait 1000\n"
                                                                            "shot cleared\n"
                                                                            "tap-picture more.png\n"
                                                                            "wait 1000\n"
                                                                            "shot third\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(sitesAsked(), QStringList({"A", "B", "A"}));
    const QPoint middle(160, 64 + 180);
    EXPECT_NE(at(run, "first", middle), QColor(Qt::black));
    EXPECT_EQ(at(run, "cleared", middle), QColor(Qt::black));
    EXPECT_NE(at(run, "third", middle), QColor(Qt::black)) << "the next press works";
}

TEST_F(FunnyPicturesEndToEnd, TwoPressesAtOnceEachTakeATurn)
{
    // Five loads in all: A, then B and A at once, then the next one is B's.
    const e2e::Run run = e2e::runApp(phone, viewerOpened() + QStringLiteral("tap-picture more.png 2\n"
                                                                            "wait 1500\n"
                                                                            "tap-picture more.png\n"
                                                                            "wait 1000\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QStringList sites = sitesAsked();
    ASSERT_EQ(sites.size(), 4) << sites.join(' ').toStdString();
    EXPECT_EQ(sites[0], "A");
    EXPECT_EQ(QStringList(sites.mid(1, 2)).filter("A").size(), 1) << sites.join(' ').toStdString();
    EXPECT_EQ(QStringList(sites.mid(1, 2)).filter("B").size(), 1) << sites.join(' ').toStdString();
    EXPECT_EQ(sites[3], "B") << "no turn was lost";
}

TEST_F(FunnyPicturesEndToEnd, TurningToLandscapeAndBackGivesTheTurnedFramesThenASaveIsOk)
{
    const e2e::Run run = e2e::runApp(phone, viewerOpened() + QStringLiteral("dump built\n"
                                                                            "rotate landscape-left\n"
                                                                            "dump landscape\n"
                                                                            "rotate portrait\n"
                                                                            "dump portrait\n"
                                                                            "tap-picture save.png\n"
                                                                            "wait 1000\n"
                                                                            "dump saved\n"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    struct Case {
        const char* dump;
        QRect picture;
        QRect toolbar;
    };
    // Window points: the viewer's view starts below the status and navigation bars.
    for (const Case& c : {Case{"built", QRect(0, 64, 320, 360), QRect(0, 64 + 360, 320, 60)},
                          Case{"portrait", QRect(0, 64, 320, 370), QRect(0, 64 + 370, 320, 50)}}) {
        const QJsonObject dump = run.dump(QString::fromLatin1(c.dump));
        EXPECT_EQ(frameOfClass(dump, "ImageView", 320), c.picture) << c.dump;
        EXPECT_EQ(frameOfClass(dump, "Toolbar", 320), c.toolbar) << c.dump;
    }
    const QJsonObject landscape = run.dump(QStringLiteral("landscape"));
    const auto picture = frameOfClass(landscape, "ImageView", 320);
    const auto toolbar = frameOfClass(landscape, "Toolbar", 480);
    ASSERT_TRUE(picture && toolbar);
    EXPECT_EQ(picture->size(), QSize(320, 225));
    EXPECT_EQ(picture->x(), 80);
    EXPECT_EQ(*toolbar, QRect(0, picture->y() + 225, 480, 50));

    EXPECT_TRUE(e2e::viewWithPicture(run.dump(QStringLiteral("saved")), QStringLiteral("savedok.png")));
    const QDir folder(phone.picturesFolder() + QStringLiteral("/Lumiko"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage(folder.filePath(files[0])).size(), QSize(320, 360));
}

} // namespace
