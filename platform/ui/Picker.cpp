/*
 * Draws a column of rows shifted by m_offset, in points, and keeps in m_selected the row that
 * belongs in the middle. Drags, taps and wheel turns end in choose, which reports a changed row;
 * setRows, selectRow and setRowHeight go straight to spinTo and stay silent. spinTo changes the
 * selection at once and then moves the offset, by a jump or by animation, so selectedRow already
 * names the new row while the wheel is still turning.
 */
#include "platform/ui/Picker.h"

#include "platform/ui/Style.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kSettleMs = 200;
// A press that moves less than this is a tap.
constexpr qreal kTapSlop = 4;

} // namespace

Picker::Picker(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFont(Style::boldSystemFont(18));
    m_spin.setDuration(kSettleMs);
    m_spin.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toReal();
        update();
    });
}

void Picker::setRows(const QStringList& titles)
{
    m_rows = titles;
    m_spin.stop();
    // The selection is kept by index: with row 5 selected and three new rows it becomes 2, and -1
    // becomes 0 once there are rows.
    spinTo(m_rows.isEmpty() ? -1 : std::clamp(m_selected, 0, int(m_rows.size()) - 1), false);
}

void Picker::selectRow(int row, bool animated)
{
    if (row < 0 || row >= m_rows.size())
        return;
    spinTo(row, animated);
}

void Picker::setRowHeight(int points)
{
    // At least 1, because row heights are divided by when an offset or a tap is turned into a row.
    m_rowHeight = std::max(1, points);
    // The offset is in points, so it has to follow the height: row 3 sits at 96 with rows of 32
    // and at 120 with rows of 40.
    spinTo(m_selected, false);
}

void Picker::setShowsSelectionIndicator(bool shows)
{
    m_showsIndicator = shows;
    update();
}

void Picker::onRowSelected(std::function<void(int row)> action)
{
    // Each call adds an action; earlier ones stay connected.
    connect(this, &Picker::rowSelected, this, std::move(action));
}

qreal Picker::maxOffset() const
{
    return m_rows.isEmpty() ? 0 : offsetOf(int(m_rows.size()) - 1);
}

int Picker::rowAtOffset(qreal offset) const
{
    if (m_rows.isEmpty())
        return -1;
    // Rounds to the nearest row: with rows of 32, an offset of 47 gives row 1 and 50 gives row 2.
    return std::clamp(int(std::lround(offset / m_rowHeight)), 0, int(m_rows.size()) - 1);
}

void Picker::spinTo(int row, bool animated)
{
    m_selected = row;
    const qreal target = row < 0 ? 0 : offsetOf(row);
    m_spin.stop();
    if (animated && std::abs(target - m_offset) > 0.5) {
        m_spin.setStartValue(m_offset);
        m_spin.setEndValue(target);
        m_spin.start();
    } else {
        m_offset = target;
    }
    update();
}

void Picker::choose(int row)
{
    // Noted first, since spinTo overwrites m_selected. A drag that ends on the same row still
    // settles, but is not reported.
    const int before = m_selected;
    spinTo(row, true);
    if (row != before && row >= 0)
        emit rowSelected(row);
}

void Picker::mousePressEvent(QMouseEvent* event)
{
    m_spin.stop();
    m_dragging = false;
    m_pressY = event->position().y();
    m_pressOffset = m_offset;
}

void Picker::mouseMoveEvent(QMouseEvent* event)
{
    const qreal moved = event->position().y() - m_pressY;
    // The slop counts only until the drag begins; after that, even a return to the press point
    // moves the wheel.
    if (!m_dragging && std::abs(moved) < kTapSlop)
        return;
    m_dragging = true;
    // Pulling down brings earlier rows to the middle, hence the minus. The wheel stops at the
    // first and last rows.
    m_offset = std::clamp(m_pressOffset - moved, 0.0, maxOffset());
    update();
}

void Picker::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_rows.isEmpty())
        return;
    if (m_dragging) {
        m_dragging = false;
        choose(rowAtOffset(m_offset));
        return;
    }
    // A tap: the row under the finger, counted from the one in the middle.
    const qreal fromMiddle = event->position().y() - height() / 2.0;
    // In a picker 160 high with rows of 32, a tap at y = 110 is 30 below the middle: (30 + 16) /
    // 32 floors to 1, the next row. At y = 60, (-20 + 16) / 32 floors to -1, the row above, where
    // truncation would give 0.
    const int row = m_selected + int(std::floor((fromMiddle + m_rowHeight / 2.0) / m_rowHeight));
    if (row >= 0 && row < m_rows.size())
        choose(row);
}

void Picker::wheelEvent(QWheelEvent* event)
{
    // Qt counts 120 units to a wheel notch; positive steps go to earlier rows.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0 && !m_rows.isEmpty())
        choose(std::clamp(m_selected - steps, 0, int(m_rows.size()) - 1));
    // Accepted even at either end of the rows, so a scrolling parent does not take over the wheel.
    event->accept();
}

void Picker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(size()));
    // The half-point inset centres the one-point rim on whole pixels, which keeps its straight
    // sides sharp.
    const QRectF wheel = frame.adjusted(0.5, 0.5, -0.5, -0.5);

    // Rows turning out of sight are cut at the wheel's rim, which is drawn over them last.
    QPainterPath inside;
    inside.addRoundedRect(wheel, 4, 4);
    painter.fillPath(inside, Qt::white);
    painter.setClipPath(inside);

    // The selection bar lies under the rows' text, so that the chosen title stays crisp.
    const qreal middle = frame.height() / 2;
    const QRectF bar(1, middle - m_rowHeight / 2.0, frame.width() - 2, m_rowHeight);
    if (m_showsIndicator) {
        QLinearGradient glass(bar.topLeft(), bar.bottomLeft());
        glass.setColorAt(0, QColor(226, 234, 246));
        glass.setColorAt(1, QColor(190, 206, 232));
        painter.fillRect(bar, glass);
    }

    painter.setFont(font());
    painter.setPen(Qt::black);
    for (int row = 0; row < m_rows.size(); ++row) {
        // At offset 32 with rows of 32 and the middle at 80, row 1 starts at 80 - 16 + 32 - 32 =
        // 64 and so is centred.
        const qreal top = middle - m_rowHeight / 2.0 + offsetOf(row) - m_offset;
        if (top > frame.height() || top + m_rowHeight < 0)
            continue;
        const QRectF line(12, top, frame.width() - 24, m_rowHeight);
        painter.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                         painter.fontMetrics().elidedText(m_rows[row], Qt::ElideRight, int(line.width())));
    }

    // The wheel's curve: the rows darken toward its top and bottom edges.
    QLinearGradient curve(frame.topLeft(), frame.bottomLeft());
    // The shade goes over the finished rows and leaves the middle two fifths clear.
    curve.setColorAt(0, QColor(0, 0, 0, 170));
    curve.setColorAt(0.3, QColor(0, 0, 0, 0));
    curve.setColorAt(0.7, QColor(0, 0, 0, 0));
    curve.setColorAt(1, QColor(0, 0, 0, 170));
    painter.setPen(Qt::NoPen);
    painter.setBrush(curve);
    painter.drawRoundedRect(wheel, 4, 4);

    if (m_showsIndicator) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(104, 116, 140), 1));
        painter.drawRect(bar.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(120, 124, 130), 1));
    painter.drawRoundedRect(wheel, 4, 4);
}

} // namespace platform
