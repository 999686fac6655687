/*
 * Places the views of bar button items in a row and paints the bar behind them. setItems() adopts
 * the views and connects each item's change signal to relayout(), which also runs on a resize.
 * Flexible spaces have no view here; they share the width left over. Entries of m_items can be
 * null, and the loops skip them.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarPainting.h"
#include "platform/ui/Geometry.h"

#include <QPainter>

namespace platform {
namespace {

constexpr int kMargin = 6;
constexpr int kSpacing = 8;

} // namespace

Toolbar::Toolbar(QWidget* parent) : QWidget(parent), m_tint(defaultBarTint())
{
    resize(geometry::kScreenWidth, geometry::kToolbarHeight);
}

QList<BarButtonItem*> Toolbar::items() const
{
    QList<BarButtonItem*> list;
    for (const auto& item : m_items)
        if (item)
            list.append(item);
    return list;
}

void Toolbar::setItems(const QList<BarButtonItem*>& items)
{
    for (const auto& old : m_items) {
        // Items that are also in the new list keep their view in place.
        if (!old || items.contains(old.data()))
            continue;
        disconnect(old, nullptr, this, nullptr);
        // A view that has since moved to another parent is left alone. Otherwise it is detached,
        // not deleted.
        if (QWidget* view = old->view(); view && view->parentWidget() == this) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    m_items.clear();
    for (BarButtonItem* item : items) {
        if (!item)
            continue;
        // An item without a parent is deleted with the toolbar from now on; one that has a parent
        // keeps its owner.
        if (!item->parent())
            item->setParent(this);
        m_items.append(item);
        // An item kept from the old list is already connected; without this, each change would run
        // relayout() twice.
        disconnect(item, nullptr, this, nullptr);
        connect(item, &BarButtonItem::changed, this, &Toolbar::relayout);
        if (QWidget* view = item->view()) {
            if (auto* button = qobject_cast<BarButton*>(view)) {
                button->setTint(m_tint);
                // A 44 high bar allows pictures of 30. The button is resized here because
                // relayout() reads widths but does not set them.
                button->setPictureLimit(std::max(16, height() - 14));
                button->resize(button->sizeHint());
            }
            view->setParent(this);
            view->show();
        }
    }
    relayout();
}

void Toolbar::setTintColor(const QColor& tint)
{
    m_tint = tint.isValid() ? tint : defaultBarTint();
    for (const auto& item : m_items)
        if (auto* button = item ? qobject_cast<BarButton*>(item->view()) : nullptr)
            button->setTint(m_tint);
    update();
}

void Toolbar::resizeEvent(QResizeEvent*)
{
    relayout();
}

void Toolbar::relayout()
{
    QList<QWidget*> views;
    QList<int> spacesBefore; // flexible spaces ahead of each view, and after the last one
    int flexible = 0;
    int fixedWidth = 0;
    for (const auto& item : m_items) {
        if (!item)
            continue;
        if (item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            ++flexible;
            continue;
        }
        if (QWidget* view = item->view()) {
            views.append(view);
            spacesBefore.append(flexible);
            fixedWidth += view->width();
        }
    }
    if (views.isEmpty())
        return;

    // Items that do not fit with the usual spacing are packed closer, never past each other.
    const int gaps = int(views.size()) - 1;
    const int room = width() - 2 * kMargin - fixedWidth;
    // Three views of 60 in a 320 wide bar leave room 128: spacing is 8 and 112 goes to the
    // flexible spaces. If the views total 300, room is 8, spacing 4 and nothing is left over.
    const double spacing = gaps > 0 ? std::clamp(double(room) / gaps, 0.0, double(kSpacing)) : 0;
    const double leftover = std::max(0.0, room - spacing * gaps);
    const double perSpace = flexible > 0 ? leftover / flexible : 0;

    double x = kMargin;
    int spacesSeen = 0;
    for (int i = 0; i < views.size(); ++i) {
        // The counts are running totals, so the difference is the number of spaces directly before
        // this view. Spaces after the last view still take their share, which is how one space on
        // either side centres a view.
        x += (spacesBefore[i] - spacesSeen) * perSpace;
        spacesSeen = spacesBefore[i];
        QWidget* view = views[i];
        // Only the drawn position is rounded; x keeps its fraction, so rounding errors do not add
        // up.
        view->move(int(x + 0.5), (height() - view->height()) / 2);
        x += view->width() + spacing;
    }
}

void Toolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBar(p, rect(), m_tint);
}

} // namespace platform
