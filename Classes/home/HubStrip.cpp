/*
 * Builds a strip that shows either one message button or a row of shortcuts, depending on whether
 * messages wait. The constructor lays out both sets once from its frame; refresh() then picks
 * between them and runs again at each change WaitingMessages reports, ending with a mask cut to
 * the buttons left showing. The ground is a sibling widget, so that mask does not clip it, and the
 * event handlers keep its place and visibility in step with the strip.
 */
#include "home/HubStrip.h"

#include "core/model/Globals.h"
#include "core/model/Navigator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Style.h"

#include <QPainter>
#include <QRegion>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

constexpr int kShortcutPicture = 26;
constexpr int kShortcutWidth = 56;
constexpr int kMessagePicture = 32;
constexpr int kCountWidth = 28;

// The strip's ground: the translucent white with the green rule along its top.
class Backdrop : public QWidget {
public:
    // A touch between the buttons misses the masked strip and would land here next, so this widget
    // lets it through as well.
    explicit Backdrop(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), platform::Style::stripBackground());
        p.fillRect(QRect(0, 0, width(), 1), platform::Style::stripRule());
    }
};

// How many messages wait, white on a green pill.
class CountBadge : public platform::Label {
public:
    explicit CountBadge(QWidget* parent) : platform::Label(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // Qt allows one active painter per widget, so this scope ends the pill's painter
            // before the label paints over it.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(platform::Style::appGreen());
            p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        platform::Label::paintEvent(event);
    }
};

// The message the line shows: its sender, a colon, and its text on one line.
QString lineText(const MyMessage& message)
{
    const QString sender = message.msgfrom().value_or(QString());
    const QString text = HubStrip::plainText(message).simplified();
    // A message of nothing but a picture leaves no text, and its sender then stands without the
    // colon.
    return text.isEmpty() ? sender : sender + QStringLiteral(": ") + text;
}

void openMenu()
{
    Navigator::current().showMainMenu();
}

void openOnline()
{
    Navigator::current().loadonlinefriends();
}

void openMessages()
{
    Navigator::current().openSection(Globals::Status::MessagesChosen,
                                     Globals::sharedInstance().messagesLink());
}

void openGuests()
{
    Navigator::current().loadguests();
}

void openMarks()
{
    Navigator::current().loadmarks();
}

} // namespace

HubStrip::HubStrip(QWidget* parent, const QRect& frame, Shortcut without)
    : QWidget(parent), m_backdrop(new Backdrop(parent))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(frame);

    if (without != Shortcut::Menu)
        addShortcut(QStringLiteral("hub-menu.png"), QStringLiteral("Меню"), &openMenu);
    addShortcut(QStringLiteral("hub-online.png"), QStringLiteral("Онлайн"), &openOnline);
    addShortcut(QStringLiteral("hub-messages.png"), QStringLiteral("Сообщения"), &openMessages);
    addShortcut(QStringLiteral("hub-guests.png"), QStringLiteral("Гости"), &openGuests);
    addShortcut(QStringLiteral("hub-marks.png"), QStringLiteral("Оценки"), &openMarks);
    // Each shortcut in the middle of an equal share of the width.
    const int slot = frame.width() / int(m_shortcuts.size());
    // In a 320-pixel frame, four shortcuts get slots of 80: each button is 56 wide and they start
    // at 12, 92, 172 and 252. With Menu as the fifth, the slot is 64 and the side margin 4.
    const int width = std::min(slot, kShortcutWidth);
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        platform::Button* button = m_shortcuts[i];
        button->setGeometry(i * slot + (slot - width) / 2, 1, width, frame.height() - 1);
        for (QObject* child : button->children()) {
            if (auto* picture = qobject_cast<platform::ImageView*>(child))
                picture->setGeometry((width - kShortcutPicture) / 2, 3, kShortcutPicture, kShortcutPicture);
            else if (auto* caption = qobject_cast<platform::Label*>(child))
                caption->setGeometry(0, kShortcutPicture + 4, width, 13);
        }
    }

    m_messageButton = new platform::Button(platform::Button::Type::Custom, this);
    m_messageButton->setGeometry(0, 1, frame.width(), frame.height() - 1);
    auto* picture = new platform::ImageView(QStringLiteral("hub-message.png"), m_messageButton);
    picture->setGeometry(8, (frame.height() - kMessagePicture) / 2, kMessagePicture, kMessagePicture);
    m_line = new platform::Label(m_messageButton);
    // The 32 is four gaps of 8. At a width of 320 the line runs from 48 to 276, and the count
    // starts at 284.
    m_line->setGeometry(8 + kMessagePicture + 8, 0, frame.width() - kMessagePicture - kCountWidth - 32,
                        frame.height() - 1);
    m_line->setFont(QStringLiteral("Helvetica"), 14);
    m_line->setNumberOfLines(1);
    m_line->setLineBreak(platform::Label::LineBreak::TruncateTail);
    m_count = new CountBadge(m_messageButton);
    m_count->setGeometry(frame.width() - kCountWidth - 8, (frame.height() - 20) / 2, kCountWidth, 20);
    m_count->setFont(QStringLiteral("Helvetica-Bold"), 12);
    m_count->setTextAlignment(Qt::AlignHCenter);
    m_count->setTextColor(platform::Style::screenBackground());
    // The oldest message is looked up at the tap, as the queue may have changed since the strip
    // was built; with none waiting the tap does nothing.
    m_messageButton->onTouchUpInside([] {
        WaitingMessages& waiting = Navigator::current().waitingMessages();
        if (const std::optional<MyMessage> oldest = waiting.oldest())
            Navigator::current().openMessage(*oldest);
    });

    connect(&Navigator::current().waitingMessages(), &WaitingMessages::changed, this, &HubStrip::refresh);
    m_backdrop->setGeometry(frame);
    m_backdrop->show();
    raise();
    m_backdrop->stackUnder(this);
    // The signal tells only of later changes, so messages that already wait are picked up here.
    refresh();
}

