/*
 * Keeps one shared set of links and hand-over values, each in a guard of its own. Getters return
 * by value, so changing a result changes nothing here until the setter is called. Since each call
 * stands alone, a test followed by a set, as OneFriendView does with the write link, is two steps
 * and not one.
 */
#pragma once

#include "platform/base/Guarded.h"

#include <QString>
#include <QStringList>

#include <optional>

// The links of the last friend menu card read (the first is where every message is posted), and
// three values that screens hand to one another. Every field is read and replaced whole.
class FriendMenuStructure {
    // Supplies the sharedInstance() through which the screens reach the same object.
    LUMIKO_ONE_INSTANCE(FriendMenuStructure)

public:
    using Text = std::optional<QString>;

    Text mMenuHtml() const { return mMenuHtml_.get(); }
    void setMMenuHtml(Text value) { mMenuHtml_.set(std::move(value)); }
    // Absent and empty differ: OneFriendView puts in a link of its own only when this is absent,
    // so an empty text counts as a link already read.
    Text mWriteMessage() const { return mWriteMessage_.get(); }
    void setMWriteMessage(Text value) { mWriteMessage_.set(std::move(value)); }
    Text mCorespondense() const { return mCorespondense_.get(); }
    void setMCorespondense(Text value) { mCorespondense_.set(std::move(value)); }
    Text mForum() const { return mForum_.get(); }
    void setMForum(Text value) { mForum_.set(std::move(value)); }
    Text mPhoto() const { return mPhoto_.get(); }
    void setMPhoto(Text value) { mPhoto_.set(std::move(value)); }
    Text friends() const { return friends_.get(); }
    void setFriends(Text value) { friends_.set(std::move(value)); }
    Text mProfile() const { return mProfile_.get(); }
    void setMProfile(Text value) { mProfile_.set(std::move(value)); }
    // FriendsTable walks these in order as the further pages of the friends list; absent means
    // there are none.
    std::optional<QStringList> friendspages() const { return friendspages_.get(); }
    void setFriendspages(std::optional<QStringList> value) { friendspages_.set(std::move(value)); }
    Text mFriendName() const { return mFriendName_.get(); }
    void setMFriendName(Text value) { mFriendName_.set(std::move(value)); }
    // True while the first friends page is parsed, false for the pages after it.
    bool bAddPageLinks() const { return bAddPageLinks_.get(); }
    void setBAddPageLinks(bool value) { bAddPageLinks_.set(value); }

private:
    platform::Guarded<Text> mMenuHtml_;
    platform::Guarded<Text> mWriteMessage_;
    platform::Guarded<Text> mCorespondense_;
    platform::Guarded<Text> mForum_;
    platform::Guarded<Text> mPhoto_;
    platform::Guarded<Text> friends_;
    platform::Guarded<Text> mProfile_;
    platform::Guarded<std::optional<QStringList>> friendspages_;
    platform::Guarded<Text> mFriendName_;
    platform::Guarded<bool> bAddPageLinks_;
};
