#include "pictures/UIImage+Resizing.h"

#include "platform/base/Log.h"

#include <QPainter>

#include <cmath>

namespace {

// A canvas side beyond this many pixels is refused instead of allocated.
constexpr qreal kMaxCanvasPixels = 16384;

// A cleared canvas of width × height points at the given pixel ratio, or null when those sides
// cannot make one.
QImage canvas(qreal width, qreal height, qreal ratio, QImage::Format format)
{
    const qreal w = std::ceil(width * ratio);
    const qreal h = std::ceil(height * ratio);
    if (!(w >= 1 && w <= kMaxCanvasPixels && h >= 1 && h <= kMaxCanvasPixels))
        return {};
    QImage image(int(w), int(h), format);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(ratio);
    image.fill(image.hasAlphaChannel() ? Qt::transparent : Qt::black);
    return image;
}

QImage canvasFor(QSizeF size, const QImage& source)
{
    return canvas(size.width(), size.height(), source.devicePixelRatio(),
                  QImage::Format_ARGB32_Premultiplied);
}

void drawInto(QImage& target, const QImage& source, const QRectF& rect)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, source);
}

} // namespace

QImage Resizing::imageScaledToSize(const QImage& image, QSizeF size)
{
    return imageOfSize(size, image);
}

QImage Resizing::imageOfSize(QSizeF size, const QImage& fromImage)
{
    if (fromImage.isNull())
        return {};
    QImage result = canvasFor(size, fromImage);
    if (!result.isNull())
        drawInto(result, fromImage, QRectF(QPointF(0, 0), size));
    return result;
}

QRectF Resizing::scalingAndCroppingRect(QSizeF size, QSizeF sourceSize)
{
    // Single precision throughout, as the callers' geometry was worked out in it.
    const float width = float(sourceSize.width());
    const float height = float(sourceSize.height());
    const float tw = float(size.width());
    const float th = float(size.height());
    const float fw = tw / width;
    const float fh = th / height;
    const float scale = fw > fh ? fw : fh;
    const float scaledWidth = width * scale;
    const float scaledHeight = height * scale;
    float x = 0;
    float y = 0;
    if (fw > fh)
        y = (th - scaledHeight) * 0.5f;
    else if (fw < fh)
        x = (tw - scaledWidth) * 0.5f;
    return QRectF(x, y, scaledWidth, scaledHeight);
}

QImage Resizing::imageByScalingAndCroppingForSize(QSizeF size, const QImage& scaleImage)
{
    QImage result = scaleImage.isNull() ? QImage() : canvasFor(size, scaleImage);
    if (result.isNull()) {
        platform::Log::line(QStringLiteral("could not scale image"));
        return {};
    }
    drawInto(result, scaleImage, scalingAndCroppingRect(size, scaleImage.deviceIndependentSize()));
    return result;
}

QImage Resizing::resizedImage(const QImage& image, QRectF withRect)
{
    if (image.isNull())
        return {};
    const qreal width = std::trunc(withRect.width());
    const qreal height = std::trunc(withRect.height());
    QImage result =
        canvas(width, height, image.devicePixelRatio(),
               image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (result.isNull())
        return {};
    // The rectangle's origin counts from the bottom-left corner; the painter's from the top-left.
    const qreal top = height - withRect.y() - withRect.height();
    drawInto(result, image, QRectF(withRect.x(), top, withRect.width(), withRect.height()));
    return result;
}
