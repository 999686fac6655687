#pragma once

#include <QString>

#include <optional>

// One message, as the messages list, the single-message screen and the chat show it.
// Every field may be absent; the two tokens start as the empty text.
class MyMessage {
public:
    using Text = std::optional<QString>;

    Text msgtime() const { return m_msgtime; }
    void setMsgtime(Text value) { m_msgtime = std::move(value); }
    Text msgfrom() const { return m_msgfrom; }
    void setMsgfrom(Text value) { m_msgfrom = std::move(value); }
    Text msgbody() const { return m_msgbody; }
    void setMsgbody(Text value) { m_msgbody = std::move(value); }
    Text msgImg() const { return m_msgImg; }
    void setMsgImg(Text value) { m_msgImg = std::move(value); }
    Text replyToId() const { return m_replyToId; }
    void setReplyToId(Text value) { m_replyToId = std::move(value); }
    Text firstTkn() const { return m_firstTkn; }
    void setFirstTkn(Text value) { m_firstTkn = std::move(value); }
    Text secondTkn() const { return m_secondTkn; }
    void setSecondTkn(Text value) { m_secondTkn = std::move(value); }

    bool operator==(const MyMessage&) const = default;

private:
    Text m_msgtime;
    Text m_msgfrom;
    Text m_msgbody;
    Text m_msgImg;
    Text m_replyToId;
    Text m_firstTkn = QString();
    Text m_secondTkn = QString();
};
