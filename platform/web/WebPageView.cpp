#include "platform/web/WebPageView.h"

#include "platform/ui/HitTest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

#include <limits>

namespace platform {

namespace {

// The words of the page, a line per block, as the script driver and the view-tree dump see them.
QString pageText(const WebDocument& document)
{
    // Only text and line breaks count, so pictures and fields leave no trace. A break inside a
    // block starts a new line, and a block of nothing but white space is dropped rather than left
    // as an empty line.
    QStringList lines;
    for (const WebBlock& block : document.blocks) {
        QString line;
        for (const WebInline& item : block.inlines) {
            if (item.kind == WebInline::Kind::Text)
                line += item.text;
            else if (item.kind == WebInline::Kind::Break)
                line += QLatin1Char('\n');
        }
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines.join(QLatin1Char('\n'));
}

const QColor kText(0x1b, 0x1b, 0x1b);
const QColor kLink(0x1a, 0x5c, 0xc8);
const QColor kAltText(0x8a, 0x8a, 0x8a);
const QColor kMarker(0x55, 0x55, 0x55);
const QColor kRule(0xd6, 0xd6, 0xd6);
const QColor kPressed(0xcf, 0xe0, 0xfa);
const QColor kPlaceholder(0xee, 0xee, 0xee);

// Compared with the horizontal and vertical distances added together, and it must be exceeded: 3
// across and 3 down is still a tap, 4 across and 3 down is a drag.
constexpr int kDragThreshold = 6;
constexpr int kTapSlop = 4; // a finger is wider than the text it aims at

const char* const kFieldStyle = R"(
QLineEdit, QPlainTextEdit, QComboBox {
    background: white; color: #1b1b1b; border: 1px solid #b4b4b4; border-radius: 5px;
    padding: 2px 5px; selection-background-color: #9ec1f0;
}
QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color: #1a5cc8; }
QComboBox::drop-down { border: none; width: 20px; }
QPushButton {
    color: #1b1b1b; border: 1px solid #a8a8a8; border-radius: 6px; padding: 0 10px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e4e4e4);
}
QPushButton:pressed { background: #d0d0d0; }
)";

// A drop-down list with the chevron drawn here: the style sheet that gives it its border takes
// the platform's arrow away.
class SelectBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, so the chevron lands on top of the finished box. It spans
        // 16 to 8 pixels from the right edge, inside the 20 pixels the style sheet reserves for
        // the drop-down part.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c(width() - 12, height() / 2.0);
        p.drawPolyline(QList<QPointF>{c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)});
    }
};

} // namespace

WebPageView::WebPageView(QWidget* parent) : QWidget(parent), m_document(std::make_shared<WebDocument>())
{
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over links.
    setMouseTracking(true);
    setStyleSheet(QString::fromLatin1(kFieldStyle));
    // Each scroll starts this timer again, so the indicator goes 900 ms after the last movement,
    // not the first.
    m_indicatorTimer.setSingleShot(true);
    m_indicatorTimer.setInterval(900);
    connect(&m_indicatorTimer, &QTimer::timeout, this, [this] {
        m_indicatorShown = false;
        update();
    });
    // Pictures arrive one by one; what they change is laid out once per turn of the loop.
    m_relayoutTimer.setSingleShot(true);
    m_relayoutTimer.setInterval(0);
    connect(&m_relayoutTimer, &QTimer::timeout, this, &WebPageView::relayoutChangedBlocks);
}

