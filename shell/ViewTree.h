#pragma once

#include <QJsonObject>

class QWidget;

namespace shell {

// The view tree of window as the driver's dump writes it: every view as an object with its
// class, its frame in window points, its text and shipped picture (or null), whether it is
// hidden, enabled and selected, and its children from the bottom of the stack up.
QJsonObject viewTree(const QWidget* view, const QWidget* window);

} // namespace shell
