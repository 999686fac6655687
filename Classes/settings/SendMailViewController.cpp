/*
 * Builds a mail form with a fixed recipient and subject, and hands the written text to the system
 * as a mailto: address. The body field reports its return key to this object as its delegate, and
 * textFieldShouldReturn copies the text into mailbody_. sendemail works from that copy and not
 * from the field, so setMailbody can supply the text just as well.
 */
#include "settings/SendMailViewController.h"

#include "core/AlertPrompt.h"
#include "platform/base/Log.h"
#include "platform/base/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpenUrl.h"
#include "platform/ui/Style.h"

#include <QUrl>

using platform::TextField;

namespace {

// Part of the subject shown on the form and of the one in the mail. The two are worded separately,
// in viewDidLoad and mailAddress.
const QString kVersion = QStringLiteral("1.9.5 Lite");

TextField* addField(const QRect& frame, QWidget* parent)
{
    auto* field = new TextField(parent);
    field->setGeometry(frame);
    field->setBorderStyle(TextField::BorderStyle::RoundedRect);
    return field;
}

// A header value of a mailto: address: UTF-8, everything but the unreserved characters encoded.
QString headerValue(const QString& text)
{
    // An "&" in the text becomes %26 and so cannot end the value early; a space becomes %20. The
    // encoded result is plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

SendMailViewController::SendMailViewController() = default;

SendMailViewController::~SendMailViewController()
{
    // The field keeps a plain link to this object as its delegate, which must not outlast it. The
    // QPointer is null if the view was not loaded or the field is already gone.
    if (m_bodyField)
        m_bodyField->setDelegate(nullptr);
}

void SendMailViewController::viewDidLoad()
{
    QWidget* v = view();
    new platform::Label(QStringLiteral("Кому:"), QRect(30, 0, 250, 30), platform::Style::labelText(), v);
    TextField* to = addField(QRect(30, 25, 250, 30), v);
    to->setText(platform::Settings::supportAddress());
    to->setEditable(false);
    new platform::Label(QStringLiteral("Зачем:"), QRect(30, 55, 250, 30), platform::Style::labelText(), v);
    TextField* why = addField(QRect(30, 80, 250, 30), v);
    why->setText(QStringLiteral("Проблема/Запрос V%1").arg(kVersion));
    why->setEditable(false);
    new platform::Label(QStringLiteral("О чём:"), QRect(30, 110, 250, 30), platform::Style::labelText(), v);
    m_bodyField = addField(QRect(30, 135, 250, 150), v);
    m_bodyField->setReturnKey(TextField::ReturnKey::Done);
    // At the top of the tall field, the text stays above the keyboard while it is typed.
    m_bodyField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_bodyField->setDelegate(this);

    auto* send = new platform::Button(platform::Button::Type::RoundedRect, v);
    send->setGeometry(150, 290, 130, 100);
    send->setPicture(QStringLiteral("sendmessage.png"));
    send->setTitle(QStringLiteral("Отправить"));
    send->onTouchUpInside([this] { sendemail(); });

    auto* letter = new platform::ImageView(QStringLiteral("letter.png"), v);
    letter->setGeometry(0, 290, 128, 128);

    setTitle(QStringLiteral("Проблема/Запрос"));
}

bool SendMailViewController::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    // A copy of this moment: later edits count after the next press of return.
    mailbody_ = field->text();
    return true;
}

QString SendMailViewController::mailAddress(const QString& body)
{
    const QString subject = QStringLiteral("Appstore - Проблема/Запрос V%1").arg(kVersion);
    // "@" is left as it is, since it separates the mailbox from the host in the address.
    const QString to =
        QString::fromLatin1(QUrl::toPercentEncoding(platform::Settings::supportAddress(), "@"));
    return QStringLiteral("mailto:") + to + QStringLiteral("?subject=") + headerValue(subject) +
           QStringLiteral("&body=") + headerValue(body);
}

void SendMailViewController::sendemail()
{
    // Covers both a report not yet entered (no value) and one entered empty. The first test has to
    // come before the dereference.
    if (!mailbody_ || mailbody_->isEmpty()) {
        (new AlertPrompt(QStringLiteral("Секунду!"), QStringLiteral("А кто писать то будет, а?!")))->show();
        return;
    }
    const QString address = mailAddress(*mailbody_);
    platform::Log::line(QStringLiteral("sendemail: %1").arg(address));
    platform::openUrl(address);
}
