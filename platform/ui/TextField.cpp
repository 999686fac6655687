#include "platform/ui/TextField.h"

#include "platform/ui/Style.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

#include <utility>

namespace platform {
namespace {

// Focus that moves because the whole window lost or got the activation, or a popup came, is not
// editing that begins or ends.
bool windowOnly(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setFont(Style::systemFont(15));
    setFrame(false);
    // Focus by a touch or by code only: a window that becomes active must not start editing a
    // field on its own, as Qt does with the first field that takes focus by the Tab key.
    setFocusPolicy(Qt::ClickFocus);
    restyle();
    // Out of editing a field shows the start of its text, as a phone's does.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!hasFocus())
            setCursorPosition(0);
    });
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    restyle();
}

void TextField::restyle()
{
    static const char* const names[] = {"none", "line", "roundedRect"};
    setProperty("borderStyle", QString::fromLatin1(names[int(m_borderStyle)]));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void TextField::setKeyboardKind(KeyboardKind kind)
{
    m_keyboardKind = kind;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (kind) {
    case KeyboardKind::Default:
        break;
    case KeyboardKind::Ascii:
        hints = Qt::ImhLatinOnly | Qt::ImhNoPredictiveText;
        break;
    case KeyboardKind::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        break;
    case KeyboardKind::Url:
        hints = Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        break;
    case KeyboardKind::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    }
    if (isSecureEntry())
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    setInputMethodHints(hints);
}

QString TextField::returnKeyTitle() const
{
    switch (m_returnKey) {
    case ReturnKey::Done:
        return QStringLiteral("Готово");
    case ReturnKey::Send:
        return QStringLiteral("Отправить");
    case ReturnKey::Go:
        return QStringLiteral("Перейти");
    case ReturnKey::Search:
        return QStringLiteral("Найти");
    case ReturnKey::Next:
        return QStringLiteral("Далее");
    case ReturnKey::Default:
        break;
    }
    return QStringLiteral("Ввод");
}

void TextField::setSecureEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    setKeyboardKind(m_keyboardKind);
}

void TextField::setTextColor(const QColor& color)
{
    Style::setTextColor(*this, color);
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

void TextField::setFont(const QString& name, double size)
{
    QLineEdit::setFont(Style::font(name, size));
}

void TextField::setEditable(bool editable)
{
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
    if (!editable && hasFocus())
        clearFocus();
}

void TextField::becomeFirstResponder()
{
    if (!isEditable())
        return;
    m_focusWhenShown = !isVisible();
    if (!m_focusWhenShown)
        setFocus(Qt::OtherFocusReason);
}

void TextField::resignFirstResponder()
{
    m_focusWhenShown = false;
    clearFocus();
}

void TextField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (std::exchange(m_focusWhenShown, false) && isEditable())
        setFocus(Qt::OtherFocusReason);
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (m_editing)
        return;
    m_editing = true;
    emit editingBegan();
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(this);
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!windowOnly(event->reason()))
        setCursorPosition(0);
    if (!m_editing || windowOnly(event->reason()))
        return;
    m_editing = false;
    emit editingEnded();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(this);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // The target may take the field off the screen and delete it from its answer.
        const QPointer<TextField> self(this);
        if (m_delegate)
            m_delegate->textFieldShouldReturn(this);
        if (self)
            emit returnPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace platform
