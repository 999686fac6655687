#pragma once

#include "platform/ui/BarButtonItem.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

// A bar of items, at whatever frame its screen gives it (44 points high at the bottom of a
// navigation stack). Flexible spaces share the room the other items leave.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);

    QList<BarButtonItem*> items() const;
    // Items without a parent are adopted by the toolbar. The items appear at once; a toolbar
    // has no animation of its own for them.
    void setItems(const QList<BarButtonItem*>& items);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QList<QPointer<BarButtonItem>> m_items;
    QColor m_tint;
};

} // namespace platform
