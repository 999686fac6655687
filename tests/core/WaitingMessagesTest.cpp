// The new messages waiting to be opened: one per sender, time and text, oldest first, each gone
// once opened, and a signal for every change.
#include "messaging/model/WaitingMessages.h"

#include <gtest/gtest.h>

namespace {

MyMessage message(const char* from, const char* time, const char* text, const char* replyTo = "1")
{
    MyMessage m;
    m.setMsgfrom(QString::fromUtf8(from));
    m.setMsgtime(QString::fromUtf8(time));
    m.setMsgbody(QString::fromUtf8(text));
    m.setReplyToId(QString::fromUtf8(replyTo));
    return m;
}

TEST(WaitingMessages, KeepsOneOfEachInOrderUntilOpenedAndSaysWhatChanged)
{
    WaitingMessages waiting;
    int changes = 0;
    QList<MyMessage> added;
    QObject::connect(&waiting, &WaitingMessages::changed, [&] { ++changes; });
    QObject::connect(&waiting, &WaitingMessages::added, [&](const MyMessage& m) { added.append(m); });
    EXPECT_FALSE(waiting.oldest());

    const MyMessage oleg = message("Олег", "Новое Сообщение", "Привет");
    const MyMessage maria = message("Мария", "Новое Сообщение", "Привет");
    EXPECT_TRUE(waiting.add(oleg));
    EXPECT_TRUE(waiting.add(maria));
    // The same sender, time and text is the same message, whatever else differs.
    EXPECT_FALSE(waiting.add(message("Олег", "Новое Сообщение", "Привет", "2")));
    // Another text or another time is another one.
    EXPECT_TRUE(waiting.add(message("Олег", "Новое Сообщение", "Ты где?")));
    EXPECT_TRUE(waiting.add(message("Олег", "вчера 21:40", "Привет")));
    EXPECT_EQ(waiting.count(), 4);
    EXPECT_EQ(waiting.oldest(), oleg);
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(changes, 4);

    EXPECT_TRUE(waiting.open(oleg));
    EXPECT_FALSE(waiting.open(oleg)) << "opened already";
    EXPECT_EQ(waiting.oldest(), maria);
    EXPECT_EQ(changes, 5);
    // Opened, it may come again with a later notice.
    EXPECT_TRUE(waiting.add(oleg));
    EXPECT_EQ(waiting.messages().last(), oleg);

    waiting.clear();
    EXPECT_EQ(waiting.count(), 0);
    EXPECT_EQ(changes, 7);
    waiting.clear();
    EXPECT_EQ(changes, 7) << "nothing to clear, nothing changed";
}

} // namespace
