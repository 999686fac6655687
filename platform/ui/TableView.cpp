/*
 * Shows a long list with only as many cells as fit in sight. The scroll offset, row height and row
 * count decide which rows are visible; layoutCells() recycles cells that left that range into a
 * pool kept by identifier and asks the data source for the missing ones, which may take them back
 * through dequeueReusableCell(). Scrolling by hand, by wheel or by animation goes through
 * setOffset(), which lays the cells out again. Mouse input is sorted into tap, scroll or swipe,
 * and a swipe can offer the single shared delete button. Row numbers are positions, so
 * deleteRows() renumbers the cells and the selection.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableViewCell.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kTapSlop = 8;        // a touch that moves less than this is a tap
constexpr int kSwipeDistance = 30; // a sideways move this long over a row is a swipe
// Shared by the fading cells and the rows moving up, so that both parts of a deletion end
// together.
constexpr int kDeleteMs = 300;
constexpr int kScrollMs = 300;

} // namespace

void TableDataSource::didSelectRow(TableView&, int)
{
}
bool TableDataSource::canDeleteRow(TableView&, int)
{
    return false;
}
void TableDataSource::commitDelete(TableView&, int)
{
}

const QString TableView::kDeleteTitle = QStringLiteral("Удалить");

TableDeleteButton::TableDeleteButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setText(TableView::kDeleteTitle);
    setFont(Style::boldSystemFont(14));
}

void TableDeleteButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the one-point outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    const QColor red = isDown() ? QColor(170, 20, 20) : QColor(214, 40, 40);
    fill.setColorAt(0, red.lighter(140));
    fill.setColorAt(0.5, red.lighter(110));
    // The stops at 0.5 and 0.51 nearly touch, which gives a hard edge across the middle instead of
    // a smooth blend.
    fill.setColorAt(0.51, red);
    fill.setColorAt(1, red.darker(110));
    p.setPen(QPen(QColor(120, 10, 10), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}

TableView::TableView(QWidget* parent) : QWidget(parent)
{
    resize(320, 416);
    setFocusPolicy(Qt::NoFocus);
}

// layoutCells() makes the cells children of the table, so QWidget's destructor deletes them,
// whether shown or pooled.
TableView::~TableView() = default;

void TableView::setDataSource(TableDataSource* source)
{
    // Only the pointer changes here; m_rows and the cells still belong to the former source until
    // reloadData() runs.
    m_source = source;
}

void TableView::reloadData()
{
    // This goes first because it finds the button's cell through m_visible, which is emptied
    // below.
    hideDeleteButton();
    for (TableViewCell* cell : m_visible)
        recycle(cell);
    m_visible.clear();
    m_rows = m_source ? std::max(0, m_source->numberOfRows(*this)) : 0;
    // The selection is kept by row number, not by record: with row 4 selected it survives a reload
    // to 5 rows but not to 4.
    if (m_selected && *m_selected >= m_rows)
        m_selected.reset();
    layoutCells();
    update();
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    auto found = m_pool.find(identifier);
    if (found == m_pool.end() || found->isEmpty())
        return nullptr;
    TableViewCell* cell = found->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(TableViewCell* cell)
{
    if (!cell)
        return;
    cell->hide();
    // Dropping the effect restores full opacity to a cell that deleteRows() has faded out.
    cell->setGraphicsEffect(nullptr);
    // A cell listed twice in the pool could be handed out for two rows at once.
    if (m_pool.value(cell->reuseIdentifier()).contains(cell))
        return;
    m_pool[cell->reuseIdentifier()].append(cell);
}

void TableView::setRowHeight(int points)
{
    // The height is a divisor in rowAt() and layoutCells(), so it must not be 0.
    m_rowHeight = std::max(1, points);
    layoutCells();
    update();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    if (style == m_separatorStyle)
        return;
    m_separatorStyle = style;
    // Only cells in use are told; pooled ones get the current style and colour when layoutCells()
    // puts them back to work.
    for (TableViewCell* cell : m_visible)
        cell->setSeparator(style == SeparatorStyle::SingleLine, m_separatorColor);
    update();
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    for (TableViewCell* cell : m_visible)
        cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, color);
    update();
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

TableViewCell* TableView::cellForRow(int row) const
{
    return m_visible.value(row, nullptr);
}

std::optional<int> TableView::rowAt(const QPoint& point) const
{
    // A touch can be released outside the table, and such a point must not hit a row.
    if (!rect().contains(point))
        return std::nullopt;
    const double y = point.y() + m_offset;
    // Tested before the division because int() cuts towards zero: -10 / 44 would otherwise count
    // as row 0. With offset 100 and 44-point rows, a point at y 50 gives 150 / 44, which is row 3.
    if (y < 0)
        return std::nullopt;
    const int row = int(y / m_rowHeight);
    if (row >= m_rows)
        return std::nullopt;
    return row;
}

QRect TableView::rectForRow(int row) const
{
    return QRect(0, int(std::lround(row * m_rowHeight - m_offset)), width(), m_rowHeight);
}

void TableView::selectRow(int row)
{
    // The old selection goes before the range check, so selectRow(-1) simply leaves nothing
    // selected.
    if (m_selected)
        deselectRow(*m_selected);
    if (row < 0 || row >= m_rows)
        return;
    m_selected = row;
    if (TableViewCell* cell = cellForRow(row))
        cell->setSelected(true);
}

void TableView::deselectRow(int row)
{
    if (m_selected == row)
        m_selected.reset();
    if (TableViewCell* cell = cellForRow(row))
        cell->setSelected(false);
}

double TableView::maxOffset() const
{
    // Twenty rows of 44 with an inset of 50 in a table 416 high give 880 + 50 - 416 = 514. A list
    // shorter than the table gives 0 and cannot be scrolled by hand.
    return std::max(0.0, double(m_rows * m_rowHeight + m_bottomInset - height()));
}

void TableView::setBottomInset(int points)
{
    m_bottomInset = std::max(0, points);
    setOffset(std::clamp(m_offset, 0.0, maxOffset()));
}

void TableView::setOffset(double offset)
{
    // The offset is taken as given; callers that must stay within the ends clamp it first.
    m_offset = offset;
    layoutCells();
    update();
}

void TableView::stopScrollAnimation()
{
    if (m_scroll)
        m_scroll->stop();
}

void TableView::setContentOffset(const QPointF& offset, bool animated)
{
    // A running animation would go on calling setOffset() and fight with the new position.
    stopScrollAnimation();
    if (!animated) {
        setOffset(offset.y());
        return;
    }
    auto* scroll = new QVariantAnimation(this);
    scroll->setStartValue(m_offset);
    scroll->setEndValue(offset.y());
    scroll->setDuration(kScrollMs);
    scroll->setEasingCurve(QEasingCurve::OutQuad);
    connect(scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setOffset(v.toDouble()); });
    // The animation deletes itself when it stops; m_scroll is a QPointer, so it then turns null
    // and stopScrollAnimation() stays valid.
    m_scroll = scroll;
    Animations::track(scroll);
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableView::layoutCells()
{
    if (!m_source || m_rows == 0 || height() <= 0) {
        for (TableViewCell* cell : m_visible)
            recycle(cell);
        m_visible.clear();
        return;
    }
    const int first = std::max(0, int(std::floor(m_offset / m_rowHeight)));
    // The -1 keeps out a row that only touches the bottom edge. At offset 0, height 440 and
    // 44-point rows, 439 / 44 gives last row 9, where 440 / 44 would add row 10.
    const int last = std::min(m_rows - 1, int(std::floor((m_offset + height() - 1) / m_rowHeight)));

    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.key() < first || it.key() > last) {
            // The button is taken off while the row is still in m_visible, before its cell goes to
            // the pool.
            if (m_deleteRow == it.key())
                hideDeleteButton();
            recycle(it.value());
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        TableViewCell* cell = m_visible.value(row, nullptr);
        const bool fresh = !cell;
        if (fresh) {
            cell = m_source->cellForRow(*this, row);
            // A null cell leaves the row blank, and the source is asked again at the next layout.
            if (!cell)
                continue;
            // The source may return a cell it did not dequeue; if that cell still waited in the
            // pool, it could be given to a second row.
            for (auto& waiting : m_pool)
                waiting.removeAll(cell);
            if (cell->parentWidget() != this)
                cell->setParent(this);
            cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor);
            cell->setSelected(m_selected == row);
            m_visible.insert(row, cell);
        }
        cell->setGeometry(rectForRow(row));
        if (fresh)
            cell->layoutSubviews(); // the row's content is new even where the frame is not
        // Needed for fresh cells: recycle() hides them, and so does setParent().
        cell->show();
    }
}

void TableView::deleteRows(const QList<int>& rows, RowAnimation animation)
{
    // m_deleteRow uses the old numbering, so the button must go before the rows are renumbered.
    hideDeleteButton();
    // Duplicates are removed because the counts below, and the distance the rows move, take one
    // entry per deleted row.
    QList<int> gone = rows;
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());

    // The cells of the rows that go fade where they are, under the others.
    QMap<int, TableViewCell*> kept;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        const int row = it.key();
        TableViewCell* cell = it.value();
        if (gone.contains(row)) {
            if (animation == RowAnimation::Fade) {
                cell->setSelected(false);
                cell->lower();
                auto* effect = new QGraphicsOpacityEffect(cell);
                cell->setGraphicsEffect(effect);
                auto* fade = new QPropertyAnimation(effect, "opacity", cell);
                fade->setDuration(kDeleteMs);
                fade->setStartValue(1.0);
                fade->setEndValue(0.0);
                // The cell may be destroyed before the fade ends, hence the QPointer. Until then
                // it is in neither m_visible nor the pool, so dequeueReusableCell() cannot hand it
                // out half faded.
                QPointer<TableViewCell> dying = cell;
                connect(fade, &QAbstractAnimation::finished, this, [this, dying] {
                    if (dying && !m_visible.values().contains(dying.data()))
                        recycle(dying);
                });
                Animations::track(fade);
                fade->start(QAbstractAnimation::DeleteWhenStopped);
            } else {
                recycle(cell);
            }
            continue;
        }
        // A kept row moves up by the number of deleted rows above it: with 2 and 5 gone, row 3
        // becomes 2 and row 7 becomes 5. The selection below follows the same rule.
        const int before = int(std::count_if(gone.cbegin(), gone.cend(), [row](int g) { return g < row; }));
        kept.insert(row - before, cell);
    }
    if (m_selected) {
        const int sel = *m_selected;
        if (gone.contains(sel))
            m_selected.reset();
        else
            m_selected =
                sel - int(std::count_if(gone.cbegin(), gone.cend(), [sel](int g) { return g < sel; }));
    }
    m_visible = kept;
    // The source must already have dropped its records, or the old count would come back here.
    m_rows = m_source ? std::max(0, m_source->numberOfRows(*this)) : 0;

    // The rows below move up into the room; cells that come into sight start where they would
    // have been before the rows went.
    QHash<TableViewCell*, QRect> from;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        from.insert(it.value(), it.value()->geometry());
    // Two deleted rows of 44 points make cells new to the view start 88 points below their final
    // place.
    const int shift = int(gone.size()) * m_rowHeight;
    layoutCells();
    if (animation != RowAnimation::Fade) {
        update();
        return;
    }
    std::vector<FrameChange> moves;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        TableViewCell* cell = it.value();
        const QRect target = cell->geometry();
        // layoutCells() has already put the cells at their targets; they are set back to their
        // starting frames so that the animation has a way to go.
        cell->setGeometry(from.value(cell, target.translated(0, shift)));
        if (cell->geometry() != target)
            moves.push_back({cell, target});
    }
    animateFrames(moves, kDeleteMs / 1000.0);
    update();
}

QAbstractButton* TableView::deleteButton() const
{
    return m_deleteRow ? m_deleteButton.data() : nullptr;
}

void TableView::showDeleteButton(int row)
{
    // A row that is out of sight, or that the source refuses, leaves a button already shown on
    // another row in place.
    TableViewCell* cell = cellForRow(row);
    if (!cell || !m_source || !m_source->canDeleteRow(*this, row))
        return;
    hideDeleteButton();
    if (!m_deleteButton) {
        m_deleteButton = new TableDeleteButton(this);
        // Connected once, since the one button serves all rows; the row is therefore read at the
        // click rather than captured.
        connect(m_deleteButton, &QAbstractButton::clicked, this, [this] {
            if (!m_deleteRow)
                return;
            // Copied first because hideDeleteButton() clears m_deleteRow, and hidden first because
            // commitDelete() is expected to change the rows.
            const int row = *m_deleteRow;
            hideDeleteButton();
            if (m_source)
                m_source->commitDelete(*this, row);
        });
    }
    m_deleteRow = row;
    cell->setDeleteButton(m_deleteButton);
}

void TableView::hideDeleteButton()
{
    if (!m_deleteRow)
        return;
    if (TableViewCell* cell = cellForRow(*m_deleteRow))
        cell->setDeleteButton(nullptr);
    m_deleteRow.reset();
    if (m_deleteButton) {
        m_deleteButton->hide();
        // The table takes the button back as its own child, so that it does not stay tied to a
        // cell that is recycled or deleted.
        m_deleteButton->setParent(this);
    }
}

void TableView::resizeEvent(QResizeEvent*)
{
    layoutCells();
}

void TableView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_separatorStyle != SeparatorStyle::SingleLine)
        return;
    // A plain table draws its lines on down the empty room below the last row.
    for (double y = m_rows * m_rowHeight - m_offset + m_rowHeight; y <= height(); y += m_rowHeight)
        if (y >= 0)
            p.fillRect(QRectF(0, y - 1, width(), 1), m_separatorColor);
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    stopScrollAnimation();
    m_drag = Drag::Undecided;
    m_pressAt = event->position();
    // Scrolling is measured from this offset and the press point, not from the previous move, so
    // clamping or rounding does not add up along the drag.
    m_pressOffset = m_offset;
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None)
        return;
    const QPointF d = event->position() - m_pressAt;
    if (m_drag == Drag::Undecided) {
        // A move of (40, 5) is a swipe. A move of (40, 25) is not, as 40 is less than twice 25,
        // and it becomes a scroll instead. Once decided, the kind holds until release.
        if (std::abs(d.x()) > kSwipeDistance && std::abs(d.x()) > 2 * std::abs(d.y())) {
            m_drag = Drag::Swipe;
            if (const auto row = rowAt(m_pressAt.toPoint()); row && m_deleteRow != row)
                showDeleteButton(*row);
        } else if (std::abs(d.y()) > kTapSlop) {
            m_drag = Drag::Scroll;
            hideDeleteButton();
        }
    }
    if (m_drag == Drag::Scroll)
        setOffset(std::clamp(m_pressOffset - d.y(), 0.0, maxOffset()));
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    // The state is reset before the early returns, so that later moves without a press do nothing.
    // Undecided means neither limit was passed, which counts as a tap.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag != Drag::Undecided || event->button() != Qt::LeftButton)
        return;
    // A tap while a delete button is offered only takes the offer back.
    if (m_deleteRow) {
        hideDeleteButton();
        return;
    }
    const auto row = rowAt(event->position().toPoint());
    if (!row)
        return;
    // Selecting comes first, so the source already finds the row in selectedRow() when it is told.
    selectRow(*row);
    if (m_source)
        m_source->didSelectRow(*this, *row);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    stopScrollAnimation();
    hideDeleteButton();
    // Pixel deltas are used as they come; otherwise one wheel notch, 120 units, scrolls 40 points.
    // A positive step moves towards the top, so one notch takes offset 100 to 60.
    const double step =
        event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 40 : event->pixelDelta().y();
    setOffset(std::clamp(m_offset - step, 0.0, maxOffset()));
    event->accept();
}

} // namespace platform
