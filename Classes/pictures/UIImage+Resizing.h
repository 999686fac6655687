#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

// Redraws of a picture to the size or place a screen shows it at.
//
// Sizes and rectangles are in points. A picture's size in points is its pixel size divided by its
// device pixel ratio, and every result keeps the source's ratio, so a shipped 2x picture stays
// sharp and a downloaded one (ratio 1) keeps one pixel per point.
//
// A null QImage is the absent picture: each operation given one gives one back, as it does when
// the size asked for cannot make a canvas (not positive, not finite or absurdly large).
class Resizing {
public:
    // The picture stretched to exactly `size`; the same as imageOfSize(size, image).
    static QImage imageScaledToSize(const QImage& image, QSizeF size);

    // `fromImage` stretched to fill exactly `size`; the aspect ratio is not kept.
    static QImage imageOfSize(QSizeF size, const QImage& fromImage);

    // A picture of `size` covered by `scaleImage` with its aspect ratio kept, centred, the
    // overflow cut off. Absent (with the log line "could not scale image") when none comes out.
    static QImage imageByScalingAndCroppingForSize(QSizeF size, const QImage& scaleImage);

    // Where imageByScalingAndCroppingForSize draws a source of `sourceSize` on its canvas of
    // `size`: the larger of the two scale factors wins and the overflow is split evenly.
    static QRectF scalingAndCroppingRect(QSizeF size, QSizeF sourceSize);

    // A picture of withRect's size (fractions dropped) with `image` stretched into withRect,
    // whose origin counts from the bottom-left corner: a non-zero origin moves the picture and
    // what falls outside is cut off. Uncovered parts are transparent, or black for a source
    // without alpha.
    static QImage resizedImage(const QImage& image, QRectF withRect);
};