void WebPageView::setDocument(std::shared_ptr<const WebDocument> document,
                              const QHash<QString, QString>& variables)
{
    // Controls, radio groups, pictures and the pressed action are all tied to the old document,
    // mostly by index into it, so they go before the new one is stored. The groups need deleting
    // of their own because makeField finds them by name and would pick up one left over from the
    // previous page.
    qDeleteAll(m_fieldWidgets);
    m_fieldWidgets.clear();
    for (QButtonGroup* group : findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        delete group;
    m_pictures.clear();
    m_failedPictures.clear();
    m_pressedAction = -1;
    m_document = std::move(document);
    // Maps each image to the block that shows it, so that a late picture can be traced to what
    // needs a new layout. Images that no block shows keep -1, and pictureChanged ignores them.
    m_blockOfImage = QList<int>(m_document->images.size(), -1);
    for (qsizetype b = 0; b < m_document->blocks.size(); ++b)
        for (const WebInline& item : m_document->blocks[b].inlines)
            if (item.kind == WebInline::Kind::Image && item.image >= 0 && item.image < m_blockOfImage.size())
                m_blockOfImage[item.image] = int(b);
    // One entry per field, null for hidden ones, so that an index into this list is also an index
    // into the document's fields and matches WebBox::field.
    for (qsizetype i = 0; i < m_document->fields.size(); ++i)
        m_fieldWidgets.append(makeField(int(i), m_document->fields[i], variables));
    // Has to precede relayout, which clamps this value and places the controls by it.
    m_scrollY = 0;
    setProperty(kTextProperty, pageText(*m_document));
    relayout();
}

QWidget* WebPageView::makeField(int index, const WebField& field, const QHash<QString, QString>& variables)
{
    // In a WML document a variable named like the field takes precedence over the value written in
    // the page. Other documents ignore the variables.
    const QString initial =
        m_document->wml && variables.contains(field.name) ? variables.value(field.name) : field.value;
    QWidget* widget = nullptr;
    switch (field.type) {
    case WebField::Type::Hidden:
        return nullptr;
    case WebField::Type::Text:
    case WebField::Type::Password: {
        auto* edit = new QLineEdit(initial, this);
        if (field.type == WebField::Type::Password)
            edit->setEchoMode(QLineEdit::Password);
        // Without a positive limit the control keeps Qt's own default.
        if (field.maxLength > 0)
            edit->setMaxLength(field.maxLength);
        if (field.form >= 0)
            connect(edit, &QLineEdit::returnPressed, this,
                    [this, form = field.form] { triggerDefaultSubmit(form); });
        widget = edit;
        break;
    }
    case WebField::Type::TextArea: {
        auto* edit = new QPlainTextEdit(initial, this);
        // Tab moves on to the next control instead of typing a tab character.
        edit->setTabChangesFocus(true);
        widget = edit;
        break;
    }
    case WebField::Type::Button: {
        auto* button = new QPushButton(field.label, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, action = field.action] { emit actionTriggered(action); });
        widget = button;
        break;
    }
    case WebField::Type::Select: {
        auto* combo = new SelectBox(this);
        for (const auto& [label, value] : field.options)
            combo->addItem(label, value);
        int selected = field.selected;
        // findData gives -1 for a value that is not among the options, which is raised to 0, so
        // the first option is selected.
        if (m_document->wml && variables.contains(field.name))
            selected = std::max(0, combo->findData(variables.value(field.name)));
        combo->setCurrentIndex(selected);
        widget = combo;
        break;
    }
    case WebField::Type::Checkbox:
    case WebField::Type::Radio: {
        QAbstractButton* box = nullptr;
        if (field.type == WebField::Type::Radio) {
            box = new QRadioButton(this);
            // Radio buttons are exclusive within their form and name, not across the page.
            const QString key = QString::number(field.form) + QLatin1Char('\n') + field.name;
            // The line break keeps form number and name apart: form 1 with the name "2" gives "1",
            // break, "2", while form 12 with an empty name gives "12", break. The first button of
            // a key creates the group, later ones join it.
            auto* group = findChild<QButtonGroup*>(key, Qt::FindDirectChildrenOnly);
            if (!group) {
                group = new QButtonGroup(this);
                group->setObjectName(key);
            }
            group->addButton(box);
        } else {
            box = new QCheckBox(this);
        }
        // Set after the button has joined its group, so the group's exclusivity already applies:
        // if the page marks two radio buttons of a group as checked, the later one wins.
        box->setChecked(field.checked);
        widget = box;
        break;
    }
    }
    widget->setObjectName(field.name);
    // The way back from the control to its field, read by eventFilter to find the box on the page.
    widget->setProperty("webField", index);
    widget->installEventFilter(this);
    QFont f = WebLayout::font(font(), {});
    widget->setFont(f);
    widget->show();
    return widget;
}

