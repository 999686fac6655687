/*
 * Draws one image, placed by a content mode, over an optional background colour. The setters that
 * change the look store the new state and call update(); each paint works out the rectangle afresh
 * from the view's present size, so nothing has to be recomputed on a resize. The picture's name
 * changes together with the image and is passed to markPicture each time.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Resources.h"

#include <QPainter>

#include <algorithm>

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markPicture(this, {});
}

ImageView::ImageView(const QString& pictureName, QWidget* parent) : ImageView(parent)
{
    setPicture(pictureName);
}

void ImageView::setPicture(const QString& name)
{
    m_image = Resources::image(name);
    // A name that loads nothing is dropped, so the view never goes by a picture it does not show.
    m_pictureName = m_image.isNull() ? QString() : name;
    markPicture(this, m_pictureName);
    update();
}

void ImageView::setImage(const QImage& image)
{
    setImage(image, QString());
}

void ImageView::setImage(const QImage& image, const QString& pictureName)
{
    m_image = image;
    m_pictureName = image.isNull() ? QString() : pictureName;
    markPicture(this, m_pictureName);
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ImageView::sizeToFit()
{
    if (!m_image.isNull())
        resize(m_image.deviceIndependentSize().toSize());
}

QRectF ImageView::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF own = m_image.deviceIndependentSize();
    const QRectF frame(QPointF(0, 0), QSizeF(size()));
    const auto centred = [&frame](QSizeF size) {
        return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
    };
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        return frame;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        const qreal sx = frame.width() / own.width();
        const qreal sy = frame.height() / own.height();
        // The smaller scale keeps the whole picture inside, the larger leaves no gap: 100 × 50
        // points in a 200 × 200 frame gives 2 and 4, so 200 × 100 at y = 50 to fit, or 400 × 200
        // at x = -100 to fill.
        const qreal scale = m_contentMode == ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return centred(own * scale);
    }
    case ContentMode::Center:
        return centred(own);
    case ContentMode::TopLeft:
        return QRectF(QPointF(0, 0), own);
    }
    return frame;
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Comes before the null check, so a view without a picture still shows its colour.
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_image);
}

} // namespace platform
