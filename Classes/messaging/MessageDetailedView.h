#pragma once

#include "messaging/model/MyMessage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <QPointer>

class WapConnector;

// One message with its header, its text and its picture, and an answer field with a send button
// under it. Sending posts the answer to the friend the message came from and goes back.
class MessageDetailedView : public platform::Screen, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    MessageDetailedView();
    ~MessageDetailedView() override;

    // The record to show; set before the view is built.
    void setMyMessage(const MyMessage& message) { myMessage_ = message; }
    MyMessage myMessage() const { return myMessage_; }

    // "Отправить": the alert for an empty answer, else the post, then back to the list.
    void postMessage();
    // The return key hides the keyboard; it sends nothing.
    bool textFieldShouldReturn(platform::TextField* field) override;

    platform::Label* headerLabel() const { return headerLabel_; }
    platform::Label* headerLabel3() const { return headerLabel3_; }
    platform::TextField* myAnswerField() const { return myAnswerField_; }
    platform::Button* button1() const { return button1_; }
    // The message's picture inside the text label; null when the message has none.
    platform::ImageView* pictureView() const { return m_pictureView; }

protected:
    void viewDidLoad() override;

private:
    MyMessage myMessage_;
    WapConnector* mWapConnector = nullptr;
    QPointer<platform::Label> headerLabel_;
    QPointer<platform::Label> headerLabel3_;
    QPointer<platform::TextField> myAnswerField_;
    QPointer<platform::Button> button1_;
    QPointer<platform::ImageView> m_pictureView;
};
