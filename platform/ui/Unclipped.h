#pragma once

#include <QRect>

class QWidget;

namespace platform {

// Qt draws a widget only inside its parent's rectangle, where the phone draws a view outside
// its parent too (a caption under its picture). showUnclipped puts child in the nearest
// ancestor of parent that holds frame whole, just above parent's branch there, and keeps it in
// step with parent: frame stays in parent's coordinates as parent moves, and child shows, hides
// and goes away with parent. An ancestor that clips (a scroll view's viewport) still clips it.
void showUnclipped(QWidget* child, QWidget* parent, const QRect& frame);

// The widget whose coordinates child's frame is given in: the one showUnclipped was given, or
// child's own parent.
QWidget* logicalParent(const QWidget* child);

} // namespace platform
