/*
 * Lays out and paints plain text itself, while QLabel only stores the text, font and alignment.
 * visibleLines breaks the text for the present frame and shortens it where needed; paintEvent
 * calls it afresh each time and centres the resulting block from top to bottom. Nothing is cached,
 * so the setters here that change the look only store a value and ask for a repaint.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

bool truncates(Label::LineBreak mode)
{
    return mode == Label::LineBreak::TruncateHead || mode == Label::LineBreak::TruncateTail ||
           mode == Label::LineBreak::TruncateMiddle;
}

Qt::TextElideMode elideMode(Label::LineBreak mode)
{
    switch (mode) {
    case Label::LineBreak::TruncateHead:
        return Qt::ElideLeft;
    case Label::LineBreak::TruncateMiddle:
        return Qt::ElideMiddle;
    default:
        return Qt::ElideRight;
    }
}

QString asOneLine(QString text)
{
    // Both kinds of break are replaced, because visibleLines passes in text whose newlines have
    // already become line separators.
    text.replace(QChar('\n'), QChar(' '));
    text.replace(QChar::LineSeparator, QChar(' '));
    return text;
}

} // namespace

Label::Label(QWidget* parent) : Label(QString(), parent)
{
}

Label::Label(const QString& text, QWidget* parent) : QLabel(parent)
{
    // Plain text keeps QLabel from reading tags in the text as markup, in line with the painting
    // here, which draws them literally.
    setTextFormat(Qt::PlainText);
    setText(text);
    QLabel::setFont(Style::systemFont(17));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

Label::Label(const QString& text, const QRect& frame, const QColor& textColor, QWidget* parent)
    : Label(text, parent)
{
    setGeometry(frame);
    m_textColor = textColor;
}

void Label::setFont(const QString& name, double size)
{
    QLabel::setFont(Style::font(name, size));
}

void Label::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void Label::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical flags from the caller are dropped.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void Label::setLineBreak(LineBreak mode)
{
    m_lineBreak = mode;
    update();
}

void Label::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which means as many lines as fit.
    m_numberOfLines = std::max(0, lines);
    update();
}

void Label::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QStringList Label::visibleLines() const
{
    const QString content = text();
    if (content.isEmpty() || width() <= 0)
        return {};
    const QFontMetricsF metrics(font());
    const qreal lineWidth = width();

    if (m_numberOfLines == 1) {
        const QString line = asOneLine(content);
        // The modes that do not truncate return the line at full length, and the clip in
        // paintEvent cuts it at the frame.
        if (truncates(m_lineBreak) && metrics.horizontalAdvance(line) > lineWidth)
            return {metrics.elidedText(line, elideMode(m_lineBreak), lineWidth)};
        return {line};
    }

    // The frame holds at least one line; more are kept only when they fit whole.
    const int fitting = std::max(1, int(std::floor((height() + metrics.leading()) / metrics.lineSpacing())));
    // The last line needs no leading below it, hence the leading added to the height. With a line
    // spacing of 20 and a leading of 2, a height of 58 holds (58 + 2) / 20 = 3 lines, and 57 only
    // 2.
    const int allowed = m_numberOfLines == 0 ? fitting : std::min(m_numberOfLines, fitting);

    QString wrapped = content;
    // QTextLayout breaks lines at the separator, not at a newline. One character replaces one, so
    // positions stay the same.
    wrapped.replace(QChar('\n'), QChar::LineSeparator);
    QTextLayout layout(wrapped, font());
    QTextOption option;
    option.setWrapMode(m_lineBreak == LineBreak::CharacterWrap ? QTextOption::WrapAnywhere
                                                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the start and length are read, since it decides how much
        // text the line takes.
        line.setLineWidth(lineWidth);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // On the last allowed line with text still left, the whole rest is joined into one line
        // and shortened. That is why TruncateHead shows the end of the text there, not the end of
        // this line.
        if (int(lines.size()) == allowed - 1 && end < wrapped.size() && truncates(m_lineBreak)) {
            lines << metrics.elidedText(asOneLine(wrapped.mid(start)), elideMode(m_lineBreak), lineWidth);
            break;
        }
        QString piece = wrapped.mid(start, end - start);
        // The space or break a line was wrapped at is not drawn, so that centred lines centre.
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        lines << piece;
        if (int(lines.size()) == allowed)
            break;
    }
    layout.endLayout();
    return lines;
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    const QStringList lines = visibleLines();
    if (lines.isEmpty())
        return;
    const QFontMetricsF metrics(font());
    // Two lines with a spacing of 20 and a leading of 2 make 38 points, so in a height of 58 they
    // start at 10. A block taller than the frame gets a negative top and is cut equally above and
    // below.
    const qreal blockHeight = lines.size() * metrics.lineSpacing() - metrics.leading();
    qreal top = (height() - blockHeight) / 2;
    painter.setFont(font());
    painter.setPen(m_textColor);
    const Qt::Alignment horizontal = textAlignment();
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, top, width(), metrics.height()), int(horizontal | Qt::AlignVCenter), line);
        top += metrics.lineSpacing();
    }
}

} // namespace platform
