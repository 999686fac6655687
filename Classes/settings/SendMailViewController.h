#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <QPointer>
#include <QString>

#include <optional>

// The problem report, "Проблема/Запрос": a short text to the maker's support address, handed to
// the user's mail application as a mailto: address. The text counts once its field's return key
// was pressed.
class SendMailViewController : public platform::Screen, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    SendMailViewController();
    ~SendMailViewController() override;

    // Closes the keyboard; the field's text becomes the report.
    bool textFieldShouldReturn(platform::TextField* field) override;
    // "Отправить": the alert for an empty report, otherwise the mail application.
    void sendemail();

    std::optional<QString> mailbody() const { return mailbody_; }
    void setMailbody(const std::optional<QString>& text) { mailbody_ = text; }

    // The address the report goes out as: recipient, subject and body, each percent-encoded as a
    // mailto: address wants it (RFC 6068), so every character of the text reaches the mail.
    static QString mailAddress(const QString& body);

protected:
    void viewDidLoad() override;

private:
    std::optional<QString> mailbody_;
    QPointer<platform::TextField> m_bodyField;
};
