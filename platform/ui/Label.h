#pragma once

#include <QColor>
#include <QLabel>
#include <QStringList>

namespace platform {

// A line or a block of text in a fixed frame: font, colour, alignment, wrapping, ellipsis and a
// number of lines, always drawn inside the frame and centred in it from top to bottom. It takes
// no touches, so a tap reaches the view below it.
class Label : public QLabel {
    Q_OBJECT
public:
    enum class LineBreak {
        WordWrap,      // wraps at word boundaries; what does not fit is cut off
        CharacterWrap, // wraps anywhere; what does not fit is cut off
        Clip,          // as WordWrap over several lines; one line is clipped at the frame
        TruncateHead,  // the last line that fits starts with an ellipsis
        TruncateTail,  // the last line that fits ends with an ellipsis (the default)
        TruncateMiddle // the last line that fits has an ellipsis in its middle
    };

    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
    // The way screens make their labels: text in a frame, in one of Style's colours.
    Label(const QString& text, const QRect& frame, const QColor& textColor, QWidget* parent);

    using QLabel::setFont;
    // "Helvetica" or "Helvetica-Bold" at a size in points (see Style::font).
    void setFont(const QString& name, double size);

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    // Clear (nothing drawn) by default.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    // Left, centre or right; the text is always centred vertically.
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return alignment() & Qt::AlignHorizontal_Mask; }

    void setLineBreak(LineBreak mode);
    LineBreak lineBreak() const { return m_lineBreak; }

    // 1 by default; 0 means as many as the frame holds.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_numberOfLines; }

    // Whether taps stop here instead of reaching the view below (off by default).
    void setUserInteractionEnabled(bool enabled);

    // The lines as they are drawn in the current frame, ellipsis included.
    QStringList visibleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_textColor{Qt::black};
    QColor m_backgroundColor{0, 0, 0, 0};
    LineBreak m_lineBreak = LineBreak::TruncateTail;
    int m_numberOfLines = 1;
};

} // namespace platform
