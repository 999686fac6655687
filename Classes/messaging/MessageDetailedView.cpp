#include "messaging/MessageDetailedView.h"

#include "core/AlertPrompt.h"
#include "core/model/WapConnector.h"
#include "platform/net/Download.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationStack.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

using platform::Label;
using platform::TextField;

namespace {

// Where the analyses left a message's picture in its text.
const QString kPictureMarker = QStringLiteral("<img>");

} // namespace

MessageDetailedView::MessageDetailedView() = default;

MessageDetailedView::~MessageDetailedView()
{
    if (myAnswerField_)
        myAnswerField_->setDelegate(nullptr);
}

void MessageDetailedView::viewDidLoad()
{
    QWidget* v = view();
    const int w = v->width();
    mWapConnector = &WapConnector::sharedInstance();

    // Made in the order they lie on the view: header, text, button, answer field.
    headerLabel_ = new Label(myMessage_.msgtime().value_or(QString()), QRect(0, 10, w, 15),
                             platform::Style::labelText(), v);
    // Small enough for the line's 15 points.
    headerLabel_->setFont(QStringLiteral("Helvetica"), 13);
    headerLabel_->setTextAlignment(Qt::AlignHCenter);

    // Black, a label's own colour.
    headerLabel3_ = new Label(v);
    headerLabel3_->setGeometry(0, 30, w, 100);
    headerLabel3_->setFont(QStringLiteral("Helvetica"), 14);
    headerLabel3_->setTextAlignment(Qt::AlignHCenter);
    headerLabel3_->setLineBreak(Label::LineBreak::WordWrap);
    headerLabel3_->setNumberOfLines(0);

    button1_ = new platform::Button(platform::Button::Type::RoundedRect, v);
    button1_->setGeometry(90, 190, 140, 40);
    button1_->setPicture(QStringLiteral("sendmessage.png"));
    button1_->setTitle(QStringLiteral("Отправить"));
    button1_->onTouchUpInside([this] { postMessage(); });

    myAnswerField_ = new TextField(v);
    myAnswerField_->setGeometry(50, 130, w - 100, 30);
    myAnswerField_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    myAnswerField_->setReturnKey(TextField::ReturnKey::Done);
    myAnswerField_->setDelegate(this);

    QString text = myMessage_.msgbody().value_or(QString());
    if (text.contains(kPictureMarker)) {
        text.remove(kPictureMarker);
        // Fetched at once and waited for; a picture that does not come leaves the view empty.
        m_pictureView = new platform::ImageView(headerLabel3_);
        m_pictureView->setGeometry(140, 5, 20, 20);
        if (const auto address = myMessage_.msgImg())
            m_pictureView->setImage(platform::Resources::decodePicture(
                platform::Download::data(*address).value_or(QByteArray())));
    }
    headerLabel3_->setText(text);

    // The keyboard is up as soon as the screen shows.
    myAnswerField_->becomeFirstResponder();
}

bool MessageDetailedView::textFieldShouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void MessageDetailedView::postMessage()
{
    const QString answer = myAnswerField_ ? myAnswerField_->text() : QString();
    if (answer.isEmpty()) {
        (new AlertPrompt(QStringLiteral("Секунду!"), QStringLiteral("А кто писать то будет, а?!")))->show();
        return;
    }
    // The post has no outcome to look at: the screen closes whether or not the site took it.
    mWapConnector->postMessage(answer, myMessage_.replyToId().value_or(QString()));
    if (platform::NavigationStack* stack = navigationStack())
        stack->pop(true);
}
