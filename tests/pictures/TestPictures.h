#pragma once

#include <QColor>
#include <QImage>

#include <functional>

namespace pictures {

// A picture of w × h pixels whose colour at each pixel comes from paint(x, y).
inline QImage painted(int w, int h, const std::function<QColor(int, int)>& paint,
                      QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, paint(x, y));
    return image;
}

inline QImage plain(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    return painted(
        w, h, [&](int, int) { return colour; }, format);
}

// A colour that differs from its neighbours at every pixel, so a copy that moved or scaled shows.
inline QColor noise(int x, int y)
{
    return QColor::fromRgb(uint((x * 73 + y * 151) * 2654435761u) | 0xff000000u);
}

} // namespace pictures
