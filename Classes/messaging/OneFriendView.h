#pragma once

#include "home/HubStrip.h"
#include "people/model/Friends.h"
#include "platform/ui/AdBanner.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardShift.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ChatWindow;
class Parser;

// One person's page: the rounded photo, the profile read from the site (one line per entry of
// the questionnaire), and buttons to write a message, open the person's photos and, for a person
// on line, chat. The people lists make one per row tapped, give it the person and its title,
// and push it. The profile and the photo are fetched on the main thread as the view is built.
class OneFriendView : public platform::Screen, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    OneFriendView();
    ~OneFriendView() override;

    // Set, and the title too, before the view is built.
    Friends myFriend() const { return myFriend_; }
    void setMyFriend(const Friends& person) { myFriend_ = person; }

    // Fetches the person's main page, keeps it in the local store and reads the profile.
    void getFriendProfile();

    // The buttons: a new message field at the bottom, the person's photo album, the chat.
    void sendnewmessage();
    void loadphotos();
    void loadchatwindow();

    void textFieldDidBeginEditing(platform::TextField* field) override;
    void textFieldDidEndEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

    std::optional<QStringList> profileArray() const { return profileArray_; }
    std::shared_ptr<ChatWindow> mChatWindow() const { return mChatWindow_; }
    double animatedDistance() const { return animatedDistance_; }

    platform::Button* writeButton() const { return m_writeButton; }
    platform::Button* photosButton() const { return m_photosButton; }
    platform::Button* chatButton() const { return m_chatButton; }
    platform::ImageView* pictureView() const { return m_pictureView; }
    platform::TextView* profileView() const { return m_profileView; }
    platform::AdBanner* adBanner() const { return m_adBanner; }
    HubStrip* hubStrip() const { return m_hubStrip; }

protected:
    void viewDidLoad() override;

private:
    platform::Button* pictureButton(const QString& picture, const QRect& frame,
                                    void (OneFriendView::*action)());
    // The person's picture: one of the site's two default pictures, shipped, or the one at the
    // record's address.
    QImage friendPicture() const;

    Friends myFriend_;
    std::optional<QStringList> profileArray_;
    std::shared_ptr<ChatWindow> mChatWindow_;
    Parser* mParser = nullptr;
    double animatedDistance_ = 0;
    platform::KeyboardShift m_keyboardShift;
    QList<QPointer<platform::TextField>> m_messageFields;

    QPointer<platform::Button> m_writeButton;
    QPointer<platform::Button> m_photosButton;
    QPointer<platform::Button> m_chatButton;
    QPointer<platform::ImageView> m_pictureView;
    QPointer<platform::TextView> m_profileView;
    QPointer<platform::AdBanner> m_adBanner;
    QPointer<HubStrip> m_hubStrip;
};
