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

    Text friendsUrl() const { return m_friendsUrl; }
    void setFriendsUrl(Text value) { m_friendsUrl = std::move(value); }
    Text friendsName() const { return m_friendsName; }
    void setFriendsName(Text value) { m_friendsName = std::move(value); }
    Text friendsStatus() const { return m_friendsStatus; }
    void setFriendsStatus(Text value) { m_friendsStatus = std::move(value); }
    Text imageFilePath() const { return m_imageFilePath; }
    void setImageFilePath(Text value) { m_imageFilePath = std::move(value); }
    Text friendId() const { return m_friendId; }
    void setFriendId(Text value) { m_friendId = std::move(value); }
    Text friendsNick() const { return m_friendsNick; }
    void setFriendsNick(Text value) { m_friendsNick = std::move(value); }
    Text rating() const { return m_rating; }
    void setRating(Text value) { m_rating = std::move(value); }
    Text ratingdate() const { return m_ratingdate; }
    void setRatingdate(Text value) { m_ratingdate = std::move(value); }

    bool operator==(const Friends&) const = default;

private:
    Text m_friendsUrl;
    Text m_friendsName;
    Text m_friendsStatus;
    Text m_imageFilePath;
    Text m_friendId;
    Text m_friendsNick;
    Text m_rating;
    Text m_ratingdate;
};
