#pragma once

#include "messaging/model/MyMessage.h"
#include "people/model/Friends.h"
#include "platform/ui/KeyboardShift.h"
#include "platform/ui/TableScreen.h"
#include "platform/ui/TextField.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

// A chat with one person on the site's ordinary messages: the lines the user types are posted as
// messages, and every 10 seconds a poll reads the site's main page in the background and adds the
// message of a new-message notice as a line. Each new line scrolls the list and plays a sound. The
// friend page makes it for a person on line and pushes it with the person's id and record.
class ChatWindow : public platform::TableScreen, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    ChatWindow();
    ~ChatWindow() override;

    QList<MyMessage> myMessages() const { return myMessages_; }
    // Where the user's lines are posted: the friend page sets it, every received line replaces it.
    QString mChatbuddyId() const { return mChatbuddyId_; }
    void setMChatbuddyId(const QString& id) { mChatbuddyId_ = id; }
    Friends chatFriendStruct() const { return chatFriendStruct_; }
    void setChatFriendStruct(const Friends& person) { chatFriendStruct_ = person; }
    platform::TextField* myAnswerField() const { return myAnswerField_; }
    double animatedDistance() const { return animatedDistance_; }

    // Posts what the answer field holds as a line of the user's (the Done key too).
    void postMessage();

    // The timer's tick: starts a poll on a thread of its own.
    void onTick();
    // A received line; the next own line goes to its sender.
    void addMessage(const MyMessage& message);
    // After a poll: "YES" shows the new line, "NO" changes nothing.
    void realoadMessages(const QString& found);
    // Scrolls to the last lines and plays the sound.
    void scrollToTop();

    // The poll's period of 10 seconds, multiplied (tests that cannot wait that long).
    static void setPollScaleForTesting(double factor);
    // The polls of every chat waiting for the site now: at most one per chat.
    static int pollsUnderWay();

    int numberOfRows(platform::TableView& table) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
    void didSelectRow(platform::TableView& table, int row) override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void textFieldDidBeginEditing(platform::TextField* field) override;
    void textFieldDidEndEditing(platform::TextField* field) override;
    bool textFieldShouldReturn(platform::TextField* field) override;

protected:
    void viewDidLoad() override;

private:
    // What a poll's thread shares with the screen. The screen's pointer is read and cleared on
    // the main thread only.
    struct Poll {
        std::atomic<bool> onDisplay{false};
        std::atomic<bool> running{false};
        ChatWindow* screen = nullptr;
    };

    static void threadedCheckfornewMessages(std::shared_ptr<Poll> poll);

    QList<MyMessage> myMessages_;
    QString mChatbuddyId_;
    Friends chatFriendStruct_;
    QPointer<platform::TextField> myAnswerField_;
    QTimer mTimer;
    double animatedDistance_ = 0;
    platform::KeyboardShift m_keyboardShift;
    const std::shared_ptr<Poll> m_poll;
};
