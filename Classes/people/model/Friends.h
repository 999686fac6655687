#pragma once

#include <QString>

#include <optional>

// The person record every people list, the friend page and the chat hand around.
class Friends {
public:
    using Text = std::optional<QString>;

    // init: link "", name "", status "?", picture "hatred.png", the other four absent.
    Friends();
    // initFriend:name:status:imageFilePath:
    Friends(Text link, Text name, Text status, Text imageFilePath);
    // setFriend:name:status:imageFilePath:, the class-level maker.
    static Friends setFriend(Text link, Text name, Text status, Text imageFilePath);

    // The record that stands alone in a list to say the list is empty.
    static Friends placeholder();
    bool isPlaceholder() const;

    Text friendsUrl() const { return friendsUrl_; }
    void setFriendsUrl(Text value) { friendsUrl_ = std::move(value); }
    Text friendsName() const { return friendsName_; }
    void setFriendsName(Text value) { friendsName_ = std::move(value); }
    Text friendsStatus() const { return friendsStatus_; }
    void setFriendsStatus(Text value) { friendsStatus_ = std::move(value); }
    Text imageFilePath() const { return imageFilePath_; }
    void setImageFilePath(Text value) { imageFilePath_ = std::move(value); }
    Text friendId() const { return friendId_; }
    void setFriendId(Text value) { friendId_ = std::move(value); }
    Text friendsNick() const { return friendsNick_; }
    void setFriendsNick(Text value) { friendsNick_ = std::move(value); }
    Text rating() const { return rating_; }
    void setRating(Text value) { rating_ = std::move(value); }
    Text ratingdate() const { return ratingdate_; }
    void setRatingdate(Text value) { ratingdate_ = std::move(value); }

    bool operator==(const Friends&) const = default;

private:
    Text friendsUrl_;
    Text friendsName_;
    Text friendsStatus_;
    Text imageFilePath_;
    Text friendId_;
    Text friendsNick_;
    Text rating_;
    Text ratingdate_;
};
