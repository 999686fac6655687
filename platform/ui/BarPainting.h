#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace platform {

// The blue-grey of bars that no screen tinted.
QColor defaultBarTint();

// The glossy background of a navigation bar or a toolbar in a tint. The tint's alpha is not
// used: bars are drawn opaque, whatever alpha a screen gives.
void paintBar(QPainter& painter, const QRectF& rect, const QColor& tint);

} // namespace platform
