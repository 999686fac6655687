// A page fetch on the main thread: the caller waits, the window does not.
#include "app/LaunchedAppTest.h"

#include "platform/ui/ActivityIndicator.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <thread>

using apptest::LaunchedAppTest;

namespace {

// Counts the paints of the app's window and the touches that reach anything at all.
class Observer : public QObject {
public:
    explicit Observer(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }

    int paints = 0;
    int touches = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto* widget = qobject_cast<QWidget*>(target); widget && widget->window() == m_window)
                ++paints;
        } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            ++touches;
        }
        return false;
    }

private:
    QWidget* m_window;
};

using BlockingFetch = LaunchedAppTest;

TEST_F(BlockingFetch, TheWindowPaintsAndTakesNoTapWhileTheMainThreadWaitsForAPage)
{
    launch();
    const QString path = QStringLiteral("/dk?st.cmd=userMain");

    // The answer as a plain blocking call gives it: the same fetch made off the main thread.
    QString plain;
    std::thread([&] { plain = WapConnector::sharedInstance().getSyncData(path); }).join();
    bool overlayRequestsDone = false;
    platform::RunLoop::post([&] { overlayRequestsDone = true; });
    ASSERT_TRUE(platform::RunLoop::runUntil([&] { return overlayRequestsDone; }, 2000));
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_EQ(app->activityView(), nullptr);

    testsupport::SiteFault delay;
    delay.kind = QStringLiteral("delay");
    delay.ms = 2000;
    delay.path = path;
    delay.count = 1;
    ASSERT_TRUE(screentest::site().injectFault(delay));

    // What the window itself shows (its backing store), every 100 ms of the wait.
    Observer observer(&window());
    QList<QImage> spinnerFrames;
    int overlaidFrames = 0;
    QTimer frames;
    frames.setInterval(100);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const QPixmap shown = window().screen()->grabWindow(window().winId());
        const qreal ratio = shown.devicePixelRatio();
        const QRect spinner(148, 228, 24, 24);
        spinnerFrames << shown.toImage().copy(
            QRectF(spinner.topLeft() * ratio, spinner.size() * ratio).toRect());
        if (app->activityView())
            ++overlaidFrames;
    });
    frames.start();
    // A tap on the login button meanwhile: with both fields empty it would explain them in an alert.
    QTimer::singleShot(700, [&] { touches::tap(&window(), QPointF(162, 384)); });

    QElapsedTimer clock;
    clock.start();
    const QString answer = WapConnector::sharedInstance().getSyncData(path);
    const qint64 waited = clock.elapsed();
    frames.stop();

    EXPECT_EQ(answer, plain);
    EXPECT_GE(waited, 1900);
    EXPECT_GE(observer.paints, 10);
    EXPECT_GE(overlaidFrames, 10);
    ASSERT_GE(spinnerFrames.size(), 10);
    int changes = 0;
    for (qsizetype i = 1; i < spinnerFrames.size(); ++i)
        changes += spinnerFrames[i] != spinnerFrames[i - 1];
    EXPECT_GE(changes, 5); // the spinner turned in the window, not just in a model
    EXPECT_EQ(app->activityView(), nullptr);

    settle();
    platform::RunLoop::runFor(50);
    EXPECT_EQ(observer.touches, 0);
    EXPECT_EQ(shownAlert(), nullptr);
    // Input goes through again once the fetch is over.
    touches::tap(&window(), QPointF(162, 384));
    settle();
    EXPECT_GT(observer.touches, 0);
    EXPECT_NE(shownAlert(), nullptr);
}

} // namespace
