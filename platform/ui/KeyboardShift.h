#pragma once

#include <QRect>

#include <memory>
#include <optional>

class QWidget;

namespace platform {

// Moves a view up while a text field in it is edited, so that the field stays clear of the
// keyboard panel, and back down when the editing ends. How far follows where the field's middle
// lies in the view: not at all in its top fifth, the keyboard's whole height from four fifths
// down, in proportion between.
class KeyboardShift {
public:
    KeyboardShift();

    // The distance in points (whole, rounded down) for field shown in view, and a keyboard of
    // that height.
    static double distance(const QWidget* field, const QWidget* view, int keyboardHeight);

    // Moves view's frame by dy points (negative: up) over 0.3 seconds, from where it is now. A move
    // still under way counts as done: this one starts where that one ends.
    void move(QWidget* view, double dy);

private:
    // Shared with a move's end, which may come when the screen that asked is already going.
    struct Under {
        std::optional<QRect> to;
        int generation = 0;
    };
    std::shared_ptr<Under> m_under;
};

} // namespace platform
