#pragma once

#include <QString>

#include <optional>

// One message, as the messages list, the single-message screen and the chat show it.
// Every field may be absent; the two tokens start as the empty text.
class MyMessage {
public:
    using Text = std::optional<QString>;

    Text msgtime() const { return msgtime_; }
    void setMsgtime(Text value) { msgtime_ = std::move(value); }
    Text msgfrom() const { return msgfrom_; }
    void setMsgfrom(Text value) { msgfrom_ = std::move(value); }
    Text msgbody() const { return msgbody_; }
    void setMsgbody(Text value) { msgbody_ = std::move(value); }
    Text msgImg() const { return msgImg_; }
    void setMsgImg(Text value) { msgImg_ = std::move(value); }
    Text replyToId() const { return replyToId_; }
    void setReplyToId(Text value) { replyToId_ = std::move(value); }
    Text firstTkn() const { return firstTkn_; }
    void setFirstTkn(Text value) { firstTkn_ = std::move(value); }
    Text secondTkn() const { return secondTkn_; }
    void setSecondTkn(Text value) { secondTkn_ = std::move(value); }

    bool operator==(const MyMessage&) const = default;

private:
    Text msgtime_;
    Text msgfrom_;
    Text msgbody_;
    Text msgImg_;
    Text replyToId_;
    Text firstTkn_ = QString();
    Text secondTkn_ = QString();
};
