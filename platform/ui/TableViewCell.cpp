/*
 * Builds, lays out and paints one table row. Setters store their value and then run
 * layoutSubviews(), ask for a repaint, or do both. layoutSubviews() is where the child widgets get
 * their places; it also runs on a resize and when m_content receives a layout request. Painting
 * draws only what lies behind the children: background or selection fill, chevron and separator. A
 * delete button displaces the chevron, and layout and painting each test for that, so the two
 * conditions must stay in step.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Style.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {
namespace {

constexpr int kMargin = 10;
constexpr int kAccessoryWidth = 20;
const QColor kSelectedTop(5, 140, 245);
const QColor kSelectedBottom(1, 93, 230);

// The height a label's text takes at a width, within its number of lines.
int textHeight(const Label* label, int width)
{
    // One-line labels skip the measuring. Others are wrapped at the given width and then capped:
    // with a limit of 2 and a line spacing of 20, text that wraps to 100 high yields 40. A limit
    // of zero or less means no cap.
    const QFontMetrics metrics(label->font());
    if (label->numberOfLines() == 1 || width <= 0)
        return metrics.height();
    const QRect bound = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, label->text());
    int h = bound.height();
    if (label->numberOfLines() > 1)
        h = std::min(h, label->numberOfLines() * metrics.lineSpacing());
    // Empty text measures as nothing, so one line's height is the least returned.
    return std::max(h, metrics.height());
}

} // namespace

// The labels and the picture take m_content as their parent, so it must stay declared before them
// in the class: members are initialised in declaration order.
TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier), m_content(new QWidget(this)),
      m_text(new Label(m_content)), m_detail(new Label(m_content)), m_image(new ImageView(m_content))
{
    resize(320, 44);
    m_content->setObjectName(QStringLiteral("contentView"));
    // The full qualification is needed because the nested enum Style hides the platform's Style
    // inside this class.
    m_text->setFont(::platform::Style::boldSystemFont(style == Style::Subtitle ? 18 : 20));
    m_detail->setFont(::platform::Style::systemFont(14));
    m_detail->setTextColor(QColor(128, 128, 128));
    // Hidden only when there is no detail line. Shown explicitly, the line would be polished now,
    // and the style sheet would put this font back over a screen's own when the cell is
    // reparented into its table.
    if (style != Style::Subtitle)
        m_detail->hide();
    m_image->hide();
    // A new text asks its parent for a layout; the lines are placed again for it.
    m_content->installEventFilter(this);
}

bool TableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        layoutSubviews();
    // The request is only observed here; m_content still receives it.
    return QWidget::eventFilter(watched, event);
}

void TableViewCell::setAccessory(Accessory accessory)
{
    m_accessory = accessory;
    layoutSubviews();
    update();
}

void TableViewCell::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TableViewCell::setSelected(bool selected)
{
    // Guards the saved colours: selecting twice would otherwise store white as the lines' own
    // colour, and deselecting could not bring the real one back.
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Selected rows are blue with white lines; the lines get their own colours back after.
    if (selected) {
        m_textColor = m_text->textColor();
        m_detailColor = m_detail->textColor();
        m_text->setTextColor(Qt::white);
        m_detail->setTextColor(Qt::white);
    } else {
        m_text->setTextColor(m_textColor);
        m_detail->setTextColor(m_detailColor);
    }
    update();
}

void TableViewCell::prepareForReuse()
{
    // Deselecting puts the lines' own colours back. Accessory, background, fonts and colours carry
    // over to the next row, so a data source that varies them has to set them for each row.
    setSelected(false);
    m_text->clear();
    m_detail->clear();
    m_image->setImage(QImage());
    setDeleteButton(nullptr);
}

void TableViewCell::setSeparator(bool shown, const QColor& color)
{
    m_separator = shown;
    m_separatorColor = color;
    update();
}

void TableViewCell::setDeleteButton(QWidget* button)
{
    // The old button is hidden only while it is still this cell's child; one already moved to
    // another cell must stay visible there.
    if (m_deleteButton && m_deleteButton != button && m_deleteButton->parentWidget() == this)
        m_deleteButton->hide();
    m_deleteButton = button;
    if (button) {
        // Changing the parent hides a widget, so show() has to follow; raise() then puts the
        // button above m_content.
        button->setParent(this);
        button->show();
        button->raise();
    }
    layoutSubviews();
    update();
}

void TableViewCell::resizeEvent(QResizeEvent*)
{
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    const int h = height();
    int right = width();
    if (m_deleteButton) {
        // In a 320 by 44 cell the button is 64 by 30 at x 246, y 7, and the content ends at 246.
        // With the chevron instead, it ends at 290.
        const QSize size(64, std::max(0, h - 14));
        m_deleteButton->setGeometry(width() - kMargin - size.width(), (h - size.height()) / 2, size.width(),
                                    size.height());
        right = m_deleteButton->x();
    } else if (m_accessory == Accessory::DisclosureIndicator) {
        right -= kMargin + kAccessoryWidth;
    }
    m_content->setGeometry(0, 0, right, h);

    int x = kMargin;
    const QImage picture = m_image->image();
    m_image->setVisible(!picture.isNull());
    if (!picture.isNull()) {
        QSizeF size = picture.deviceIndependentSize();
        // Pictures are only ever shrunk, keeping their proportions: 60 by 88 in a 44 high cell
        // becomes 30 by 44.
        if (size.height() > h)
            size *= h / size.height();
        const QSize s(int(std::lround(size.width())), int(std::lround(size.height())));
        m_image->setGeometry(kMargin, (h - s.height()) / 2, s.width(), s.height());
        // QRect::right() is the last pixel inside, hence the extra 1. A picture 30 wide starts at
        // 10, so the text starts at 50.
        x = m_image->geometry().right() + 1 + kMargin;
    }
    const int w = std::max(0, right - x - kMargin);

    const bool showText = m_style == Style::Default || !m_text->text().isEmpty();
    const bool showDetail = m_style == Style::Subtitle && !m_detail->text().isEmpty();
    // The text line takes its height first and the detail line gets what remains, so together they
    // never exceed the cell. With h 44, text 22 and detail 17, the text starts at y 2 and the
    // detail at 24.
    const int textH = showText ? std::min(h, textHeight(m_text, w)) : 0;
    const int detailH = showDetail ? std::min(h - textH, textHeight(m_detail, w)) : 0;
    int y = (h - textH - detailH) / 2;
    // Empty lines stay shown at no height, so that a new text still asks for a layout.
    m_text->setGeometry(x, m_style == Style::Default ? 0 : y, w, m_style == Style::Default ? h : textH);
    y += textH;
    m_detail->setGeometry(x, y, w, detailH);
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (m_selected) {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, kSelectedTop);
        fill.setColorAt(1, kSelectedBottom);
        p.fillRect(r, fill);
    } else if (m_background.alpha() > 0) {
        p.fillRect(r, m_background);
    }
    if (m_accessory == Accessory::DisclosureIndicator && !m_deleteButton) {
        // The chevron that says a tap opens more.
        const QPointF tip(r.right() - kMargin - 4, r.center().y());
        // In a 320 wide cell the tip is at x 306 and the arms start at 300, inside the strip from
        // 290 on that layoutSubviews() keeps free of content.
        QPainterPath chevron;
        chevron.moveTo(tip + QPointF(-6, -6.5));
        chevron.lineTo(tip);
        chevron.lineTo(tip + QPointF(-6, 6.5));
        p.setPen(QPen(m_selected ? Qt::white : QColor(128, 128, 128), 3, Qt::SolidLine, Qt::SquareCap,
                      Qt::MiterJoin));
        p.drawPath(chevron);
    }
    // Drawn last, so that the selection fill does not cover it.
    if (m_separator)
        p.fillRect(QRectF(0, r.height() - 1, r.width(), 1), m_separatorColor);
}

} // namespace platform
