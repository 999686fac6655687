#include "platform/ui/KeyboardShift.h"

#include "platform/ui/Animation.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kMoveSeconds = 0.3;

} // namespace

KeyboardShift::KeyboardShift() : m_under(std::make_shared<Under>())
{
}

double KeyboardShift::distance(const QWidget* field, const QWidget* view, int keyboardHeight)
{
    // Through the screen's points, since the field may be shown outside the view's branch.
    const QRectF r(view->mapFromGlobal(field->mapToGlobal(QPoint(0, 0))), field->size());
    const QRectF v = view->rect();
    if (v.height() <= 0)
        return 0;
    const double midline = r.y() + 0.5 * r.height();
    // From a fifth of the view's height down to four fifths, counted in fifths so that a field
    // on either edge gives exactly 0 or 1 (0.2 and 0.6 have no exact binary form).
    const double fraction = std::clamp((5 * (midline - v.y()) - v.height()) / (3 * v.height()), 0.0, 1.0);
    return std::floor(fraction * keyboardHeight);
}

void KeyboardShift::move(QWidget* view, double dy)
{
    const QRect from = m_under->to.value_or(view->geometry());
    const QRect to = from.translated(0, int(dy));
    m_under->to = to;
    const int generation = ++m_under->generation;
    animateFrame(view, to, kMoveSeconds, [under = std::weak_ptr<Under>(m_under), generation] {
        if (const auto u = under.lock(); u && u->generation == generation)
            u->to.reset();
    });
}

} // namespace platform
