#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <functional>
#include <vector>

// One shipped picture: the name the app loads it by, its size in points, and how it is drawn
// (in points, on a transparent canvas).
struct Picture {
    const char* name;
    QSizeF size;
    std::function<void(QPainter&, QSizeF)> draw;
};

// Every picture the app ships; adding one is adding a row.
const std::vector<Picture>& shippedPictures();

// The picture drawn at `scale` pixels per point.
QImage render(const Picture& picture, qreal scale);

// The app's icon, size × size pixels, for the desktop.
QImage appIcon(int size);
