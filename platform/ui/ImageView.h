#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace platform {

// Shows one picture in its frame. It takes no touches (unless told to), so a tap reaches the view
// below it.
class ImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode {
        ScaleToFill, // stretched to the frame (the default)
        AspectFit,   // whole, as large as fits, centred
        AspectFill,  // fills the frame, centred, the overflow cut off
        Center,      // its own size, centred
        TopLeft      // its own size, at the top left corner
    };

    explicit ImageView(QWidget* parent = nullptr);
    // Shows the shipped picture of that name.
    explicit ImageView(const QString& pictureName, QWidget* parent = nullptr);

    // A shipped picture by name; a name with nothing shipped shows nothing.
    void setPicture(const QString& name);
    QString pictureName() const { return m_pictureName; }

    // Any picture (a downloaded one, a redrawn one); a null image shows nothing.
    void setImage(const QImage& image);
    // A shipped picture redrawn (at another size, say): it still goes by its name.
    void setImage(const QImage& image, const QString& pictureName);
    QImage image() const { return m_image; }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_contentMode; }

    // Clear by default.
    void setBackgroundColor(const QColor& color);

    void setUserInteractionEnabled(bool enabled);

    // A number the screen marks the view with (0 unless set): the album numbers its pictures.
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    // Gives the view the picture's own size in points, keeping its position.
    void sizeToFit();

    // The rectangle the picture is drawn into, in the view's coordinates (empty with no picture).
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_pictureName;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    QColor m_backgroundColor{0, 0, 0, 0};
    int m_tag = 0;
};

} // namespace platform