HubStrip::~HubStrip()
{
    // The ground is the parent's child and would outlive the strip. If the parent deleted it
    // first, the QPointer is null and this does nothing.
    delete m_backdrop.data();
}

QString HubStrip::plainText(const MyMessage& message)
{
    // The marker is cut out before the HTML is read; parsed as an image, it would leave a
    // placeholder character in the text.
    const QString body = message.msgbody().value_or(QString()).remove(QStringLiteral("<img>"));
    return QTextDocumentFragment::fromHtml(body).toPlainText();
}

platform::Button* HubStrip::addShortcut(const QString& picture, const QString& caption, void (*open)())
{
    auto* button = new platform::Button(platform::Button::Type::Custom, this);
    new platform::ImageView(picture, button);
    auto* label = new platform::Label(caption, button);
    label->setFont(QStringLiteral("Helvetica"), 10);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(platform::Style::stripCaption());
    button->onTouchUpInside(open);
    m_shortcuts.append(button);
    return button;
}

void HubStrip::refresh()
{
    const WaitingMessages& waiting = Navigator::current().waitingMessages();
    const std::optional<MyMessage> oldest = waiting.oldest();
    m_messageButton->setVisible(oldest.has_value());
    for (platform::Button* button : m_shortcuts)
        button->setVisible(!oldest);
    if (oldest) {
        m_line->setText(lineText(*oldest));
        m_count->setText(QString::number(waiting.count()));
    }
    // Comes last, because the mask is computed from the hidden flags set above.
    updateMask();
}

void HubStrip::updateMask()
{
    QRegion buttons;
    // isHidden() tells a button's own state. isVisible() would be false for all of them while the
    // strip or its parent is not yet shown, as during construction, and the mask would come out
    // empty.
    for (const QObject* child : children())
        if (const auto* button = qobject_cast<const platform::Button*>(child); button && !button->isHidden())
            buttons += button->geometry();
    setMask(buttons);
}

// The ground follows the strip: the same place, just under it.
void HubStrip::moveEvent(QMoveEvent*)
{
    if (m_backdrop)
        m_backdrop->setGeometry(geometry());
}

void HubStrip::resizeEvent(QResizeEvent*)
{
    if (m_backdrop)
        m_backdrop->setGeometry(geometry());
}

void HubStrip::showEvent(QShowEvent*)
{
    // Hiding an ancestor also sends the strip a hide event, which hides the ground explicitly. Qt
    // would then leave it hidden when the ancestor returns, so it is shown again here.
    if (m_backdrop)
        m_backdrop->show();
}

void HubStrip::hideEvent(QHideEvent*)
{
    if (m_backdrop)
        m_backdrop->hide();
}
