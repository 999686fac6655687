#pragma once

#include <QColor>
#include <QTextEdit>

namespace platform {

// Multi-line plain text on Qt's text edit: editable or not, font, colour, alignment, scrolling.
// Its background is clear, so a picture view put behind its text (a child lowered to the back)
// shows through.
class TextView : public QTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    // Not editable: the text can be neither changed nor given the keyboard focus.
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }

    using QTextEdit::setFont;
    void setFont(const QString& name, double size);
    void setTextColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment);

    // On by default; off, the text never moves and what does not fit is cut at the bottom.
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return m_scrollEnabled; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void realign();

    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_scrollEnabled = true;
};

} // namespace platform
