#pragma once

#include <QColor>
#include <QLineEdit>

namespace platform {

class TextField;

// What a text field tells its callback target (a screen). Every call has a harmless default.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // The field took the keyboard focus.
    virtual void textFieldDidBeginEditing(TextField*) {}
    // The field gave the keyboard focus up.
    virtual void textFieldDidEndEditing(TextField*) {}
    // The keyboard's return key was pressed; the target decides what happens (usually it ends
    // editing with resignFirstResponder()). The answer says whether the key was handled.
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

// A one-line text field on Qt's line edit: border style, keyboard kind, return key, secure entry,
// colour, alignment, placeholder and the editing callbacks of its target.
class TextField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString returnKeyTitle READ returnKeyTitle)
public:
    enum class BorderStyle { None, Line, RoundedRect };
    enum class KeyboardKind { Default, Ascii, EmailAddress, Url, NumberPad };
    enum class ReturnKey { Default, Done, Send, Go, Search, Next };

    explicit TextField(QWidget* parent = nullptr);

    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }

    void setKeyboardKind(KeyboardKind kind);
    KeyboardKind keyboardKind() const { return m_keyboardKind; }

    void setReturnKey(ReturnKey key) { m_returnKey = key; }
    ReturnKey returnKey() const { return m_returnKey; }
    // The label of the on-screen keyboard's return key: "Готово" for Done and so on.
    QString returnKeyTitle() const;

    // Shows dots instead of the characters; the text cannot be copied out.
    void setSecureEntry(bool secure);
    bool isSecureEntry() const { return echoMode() == QLineEdit::Password; }

    void setTextColor(const QColor& color);
    void setTextAlignment(Qt::Alignment alignment);

    using QLineEdit::setFont;
    void setFont(const QString& name, double size);

    // A field that is not editable shows its text and never takes the keyboard focus.
    void setEditable(bool editable);
    bool isEditable() const { return !isReadOnly(); }

    // The callback target; not owned, and it must outlive the field or be reset first.
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* delegate() const { return m_delegate; }

    // Takes the keyboard focus (at once, or when the field is shown: a screen asks for it while
    // its view is built, before the view is in the window) / gives it up.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool isEditing() const { return m_editing; }

signals:
    void editingBegan();
    void editingEnded();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    BorderStyle m_borderStyle = BorderStyle::None;
    KeyboardKind m_keyboardKind = KeyboardKind::Default;
    ReturnKey m_returnKey = ReturnKey::Default;
    TextFieldDelegate* m_delegate = nullptr;
    bool m_editing = false;
    bool m_focusWhenShown = false;
};

} // namespace platform
