/*
 * Sets Qt's text edit up as a plain text view with one alignment for the whole text. The alignment
 * is kept in the view and written into the document again whenever text or alignment is set.
 * Turning scrolling off works through the scroll bar's policy, the wheel handler and a handler
 * that returns the bar to the top.
 */
#include "platform/ui/TextView.h"

#include "platform/ui/Style.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>

namespace platform {

TextView::TextView(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(6);
    setFocusPolicy(Qt::ClickFocus); // as text fields: no editing begins when the window activates
    QTextEdit::setFont(Style::systemFont(17));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Caret moves can scroll the view too, so the bar is pulled back here. The nested signal
        // carries 0, which ends the recursion.
        if (!m_scrollEnabled && value != 0)
            verticalScrollBar()->setValue(0);
    });
}

void TextView::setText(const QString& text)
{
    // Alignment belongs to the text blocks, which this call replaces.
    setPlainText(text);
    realign();
}

void TextView::setEditable(bool editable)
{
    // setReadOnly() picks interaction flags itself, so the explicit flags must come after it.
    setReadOnly(!editable);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
    viewport()->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TextView::setFont(const QString& name, double size)
{
    QTextEdit::setFont(Style::font(name, size));
}

void TextView::setTextColor(const QColor& color)
{
    Style::setTextColor(*this, color);
}

void TextView::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    realign();
}

void TextView::realign()
{
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(m_alignment);
    // Merging changes the alignment and leaves the blocks' other properties alone.
    all.mergeBlockFormat(format);
}

void TextView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    setVerticalScrollBarPolicy(enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!enabled)
        verticalScrollBar()->setValue(0);
}

void TextView::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent, so a scrolling container around the view still
    // moves.
    if (m_scrollEnabled)
        QTextEdit::wheelEvent(event);
    else
        event->ignore();
}

} // namespace platform