bool WebPageView::eventFilter(QObject* watched, QEvent* event)
{
    // A field reached with Tab scrolls into sight.
    if (event->type() == QEvent::FocusIn) {
        const int field = watched->property("webField").toInt();
        for (const WebBox& box : std::as_const(m_layout.boxes)) {
            if (box.kind != WebBox::Kind::Field || box.field != field)
                continue;
            // Leaves 8 pixels of air beside the field. In a view 400 high at scroll position 0, a
            // field ending at 500.2 gives 501 - 400 + 8 = 109. setScrollY clamps the result, so
            // fields at the very top or bottom of the page need no special case.
            if (box.rect.top() < m_scrollY)
                setScrollY(int(box.rect.top()) - 8);
            else if (box.rect.bottom() > m_scrollY + height())
                setScrollY(int(std::ceil(box.rect.bottom())) - height() + 8);
            break;
        }
    }
    // The event is only observed here and still reaches the control, which needs it to take the
    // focus.
    return QWidget::eventFilter(watched, event);
}

void WebPageView::triggerDefaultSubmit(int form)
{
    // Return in a text field presses the form's first submit button, as a browser does.
    for (const WebField& field : m_document->fields) {
        if (field.form == form && field.type == WebField::Type::Button && field.action >= 0) {
            emit actionTriggered(field.action);
            return;
        }
    }
    // Reached when the form has no button with an action. The range check matters because form
    // indexes the list directly.
    if (form >= 0 && form < m_document->forms.size())
        emit actionTriggered(m_document->forms[form].implicitSubmit);
}

// Gives one state per field in document order, hidden fields included, so callers can match states
// and fields by index.
QList<WebFieldState> WebPageView::fieldStates() const
{
    QList<WebFieldState> states;
    for (qsizetype i = 0; i < m_document->fields.size(); ++i) {
        const WebField& field = m_document->fields[i];
        QWidget* widget = m_fieldWidgets.value(i);
        // Starts from what the page says. Hidden fields have a null widget, every cast below then
        // yields null, and this initial state is what gets returned. Push buttons keep it too,
        // because they are not checkable.
        WebFieldState state{field.value, field.checked};
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            state.value = edit->text();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
            state.value = text->toPlainText();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            state.value = combo->currentData().toString();
        else if (auto* box = qobject_cast<QAbstractButton*>(widget); box && box->isCheckable())
            state.checked = box->isChecked();
        states.append(state);
    }
    return states;
}

void WebPageView::setPicture(int image, const QImage& picture)
{
    m_pictures.insert(image, picture);
    // A picture whose page gives both its sides is drawn into the box kept for it: the page
    // stays as it is laid out.
    const bool sized = image >= 0 && image < m_document->images.size() &&
                       m_document->images[image].width > 0 && m_document->images[image].height > 0;
    if (sized && !m_failedPictures.contains(image))
        repaintPicture(image);
    else
        pictureChanged(image);
}

void WebPageView::setPictureFailed(int image)
{
    // Unlike an arriving picture, a failure needs a new layout even if the page gives both sides,
    // since alternative text takes the place of the picture's box.
    m_failedPictures.insert(image);
    pictureChanged(image);
}

void WebPageView::pictureChanged(int image)
{
    // The default of -1 also covers an index outside the list.
    const int block = m_blockOfImage.value(image, -1);
    if (block < 0)
        return;
    m_changedBlocks.insert(block);
    // The set merges repeated changes to a block, and a timer already running is left alone, so a
    // burst of pictures ends in a single layout.
    if (!m_relayoutTimer.isActive())
        m_relayoutTimer.start();
}

