#include "platform/ui/ScrollView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kAnimationMs = 300;
constexpr int kIndicatorsLingerMs = 500;
constexpr qreal kDragSlop = 4;
// A drag shorter than half a page still turns it when it is at least this long and this fast.
constexpr qreal kFlickDistance = 20;
// A drag of 60 points must take at most 200 ms to count as a flick, since 60 / 200 = 0.3.
constexpr qreal kFlickSpeed = 0.3; // points per millisecond
constexpr qreal kIndicatorThickness = 3;
constexpr qreal kIndicatorInset = 2;

// A rounded bar that is a child of the scroll view and not of its content, so it stays put while
// the content moves. It lets the mouse through, so a press on it still starts a drag.
class Indicator : public QWidget {
public:
    explicit Indicator(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    bool dark = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? QColor(0, 0, 0, 130) : QColor(255, 255, 255, 170));
        const qreal radius = std::min(width(), height()) / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

} // namespace

// The animation writes the contentOffset property, whose setter is moveContent(). With
// setContentOffset() as the setter, the first frame would stop the animation, as that method
// begins by stopping it.
ScrollView::ScrollView(QWidget* parent)
    : QScrollArea(parent), m_animation(this, "contentOffset"), m_horizontalIndicator(new Indicator(this)),
      m_verticalIndicator(new Indicator(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    setWidget(content);
    content->setAutoFillBackground(false); // setWidget() turned it on
    content->resize(0, 0);

    m_animation.setDuration(kAnimationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    m_indicatorsFade.setSingleShot(true);
    m_indicatorsFade.setInterval(kIndicatorsLingerMs);
    connect(&m_indicatorsFade, &QTimer::timeout, this, [this] {
        m_horizontalIndicator->hide();
        m_verticalIndicator->hide();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::offsetChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::offsetChanged);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    // The content view also takes in what its subviews show beyond the content size (a caption
    // under a picture), for the viewport to clip as the phone's bounds do; only the content size
    // scrolls.
    const QRect children = widget()->childrenRect();
    widget()->resize(std::max(int(std::ceil(size.width())), children.right() + 1),
                     std::max(int(std::ceil(size.height())), children.bottom() + 1));
    updateRanges();
}

void ScrollView::updateRanges()
{
    // Qt updates the ranges only once a hidden view is shown; screens set sizes and offsets before.
    const QSize content(int(std::ceil(m_contentSize.width())), int(std::ceil(m_contentSize.height())));
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - height()));
}

QSizeF ScrollView::contentSize() const
{
    return m_contentSize;
}

QPointF ScrollView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF ScrollView::clamped(const QPointF& offset) const
{
    return QPointF(std::clamp<qreal>(offset.x(), 0, horizontalScrollBar()->maximum()),
                   std::clamp<qreal>(offset.y(), 0, verticalScrollBar()->maximum()));
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // A running animation would overwrite the new offset on its next frame, so it stops first,
    // also when a drag or a jump takes over.
    m_animation.stop();
    const QPointF target = clamped(offset);
    // Clamping comes before the comparison, so a target beyond the edge starts no animation when
    // the view already rests at that edge.
    if (animated && target != contentOffset()) {
        m_animation.setStartValue(contentOffset());
        m_animation.setEndValue(target);
        m_animation.start();
        return;
    }
    moveContent(target);
}

void ScrollView::moveContent(const QPointF& offset)
{
    // Offsets land on whole points. Each bar reports its own change, so a diagonal move emits
    // scrolled twice, the first time with only x updated.
    horizontalScrollBar()->setValue(int(std::lround(offset.x())));
    verticalScrollBar()->setValue(int(std::lround(offset.y())));
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QSizeF view(size());
    QPointF offset = contentOffset();
    // Works on one axis. With a view of 400 at offset 0, a rect from 500 to 600 gives min(500,
    // 200) = 200, which puts its end at the view's end. A rect of length 600 from 500 gives
    // min(500, 700) = 500: when it cannot fit, its start is shown.
    const auto axis = [](qreal from, qreal length, qreal start, qreal size) {
        if (start < from)
            return start;
        if (start + size > from + length)
            return std::min(start, start + size - length);
        return from;
    };
    offset.setX(axis(offset.x(), view.width(), rect.x(), rect.width()));
    offset.setY(axis(offset.y(), view.height(), rect.y(), rect.height()));
    setContentOffset(offset, animated);
}

void ScrollView::onScroll(std::function<void()> action)
{
    // Each call adds another action and replaces none; the connections end with the view.
    connect(this, &ScrollView::scrolled, this, std::move(action));
}

void ScrollView::mousePressEvent(QMouseEvent* event)
{
    // A press catches the content where the animation has brought it, and the drag is measured
    // from that offset.
    m_animation.stop();
    m_pressed = true;
    m_dragging = false;
    // Global positions do not depend on the widget under the finger, which may itself move with
    // the content.
    m_pressPosition = event->globalPosition();
    m_pressOffset = contentOffset();
    m_pressTimestamp = event->timestamp();
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !m_scrollEnabled)
        return;
    const QPointF moved = event->globalPosition() - m_pressPosition;
    // The slop counts only until the drag begins. After that, a finger that comes back near its
    // starting point still moves the content.
    if (!m_dragging && moved.manhattanLength() < kDragSlop)
        return;
    m_dragging = true;
    // The content follows the finger: moving 30 points left raises the offset by 30. Working from
    // the offset at the press keeps rounding errors from adding up over many moves.
    setContentOffset(m_pressOffset - moved);
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging)
        return;
    // Cleared before the settling animation starts, so that its offset changes restart the
    // indicators' timer, which they do not do during a drag.
    m_dragging = false;
    // The events' own times, not a clock read now: a busy loop delivers them late but not slower.
    const qint64 heldMs = std::max<qint64>(1, qint64(event->timestamp() - m_pressTimestamp));
    if (m_paging)
        setContentOffset(pageAfterDrag(event->globalPosition() - m_pressPosition, qreal(heldMs)), true);
    else
        m_indicatorsFade.start();
}

