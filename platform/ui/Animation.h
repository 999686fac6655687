#pragma once

#include <QRect>

#include <functional>
#include <vector>

class QAbstractAnimation;
class QWidget;

namespace platform {

// One widget's new frame (its geometry in its parent, in points).
struct FrameChange {
    QWidget* widget;
    QRect frame;
};

// Moves the widgets to their new frames together over the given seconds, each starting from
// where it is now: a move of the same widget still running stops where it is and this one goes
// on from there. Zero seconds sets the frames at once. done runs once, when every move ended.
void animateFrames(const std::vector<FrameChange>& changes, double seconds, std::function<void()> done = {});
void animateFrame(QWidget* widget, const QRect& frame, double seconds, std::function<void()> done = {});

// Every animation of the layer (frame moves, pushes and pops, transitions, row fades) is
// tracked, so that the script driver can wait until the screen stands still.
namespace Animations {

void track(QAbstractAnimation* animation);
int running();
// Runs the main loop until no tracked animation runs; false when timeoutMs passed first.
bool settle(int timeoutMs);

} // namespace Animations
} // namespace platform