void WebPageView::repaintPicture(int image)
{
    const qsizetype box = m_imageBox.value(image, -1);
    // Converts from page to view coordinates and rounds outwards, so that partly covered pixels at
    // the edges are repainted as well.
    if (box >= 0)
        update(m_layout.boxes[box].rect.translated(0, -m_scrollY).toAlignedRect());
}

const WebPageLayout& WebPageView::pageLayout()
{
    // Does any layout still waiting for the timer now, so the caller sees boxes that reflect every
    // picture reported so far.
    relayoutChangedBlocks();
    return m_layout;
}

// The callbacks capture this and read the live picture tables. A picture in neither table counts
// as still loading.
WebLayout::Pictures WebPageView::pictures() const
{
    WebLayout::Pictures pictures;
    pictures.size = [this](int image) -> std::optional<QSizeF> {
        const auto it = m_pictures.constFind(image);
        if (it == m_pictures.constEnd())
            return std::nullopt;
        return QSizeF(it->size());
    };
    pictures.failed = [this](int image) { return m_failedPictures.contains(image); };
    return pictures;
}

void WebPageView::relayout()
{
    // A full layout covers whatever changes were pending, so the partial one is called off.
    m_relayoutTimer.stop();
    m_changedBlocks.clear();
    m_layout = WebLayout::layout(*m_document, width(), font(), pictures());
    // Cached fonts are derived from the widget's font, which may have changed since they were
    // made.
    m_fonts.clear();
    laidOut();
    update();
}

void WebPageView::relayoutChangedBlocks()
{
    m_relayoutTimer.stop();
    if (m_changedBlocks.isEmpty())
        return;
    // The old positions must be read before the layout is moved away below. The value stays
    // infinite if none of the changed blocks has a place in the old layout.
    qreal changedTop = std::numeric_limits<qreal>::infinity();
    for (int block : std::as_const(m_changedBlocks))
        if (block < m_layout.blocks.size())
            changedTop = std::min(changedTop, m_layout.blocks[block].top);
    m_layout =
        WebLayout::relayout(std::move(m_layout), m_changedBlocks, *m_document, width(), font(), pictures());
    m_changedBlocks.clear();
    const int scrollY = m_scrollY;
    laidOut();
    // What lies above the first block changed stays where it was.
    if (m_scrollY != scrollY || m_indicatorShown || !std::isfinite(changedTop))
        update();
    else
        update(QRect(0, int(std::floor(changedTop)) - m_scrollY, width(), height()));
}

// What follows from a new layout: the painting order, the pictures' boxes, the scroll range and
// the field controls.
void WebPageView::laidOut()
{
    // Boxes of one line may start at different heights, so painting stops only where no later
    // box starts above the exposed part.
    m_highestTopFrom.resize(m_layout.boxes.size());
    // Walks backwards to store, for each box, the smallest top among it and all later ones. Tops
    // of 10, 40, 30, 60 give 10, 30, 30, 60: painting down to 35 passes the second box, still
    // reaches the third and stops at the fourth.
    qreal highest = std::numeric_limits<qreal>::infinity();
    for (qsizetype i = m_layout.boxes.size() - 1; i >= 0; --i)
        m_highestTopFrom[i] = highest = std::min(highest, m_layout.boxes[i].rect.top());
    // Only Image boxes are entered. A picture currently replaced by its alternative text keeps -1,
    // so repaintPicture does nothing for it.
    m_imageBox = QList<qsizetype>(m_document->images.size(), -1);
    for (qsizetype i = 0; i < m_layout.boxes.size(); ++i) {
        const WebBox& box = m_layout.boxes[i];
        if (box.kind == WebBox::Kind::Image && box.image >= 0 && box.image < m_imageBox.size())
            m_imageBox[box.image] = i;
    }
    // The page may have become shorter. This comes before placeFields, which positions the
    // controls by the scroll value.
    m_scrollY = std::clamp(m_scrollY, 0, maximumScrollY());
    placeFields();
}