QPointF ScrollView::pageAfterDrag(const QPointF& moved, qreal elapsedMs) const
{
    const auto axis = [elapsedMs](qreal start, qreal now, qreal finger, qreal page) {
        if (page <= 0)
            return now;
        const qreal startPage = std::round(start / page);
        if (std::abs(finger) > page / 2)
            return std::round(now / page) * page;
        if (std::abs(finger) >= kFlickDistance && std::abs(finger) / elapsedMs >= kFlickSpeed)
            return (startPage + (finger < 0 ? 1 : -1)) * page;
        return startPage * page;
    };
    const QPointF now = contentOffset();
    const QSizeF page(size());
    // Clamping stops a flick past the first or last page at the edge.
    return clamped(QPointF(axis(m_pressOffset.x(), now.x(), moved.x(), page.width()),
                           axis(m_pressOffset.y(), now.y(), moved.y(), page.height())));
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Before placeIndicators(), which reads the bars' maximums.
    updateRanges();
    placeIndicators();
}

void ScrollView::offsetChanged()
{
    placeIndicators();
    const QSizeF view(size());
    const QSizeF content = contentSize();
    m_horizontalIndicator->setVisible(m_showsHorizontal && content.width() > view.width());
    m_verticalIndicator->setVisible(m_showsVertical && content.height() > view.height());
    m_horizontalIndicator->raise();
    m_verticalIndicator->raise();
    // Each change outside a drag restarts the timer, so the indicators go 500 ms after the last
    // one. During a drag the release takes care of it.
    if (!m_dragging)
        m_indicatorsFade.start();
    emit scrolled();
}

void ScrollView::placeIndicators()
{
    // The members are plain QWidget pointers because Indicator is known only here; the cast holds
    // as the constructor makes both of them.
    static_cast<Indicator*>(m_horizontalIndicator)->dark = m_darkIndicators;
    static_cast<Indicator*>(m_verticalIndicator)->dark = m_darkIndicators;
    const QSizeF view(size());
    const QSizeF content = contentSize();
    const QPointF offset = contentOffset();
    // The indicator is to its track what the view is to the content. For a view of 400 over a
    // content of 1600, the track is 396 and the size 99; at offset 600 of 1200 it starts at 2 +
    // 297 / 2 = 150.5. The lower bound of 12 keeps it visible over very long content, and a
    // maximum of 0 leaves it at the inset instead of dividing by zero.
    const auto place = [](qreal length, qreal contentLength, qreal at, qreal maxAt) {
        const qreal track = length - 2 * kIndicatorInset;
        const qreal size = std::clamp(track * length / std::max<qreal>(1, contentLength), 12.0, track);
        const qreal start = kIndicatorInset + (maxAt > 0 ? (track - size) * at / maxAt : 0);
        return std::pair(start, size);
    };
    const auto [hx, hw] = place(view.width(), content.width(), offset.x(), horizontalScrollBar()->maximum());
    m_horizontalIndicator->setGeometry(
        QRectF(hx, view.height() - kIndicatorInset - kIndicatorThickness, hw, kIndicatorThickness).toRect());
    const auto [vy, vh] = place(view.height(), content.height(), offset.y(), verticalScrollBar()->maximum());
    m_verticalIndicator->setGeometry(
        QRectF(view.width() - kIndicatorInset - kIndicatorThickness, vy, kIndicatorThickness, vh).toRect());
}

} // namespace platform
