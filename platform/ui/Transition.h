#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace platform {

// A push transition played on a widget: the widget's present look slides in from one side
// over the place it takes, as when one toolbar row is pushed in over another. Values stored
// under keys travel with it to the start and stop callbacks.
class Transition {
public:
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };
    enum class Timing { Linear, EaseIn, EaseOut, EaseInEaseOut };

    // The key add() uses when none is given, standing for "the transition" of a widget.
    static const QString kTransitionKey;

    explicit Transition(Subtype subtype = Subtype::FromRight) : m_subtype(subtype) {}

    Subtype subtype() const { return m_subtype; }
    void setSubtype(Subtype subtype) { m_subtype = subtype; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    Timing timing() const { return m_timing; }
    void setTiming(Timing timing) { m_timing = timing; }

    QVariant value(const QString& key) const { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) { m_values.insert(key, value); }

    // Called on the main loop when the transition starts moving, and when it ends (finished is
    // false when it was replaced or its widget went away first).
    void onStart(std::function<void(const Transition&)> callback) { m_onStart = std::move(callback); }
    void onStop(std::function<void(const Transition&, bool finished)> callback)
    {
        m_onStop = std::move(callback);
    }

    // Plays the transition on widget. It starts on a later turn of the main loop, as the phone's
    // layer animations do; one already playing on the widget under the same key is replaced. A
    // widget without a parent has nowhere to play it: both callbacks run at once.
    static void add(QWidget* widget, const Transition& transition, const QString& key = kTransitionKey);

    // True while a transition added under key plays (or waits to start) on widget.
    static bool isPlaying(const QWidget* widget, const QString& key = kTransitionKey);

private:
    friend class TransitionPlayer;

    Subtype m_subtype;
    double m_duration = 0.25;
    Timing m_timing = Timing::Linear;
    QHash<QString, QVariant> m_values;
    std::function<void(const Transition&)> m_onStart;
    std::function<void(const Transition&, bool)> m_onStop;
};

} // namespace platform