void WebPageView::placeFields()
{
    QSet<int> placed;
    for (const WebBox& box : std::as_const(m_layout.boxes)) {
        if (box.kind != WebBox::Kind::Field)
            continue;
        if (QWidget* widget = m_fieldWidgets.value(box.field)) {
            widget->setGeometry(box.rect.translated(0, -m_scrollY).toAlignedRect());
            widget->show();
            placed.insert(box.field);
        }
    }
    // A field without a box in this layout would otherwise stay visible at its old position.
    for (qsizetype i = 0; i < m_fieldWidgets.size(); ++i)
        if (m_fieldWidgets[i] && !placed.contains(int(i)))
            m_fieldWidgets[i]->hide();
}

int WebPageView::maximumScrollY() const
{
    return std::max(0, int(std::ceil(m_layout.height)) + m_bottomInset - height());
}

void WebPageView::setBottomInset(int points)
{
    m_bottomInset = std::max(0, points);
    setScrollY(m_scrollY);
}

void WebPageView::setScrollY(int y)
{
    y = std::clamp(y, 0, maximumScrollY());
    if (y == m_scrollY)
        return;
    // Going down the page makes dy negative, which shifts the contents up. Qt then asks for a
    // repaint of the uncovered strip only, so m_scrollY must already hold the new value.
    const int dy = m_scrollY - y;
    m_scrollY = y;
    scroll(0, dy); // moves the field controls along with the painted page
    showScrollIndicator();
}

void WebPageView::showScrollIndicator()
{
    if (maximumScrollY() == 0)
        return;
    m_indicatorShown = true;
    m_indicatorTimer.start();
    // The indicator stands still in the view, but scrolling shifts its painted pixels along with
    // the page, so its strip is repainted over the full height.
    update(width() - 8, 0, 8, height());
}

int WebPageView::actionAt(const QPoint& point) const
{
    const QPointF onPage(point.x(), point.y() + m_scrollY);
    // A box that contains the point wins even if it comes later in reading order, so a near miss
    // is only remembered while the search goes on. Among near misses the first in reading order is
    // taken, without comparing distances.
    int nearest = -1;
    for (const WebBox& box : m_layout.boxes) {
        if (box.action < 0)
            continue;
        if (box.rect.contains(onPage))
            return box.action;
        if (nearest < 0 && box.rect.adjusted(-kTapSlop, -kTapSlop, kTapSlop, kTapSlop).contains(onPage))
            nearest = box.action;
    }
    return nearest;
}

void WebPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The exposed area is moved into page coordinates and the painter shifted the opposite way, so
    // the loop can use box rectangles as they are.
    const QRectF visible = QRectF(event->rect()).translated(0, m_scrollY);
    p.translate(0, -m_scrollY);
    for (qsizetype i = 0; i < m_layout.boxes.size() && m_highestTopFrom[i] <= visible.bottom(); ++i) {
        const WebBox& box = m_layout.boxes[i];
        if (!box.rect.intersects(visible))
            continue;
        // Compares actions, not boxes, so a link wrapped over several lines lights up in all its
        // pieces.
        const bool pressed = box.action >= 0 && box.action == m_pressedAction;
        switch (box.kind) {
        case WebBox::Kind::Text:
        case WebBox::Kind::Marker:
            if (pressed) {
                QPainterPath path;
                path.addRoundedRect(box.rect.adjusted(-2, 0, 2, 0), 3, 3);
                p.fillPath(path, kPressed);
            }
            p.setFont(fontFor(box.style));
            // The order decides: alternative text inside a link gets the link colour, and grey is
            // left for pictures that lead nowhere.
            p.setPen(box.kind == WebBox::Kind::Marker ? kMarker
                     : box.action >= 0                ? kLink
                     : box.image >= 0                 ? kAltText
                                                      : kText);
            p.drawText(QPointF(box.rect.left(), box.baseline), box.text);
            break;
        case WebBox::Kind::Image:
            if (const auto it = m_pictures.constFind(box.image); it != m_pictures.constEnd())
                p.drawImage(box.rect, *it);
            else
                p.fillRect(box.rect, kPlaceholder);
            if (pressed)
                p.fillRect(box.rect, QColor(26, 92, 200, 70));
            break;
        case WebBox::Kind::Rule:
            p.fillRect(box.rect, kRule);
            break;
        // Fields are child widgets and paint themselves.
        case WebBox::Kind::Field:
            break;
        }
    }
    // The indicator is placed in view coordinates, so the scroll offset has to go first.
    p.resetTransform();
    if (m_indicatorShown && maximumScrollY() > 0) {
        const qreal total = m_layout.height;
        // The length is the visible share of the page, at least 24 pixels. With a view of 400 and
        // a page of 1600 it is 100 long; scrolled to 600 of 1200, it starts at 300 * 600 / 1200 =
        // 150. The check for a positive maximum above also keeps this division from being by zero.
        const qreal h = std::max<qreal>(24, height() * height() / total);
        const qreal y = (height() - h) * m_scrollY / maximumScrollY();
        QPainterPath path;
        path.addRoundedRect(QRectF(width() - 5, y + 2, 3, h - 4), 1.5, 1.5);
        p.fillPath(path, QColor(0, 0, 0, 90));
    }
}

