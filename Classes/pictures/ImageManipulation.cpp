#include "pictures/ImageManipulation.h"

#include "pictures/UIImage+Resizing.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QImage ImageManipulation::makeRoundCornerImage(QImage image, int cornerWidth, int cornerHeight)
{
    if (image.isNull())
        return {};
    const QSizeF size = image.deviceIndependentSize();
    QImage rounded =
        Resizing::resizedImage(image, QRectF(0, 0, std::trunc(size.width()), std::trunc(size.height())))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = QImage(); // the source is ours to dispose of
    if (rounded.isNull() || cornerWidth == 0 || cornerHeight == 0)
        return rounded;

    // Clear what lies outside the rounded outline of the source's unrounded size; the painter
    // smooths the curved edges.
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), size));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), qAbs(qreal(cornerWidth)), qAbs(qreal(cornerHeight)));
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outside.subtracted(outline), Qt::black);
    return rounded;
}
