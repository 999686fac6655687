#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace platform {

// The dynamic property a view that draws its text itself (a web page) sets to that text, so that
// the script driver and the view-tree dump see it.
inline constexpr char kTextProperty[] = "lumikoText";

// What a view shows as text, as the script driver and the view-tree dump see it: a label's
// text, a button's title, a field's text as it is drawn (dots for a secure field), a text
// view's text, or the text a view marked with kTextProperty. Absent for views that show no text.
std::optional<QString> viewText(const QWidget* view);

// The part of view that is inside every one of its ancestors, in the coordinates of root (a
// window); empty when view or one of them is hidden.
QRect visibleFrame(const QWidget* view, const QWidget* root);

// The topmost visible view at a point of root, whether or not it takes touches.
QWidget* topmostViewAt(QWidget* root, const QPoint& point);
// The view a touch at a point of root reaches: views that take no touches are passed over.
QWidget* touchTargetAt(QWidget* root, const QPoint& point);

// The topmost visible view of root whose text (viewText) is text; with contains, whose text
// holds it. Null when there is none.
QWidget* topmostViewWithText(QWidget* root, const QString& text, bool contains = false);
// The topmost visible view of root that shows the shipped picture name (see markPicture).
QWidget* topmostViewWithPicture(QWidget* root, const QString& name);

} // namespace platform