const QFont& WebPageView::fontFor(const WebStyle& style)
{
    // The reference points into the cache, which relayout clears, so it is meant for immediate
    // use.
    auto it = m_fonts.find(style);
    if (it == m_fonts.end())
        it = m_fonts.insert(style, WebLayout::font(font(), style));
    return *it;
}

void WebPageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Line breaks depend on the width and the scroll range on the height, so either change
    // matters.
    relayout();
}

void WebPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPos = event->position().toPoint();
    // Kept so that a drag can be worked out from where it began.
    m_pressScroll = m_scrollY;
    m_dragging = false;
    m_pressedAction = actionAt(m_pressPos);
    update();
}

void WebPageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(actionAt(pos) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (!m_dragging &&
        std::abs(pos.y() - m_pressPos.y()) + std::abs(pos.x() - m_pressPos.x()) > kDragThreshold) {
        m_dragging = true;
        // Once a drag has begun the press no longer counts as a tap, even if the pointer returns
        // to the link.
        m_pressedAction = -1;
        update();
    }
    if (m_dragging)
        setScrollY(m_pressScroll - (pos.y() - m_pressPos.y()));
}

void WebPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The pressed state is cleared before the signal goes out, so a receiver that loads a new
    // document finds no old action still marked. The action fires only if press and release hit
    // the same one, which lets the user slide off to cancel.
    const int pressed = m_pressedAction;
    m_pressedAction = -1;
    update();
    if (!m_dragging && pressed >= 0 && actionAt(event->position().toPoint()) == pressed)
        emit actionTriggered(pressed);
    m_dragging = false;
}

void WebPageView::wheelEvent(QWheelEvent* event)
{
    // Pixel distances are used where the device reports them. Otherwise a standard wheel step of
    // 120 becomes 48 pixels.
    const int dy =
        event->pixelDelta().isNull() ? event->angleDelta().y() * 48 / 120 : event->pixelDelta().y();
    setScrollY(m_scrollY - dy);
    // Accepted even at the end of the page, so a surrounding widget does not start to scroll
    // instead.
    event->accept();
}

void WebPageView::keyPressEvent(QKeyEvent* event)
{
    // A page step keeps 40 pixels of the previous view in sight, 360 in a view of 400, and never
    // falls below 40, so tiny views still move forward.
    const int page = std::max(40, height() - 40);
    switch (event->key()) {
    case Qt::Key_Down:
        setScrollY(m_scrollY + 40);
        break;
    case Qt::Key_Up:
        setScrollY(m_scrollY - 40);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        setScrollY(m_scrollY + page);
        break;
    case Qt::Key_PageUp:
        setScrollY(m_scrollY - page);
        break;
    case Qt::Key_Home:
        setScrollY(0);
        break;
    case Qt::Key_End:
        setScrollY(maximumScrollY());
        break;
    default:
        // The base class ignores keys it does not use, which lets them travel on to the parent
        // widget.
        QWidget::keyPressEvent(event);
    }
}

} // namespace platform
