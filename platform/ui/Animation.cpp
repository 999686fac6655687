#include "platform/ui/Animation.h"

#include "platform/base/RunLoop.h"

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QSet>
#include <QWidget>

#include <memory>

namespace platform {
namespace {

const char kFrameAnimationName[] = "lumikoFrameAnimation";

QSet<QAbstractAnimation*>& tracked()
{
    static QSet<QAbstractAnimation*> set;
    return set;
}

} // namespace

namespace Animations {

void track(QAbstractAnimation* animation)
{
    tracked().insert(animation);
    QObject::connect(animation, &QAbstractAnimation::stateChanged,
                     [animation](QAbstractAnimation::State now) {
                         if (now == QAbstractAnimation::Stopped)
                             tracked().remove(animation);
                         else
                             tracked().insert(animation);
                     });
    QObject::connect(animation, &QObject::destroyed, [animation] { tracked().remove(animation); });
}

int running()
{
    int n = 0;
    for (QAbstractAnimation* a : tracked())
        n += a->state() == QAbstractAnimation::Running ? 1 : 0;
    return n;
}

bool settle(int timeoutMs)
{
    // Posted work runs first: a transition added just now starts on the next turn of the loop.
    return RunLoop::runUntil(
        [] {
            QCoreApplication::processEvents();
            return running() == 0;
        },
        timeoutMs);
}

} // namespace Animations

void animateFrames(const std::vector<FrameChange>& changes, double seconds, std::function<void()> done)
{
    // The callback runs when the last of the moves has ended, whichever way it ended. The count
    // holds one for this loop too: a widget named twice stops its own first move before the others
    // have started.
    auto remaining = std::make_shared<int>(1);
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    const auto oneEnded = [remaining, finish] {
        if (--*remaining == 0 && *finish)
            std::exchange(*finish, nullptr)();
    };

    const int ms = int(seconds * 1000 + 0.5);
    for (const FrameChange& change : changes) {
        if (!change.widget)
            continue;
        if (auto* old = change.widget->findChild<QPropertyAnimation*>(kFrameAnimationName,
                                                                      Qt::FindDirectChildrenOnly)) {
            old->stop(); // the widget stays where the old move had got to
            delete old;
        }
        if (ms <= 0) {
            change.widget->setGeometry(change.frame);
            continue;
        }
        auto* move = new QPropertyAnimation(change.widget, "geometry", change.widget);
        move->setObjectName(kFrameAnimationName);
        move->setDuration(ms);
        move->setEndValue(change.frame); // no start value: Qt starts from the present geometry
        move->setEasingCurve(QEasingCurve::InOutQuad);
        ++*remaining;
        // Finished, stopped by a newer move of the widget or destroyed with it: it counts once.
        auto ended = std::make_shared<bool>(false);
        const auto endOnce = [ended, oneEnded] {
            if (!std::exchange(*ended, true))
                oneEnded();
        };
        QObject::connect(move, &QAbstractAnimation::stateChanged, [endOnce](QAbstractAnimation::State now) {
            if (now == QAbstractAnimation::Stopped)
                endOnce();
        });
        QObject::connect(move, &QObject::destroyed, endOnce);
        Animations::track(move);
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
    oneEnded();
}

void animateFrame(QWidget* widget, const QRect& frame, double seconds, std::function<void()> done)
{
    animateFrames({{widget, frame}}, seconds, std::move(done));
}

} // namespace platform
