#pragma once

#include <QPointF>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSizeF>
#include <QTimer>

#include <functional>

namespace platform {

// A view larger than its frame, moved by dragging: content size, content offset, paging (a drag
// settles on a whole page: the next one when it went far or fast enough, otherwise the one it
// started from) and a callback on every change of the offset. Subviews go into contentView().
// Its background is clear. Thin indicators show while it moves.
class ScrollView : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QPointF contentOffset READ contentOffset WRITE moveContent)
public:
    explicit ScrollView(QWidget* parent = nullptr);

    // The parent of everything that scrolls: the content size, or more where its subviews reach
    // beyond it (they are drawn and clipped at the frame, but the view scrolls the content size).
    QWidget* contentView() const { return widget(); }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const;

    QPointF contentOffset() const;
    void setContentOffset(const QPointF& offset) { setContentOffset(offset, false); }
    // Animated, the offset moves there over 0.3 seconds, from wherever it is.
    void setContentOffset(const QPointF& offset, bool animated);

    // Scrolls just enough that rect (in content coordinates) is visible.
    void scrollRectToVisible(const QRectF& rect, bool animated);

    void setPagingEnabled(bool enabled) { m_paging = enabled; }
    bool isPagingEnabled() const { return m_paging; }

    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }

    // Whether the indicators show while the view moves (both do by default).
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    // Dark indicators for a light background (the default), light ones for a dark background.
    void setIndicatorsDark(bool dark) { m_darkIndicators = dark; }

    // Runs action after every change of the content offset, by a drag, an animation or code.
    void onScroll(std::function<void()> action);

signals:
    void scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF clamped(const QPointF& offset) const;
    QPointF pageAfterDrag(const QPointF& moved, qreal elapsedMs) const;
    void updateRanges();
    void moveContent(const QPointF& offset);
    void offsetChanged();
    void placeIndicators();

    QSizeF m_contentSize{0, 0};
    QPropertyAnimation m_animation;
    QWidget* m_horizontalIndicator;
    QWidget* m_verticalIndicator;
    QTimer m_indicatorsFade;
    bool m_paging = false;
    bool m_scrollEnabled = true;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    bool m_darkIndicators = true;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPosition;
    QPointF m_pressOffset;
    quint64 m_pressTimestamp = 0; // the press event's time, in milliseconds
};

} // namespace platform
