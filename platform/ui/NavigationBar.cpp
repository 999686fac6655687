/*
 * Lays out and paints a bar that holds a title, a back button and one item on each side.
 * setContent is the way in: it swaps the items through place, decides whether the back button
 * shows and ends in relayout, which also runs on a resize and when a placed item reports a change.
 * The tint is kept in m_tint and handed to the buttons as they arrive or as it changes. Items are
 * held by QPointer, so one deleted elsewhere reads as null here.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarPainting.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Style.h"

#include <QPainter>

namespace platform {
namespace {

constexpr int kMargin = 5;
constexpr int kTitleGap = 6;
// A back button wider than this says "Назад" instead of the long title.
constexpr int kLongestBackButton = 120;
constexpr int kItemPictureLimit = 24;

const QString& backWord()
{
    static const QString word = QStringLiteral("Назад");
    return word;
}

} // namespace

NavigationTitle::NavigationTitle(QWidget* parent) : QLabel(parent)
{
    setFont(Style::boldSystemFont(20));
    setAlignment(Qt::AlignCenter);
    // Clicks on the title fall through to whatever lies beneath the label.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int NavigationTitle::naturalWidth() const
{
    return fontMetrics().horizontalAdvance(text()) + 2;
}

void NavigationTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
    // A dark copy one point higher goes down first, so the white text over it looks engraved.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRectF(rect()).translated(0, -1), Qt::AlignCenter, shown);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, shown);
}

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent), m_title(new NavigationTitle(this)), m_back(new BarButton(BarButton::Shape::Back, this))
{
    resize(geometry::kScreenWidth, geometry::kNavigationBarHeight);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &NavigationBar::backPressed);
    setTintColor(QColor());
}

void NavigationBar::setTintColor(const QColor& tint)
{
    m_tint = tint.isValid() ? tint : defaultBarTint();
    m_back->setTint(m_tint);
    for (BarButtonItem* item : {m_left.data(), m_right.data()})
        if (auto* button = item ? qobject_cast<BarButton*>(item->view()) : nullptr)
            button->setTint(m_tint);
    update();
}

void NavigationBar::place(BarButtonItem* item, QPointer<BarButtonItem>& slot)
{
    // With the same item again, its connection and view stay as they are, so repeated calls do not
    // connect it twice.
    if (slot == item)
        return;
    if (slot) {
        disconnect(slot, nullptr, this, nullptr);
        // The item may still be shown elsewhere later; it only leaves this bar.
        if (QWidget* view = slot->view(); view && view->parentWidget() == this) {
            // Only a view still parented here is detached; one that has moved to another parent is
            // left alone.
            view->hide();
            view->setParent(nullptr);
        }
    }
    slot = item;
    if (!item)
        return;
    connect(item, &BarButtonItem::changed, this, &NavigationBar::relayout);
    if (QWidget* view = item->view()) {
        if (auto* button = qobject_cast<BarButton*>(view)) {
            // On a navigation bar every button is drawn with a border.
            button->setShape(BarButton::Shape::Bordered);
            button->setTint(m_tint);
            button->setPictureLimit(kItemPictureLimit);
            // Sized once its shape and picture limit are set: relayout moves item views but does
            // not resize them.
            button->resize(button->sizeHint());
        }
        view->setParent(this);
        // setParent hides a widget, so show has to follow it.
        view->show();
    }
}

void NavigationBar::setContent(const QString& title, BarButtonItem* left, BarButtonItem* right,
                               const std::optional<QString>& backTitle)
{
    m_title->setText(title);
    place(left, m_left);
    place(right, m_right);
    if (backTitle) {
        // A back title that is present but empty still gets a button, labelled with the fallback
        // word.
        QString text = backTitle->isEmpty() ? backWord() : *backTitle;
        m_back->setText(text);
        if (m_back->sizeHint().width() > kLongestBackButton)
            m_back->setText(backWord());
    }
    // A left item takes the back button's place; both sit at the left margin.
    m_back->setVisible(backTitle.has_value() && !left);
    relayout();
}

void NavigationBar::resizeEvent(QResizeEvent*)
{
    relayout();
}

void NavigationBar::relayout()
{
    int leftEnd = kMargin;
    int rightStart = width() - kMargin;
    const auto centreY = [this](QWidget* w) { return (height() - w->height()) / 2; };

    // isVisibleTo ignores whether the bar itself is on screen, so the layout also comes out right
    // while the bar is hidden.
    if (m_back->isVisibleTo(this)) {
        m_back->resize(m_back->sizeHint());
        m_back->move(kMargin, centreY(m_back));
        leftEnd = m_back->geometry().right() + 1;
    }
    if (QWidget* view = m_left ? m_left->view() : nullptr) {
        view->move(kMargin, centreY(view));
        leftEnd = view->geometry().right() + 1;
    }
    if (QWidget* view = m_right ? m_right->view() : nullptr) {
        view->move(width() - kMargin - view->width(), centreY(view));
        rightStart = view->x();
    }

    // Centred in the bar when it fits beside the buttons; otherwise in the room they leave.
    const int roomLeft = leftEnd + kTitleGap;
    const int roomRight = rightStart - kTitleGap;
    const int w = std::max(0, std::min(m_title->naturalWidth(), roomRight - roomLeft));
    // In a bar 320 wide with an 80-wide back button, roomLeft is 5 + 80 + 6 = 91 and roomRight
    // 309. A title 200 wide would be centred at 60, so it moves to 91; one 100 wide stays centred
    // at 110. The inner max keeps clamp's bounds in order when no room is left.
    int x = (width() - w) / 2;
    x = std::clamp(x, roomLeft, std::max(roomLeft, roomRight - w));
    m_title->setGeometry(x, 0, w, height());
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBar(p, rect(), m_tint);
}

} // namespace platform
