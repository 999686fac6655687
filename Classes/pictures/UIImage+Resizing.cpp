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

// The pixels of `part` of a picture: the picture's own memory where its pixels are whole words,
// so that nothing is copied; valid while the picture lives.
QImage partOf(const QImage& image, const QRect& part)
{
    if (image.depth() != 32)
        return image.copy(part);
    return QImage(image.constScanLine(part.top()) + part.left() * 4, part.width(), part.height(),
                  image.bytesPerLine(), image.format());
}

void drawInto(QImage& target, const QImage& source, const QRectF& rect)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter's filter reads at most four source pixels for each one it writes, so a picture
    // drawn smaller than it is loses detail to moiré. Averaged down first to the size it is drawn
    // at (Qt's smooth scaling takes the whole area under each pixel), it is then drawn at about one
    // to one; only the part of it that reaches the canvas is averaged.
    const qreal ratio = target.devicePixelRatio();
    const QRectF pixels(rect.topLeft() * ratio, rect.size() * ratio);
    const qreal sx = pixels.width() / source.width();
    const qreal sy = pixels.height() / source.height();
    if ((sx >= 1 && sy >= 1) || !std::isfinite(pixels.left()) || !std::isfinite(pixels.top())) {
        painter.drawImage(rect, source);
        return;
    }
    const QRectF shown = pixels.intersected(QRectF(QPointF(0, 0), QSizeF(target.size())));
    if (shown.isEmpty())
        return;
    // The part shown, in source pixels, with one more on each side for the filter.
    const auto column = [&](qreal x) {
        return std::clamp((x - pixels.left()) / sx, 0.0, qreal(source.width()));
    };
    const auto row = [&](qreal y) {
        return std::clamp((y - pixels.top()) / sy, 0.0, qreal(source.height()));
    };
    const int left = std::max(0, int(std::floor(column(shown.left()))) - 1);
    const int top = std::max(0, int(std::floor(row(shown.top()))) - 1);
    const int right = std::min(source.width(), int(std::ceil(column(shown.right()))) + 1);
    const int bottom = std::min(source.height(), int(std::ceil(row(shown.bottom()))) + 1);
    if (right <= left || bottom <= top)
        return;
    const QRect part(left, top, right - left, bottom - top);
    const QSize reduced(sx < 1 ? std::max(1, qRound(part.width() * sx)) : part.width(),
                        sy < 1 ? std::max(1, qRound(part.height() * sy)) : part.height());
    const QImage averaged =
        partOf(source, part).scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QRectF((pixels.left() + part.left() * sx) / ratio,
                             (pixels.top() + part.top() * sy) / ratio, part.width() * sx / ratio,
                             part.height() * sy / ratio),
                      averaged);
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
