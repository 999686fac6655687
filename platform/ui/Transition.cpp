/*
 * Slides a snapshot of a widget over the widget's own place, and keeps the widget at zero opacity
 * meanwhile. Transition::add() makes a hidden player beside the widget and posts its start to the
 * run loop; the start takes the snapshot and runs an animation whose value moves the painted
 * picture. Finishing, being replaced and losing the widget all lead to end(), which restores the
 * widget and reports the stop once. Live players share one static list, searched by widget and
 * key.
 */
#include "platform/ui/Transition.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

const QString Transition::kTransitionKey = QStringLiteral("transition");

// Draws the widget's look sliding in, just above the widget in its parent, while the widget
// itself is kept invisible (but in place and touchable) under it.
class TransitionPlayer : public QWidget {
public:
    TransitionPlayer(QWidget* target, const Transition& transition, const QString& key)
        : QWidget(target->parentWidget()), m_target(target), m_transition(transition), m_key(key)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        // Listed before it starts, so a transition still waiting for its turn can be found,
        // replaced and reported as playing.
        players().append(this);
        // QPointers to the target are already null when destroyed is emitted, so end() leaves the
        // dying widget alone.
        connect(target, &QObject::destroyed, this, [this] { end(false); });
    }

    ~TransitionPlayer() override { players().removeAll(this); }

    static QList<TransitionPlayer*>& players()
    {
        static QList<TransitionPlayer*> list;
        return list;
    }

    static TransitionPlayer* find(const QWidget* target, const QString& key)
    {
        // An ended player stays listed until its deferred deletion, hence the test of m_ended.
        for (TransitionPlayer* p : players())
            if (p->m_target == target && p->m_key == key && !p->m_ended)
                return p;
        return nullptr;
    }

    void start()
    {
        // Replaced while waiting: the stop callback has already run, so nothing may start now.
        if (m_ended)
            return;
        if (!m_target) {
            end(false);
            return;
        }
        // The snapshot must come before the opacity effect below, or it would show nothing.
        m_look = m_target->grab();
        setGeometry(m_target->geometry());
        // Two steps put the player directly above the target: first right under it, then the
        // target right under the player. Other siblings keep their order.
        stackUnder(m_target);
        m_target->stackUnder(this);
        // Setting an effect deletes the one in place, so a widget that has its own keeps it and
        // stays visible under the sliding picture.
        if (!m_target->graphicsEffect()) {
            auto* invisible = new QGraphicsOpacityEffect(m_target);
            invisible->setOpacity(0);
            m_target->setGraphicsEffect(invisible);
            m_hidEffect = invisible;
        }
        show();

        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        // Seconds become rounded milliseconds, at least 1: 0.25 gives 250.
        m_animation->setDuration(std::max(1, int(m_transition.duration() * 1000 + 0.5)));
        m_animation->setEasingCurve(curve(m_transition.timing()));
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_progress = v.toDouble();
            update();
        });
        connect(m_animation, &QAbstractAnimation::finished, this, [this] { end(true); });
        Animations::track(m_animation);
        m_animation->start();
        if (m_transition.m_onStart)
            m_transition.m_onStart(m_transition);
    }

    void end(bool finished)
    {
        // The flag is set before anything else, so a later cause, or a callback that comes back
        // here, does nothing.
        if (std::exchange(m_ended, true))
            return;
        if (m_animation)
            m_animation->stop();
        // Removes the effect only while it is still the one start() installed.
        if (m_target && m_hidEffect && m_target->graphicsEffect() == m_hidEffect)
            m_target->setGraphicsEffect(nullptr);
        hide();
        // The copy keeps the callback alive even if it destroys this player, for instance by
        // deleting the parent.
        const Transition transition = m_transition;
        deleteLater();
        if (transition.m_onStop)
            transition.m_onStop(transition, finished);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The share of the way still to go. At progress 0.25 and width 320, FromRight draws at x =
        // 240 and FromLeft at x = -240.
        const double left = 1.0 - m_progress;
        QPointF at;
        switch (m_transition.subtype()) {
        case Transition::Subtype::FromRight:
            at = {left * width(), 0};
            break;
        case Transition::Subtype::FromLeft:
            at = {-left * width(), 0};
            break;
        case Transition::Subtype::FromBottom:
            at = {0, left * height()};
            break;
        case Transition::Subtype::FromTop:
            at = {0, -left * height()};
            break;
        }
        p.drawPixmap(at, m_look);
    }

private:
    static QEasingCurve curve(Transition::Timing timing)
    {
        switch (timing) {
        case Transition::Timing::EaseIn:
            return QEasingCurve::InQuad;
        case Transition::Timing::EaseOut:
            return QEasingCurve::OutQuad;
        case Transition::Timing::EaseInEaseOut:
            return QEasingCurve::InOutQuad;
        case Transition::Timing::Linear:
            break;
        }
        return QEasingCurve::Linear;
    }

    QPointer<QWidget> m_target;
    Transition m_transition;
    QString m_key;
    QPixmap m_look;
    QPointer<QGraphicsEffect> m_hidEffect;
    QVariantAnimation* m_animation = nullptr;
    double m_progress = 0;
    bool m_ended = false;
};

void Transition::add(QWidget* widget, const Transition& transition, const QString& key)
{
    if (!widget)
        return;
    // The old transition's stop callback runs here, before the new player exists.
    if (TransitionPlayer* playing = TransitionPlayer::find(widget, key))
        playing->end(false);
    if (!widget->parentWidget()) {
        // Nothing to draw it in; the callbacks still come, in order.
        if (transition.m_onStart)
            transition.m_onStart(transition);
        if (transition.m_onStop)
            transition.m_onStop(transition, true);
        return;
    }
    // The parent owns the player and may be deleted before the posted call runs; the QPointer is
    // then null.
    QPointer<TransitionPlayer> player = new TransitionPlayer(widget, transition, key);
    RunLoop::post([player] {
        if (player)
            player->start();
    });
}

bool Transition::isPlaying(const QWidget* widget, const QString& key)
{
    return TransitionPlayer::find(widget, key) != nullptr;
}

} // namespace platform
