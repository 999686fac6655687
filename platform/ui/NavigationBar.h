#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QLabel>
#include <QPointer>

#include <optional>

namespace platform {

// The navigation bar's title: a view of its own, centred in the bar, cut with an ellipsis when
// the bar's buttons leave it too little room.
class NavigationTitle : public QLabel {
    Q_OBJECT
public:
    explicit NavigationTitle(QWidget* parent = nullptr);

    // The width the whole title needs.
    int naturalWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 44-point bar at the top of a navigation stack: the top screen's title, its left and right
// items, and the back button titled after the screen below.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    QColor tintColor() const { return m_tint; }
    // An invalid colour goes back to the default blue-grey.
    void setTintColor(const QColor& tint);

    // What the bar shows. backTitle absent: no back button.
    void setContent(const QString& title, BarButtonItem* left, BarButtonItem* right,
                    const std::optional<QString>& backTitle);

    NavigationTitle* titleView() const { return m_title; }
    BarButton* backButton() const { return m_back; }
    BarButtonItem* leftItem() const { return m_left; }
    BarButtonItem* rightItem() const { return m_right; }

signals:
    void backPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(BarButtonItem* item, QPointer<BarButtonItem>& slot);
    void relayout();

    QColor m_tint;
    NavigationTitle* m_title;
    BarButton* m_back;
    QPointer<BarButtonItem> m_left;
    QPointer<BarButtonItem> m_right;
};

} // namespace platform
