/*
 * Checks the two shared holders of parsed state, Globals and FriendMenuStructure: their starting
 * values, their creation under two competing first callers, and the replacement of a text while
 * another thread reads it. DataHandler takes part in the creation check only. Starting values and
 * first creation can be seen just once per process, so those tests run in a fresh one. The
 * replacement test uses the instance of the test process and puts the old value back.
 */
#include "core/model/Globals.h"
#include "core/model/DataHandler.h"
#include "messaging/model/FriendMenuStructure.h"

#include "platform/base/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

namespace {

using Text = std::optional<QString>;

TEST(Globals, EveryTextStartsAbsentEveryNumberZeroEveryFlagFalse)
{
    // Other tests change the same instance, so the starting values are only certain in a new
    // process.
    storetest::inFreshProcess([] {
        const Globals& g = Globals::sharedInstance();
        // Pairs each getter with its name, so that a failure in the loop says which field was set.
        const std::pair<const char*, Text (Globals::*)() const> texts[] = {
            {"globalGotoMainHtml", &Globals::globalGotoMainHtml},
            {"eds_eventId", &Globals::eds_eventId},
            {"eds_eventExt", &Globals::eds_eventExt},
            {"eds_action", &Globals::eds_action},
            {"friendsLink", &Globals::friendsLink},
            {"messagesLink", &Globals::messagesLink},
            {"photosLink", &Globals::photosLink},
            {"visitorsLink", &Globals::visitorsLink},
            {"markLink", &Globals::markLink},
            {"nextpicturepagelink", &Globals::nextpicturepagelink},
            {"userGroupsLink", &Globals::userGroupsLink},
            {"userFriendsBirthday", &Globals::userFriendsBirthday},
            {"onlineFriendsLink", &Globals::onlineFriendsLink},
            {"peopleSearchLink", &Globals::peopleSearchLink},
        };
        for (const auto& [name, get] : texts)
            EXPECT_EQ((g.*get)(), std::nullopt) << name;
        EXPECT_EQ(g.globalCurrentStatus(), 0) << "no login screen yet";
        EXPECT_EQ(g.m_nKeepAliveTimer(), 0);
        EXPECT_FALSE(g.m_bSaveLoginDetails());
    });
}

TEST(FriendMenuStructure, EveryFieldStartsAbsentAndTheFlagFalse)
{
    storetest::inFreshProcess([] {
        const FriendMenuStructure& menu = FriendMenuStructure::sharedInstance();
        const std::pair<const char*, Text (FriendMenuStructure::*)() const> texts[] = {
            {"mMenuHtml", &FriendMenuStructure::mMenuHtml},
            {"mWriteMessage", &FriendMenuStructure::mWriteMessage},
            {"mCorespondense", &FriendMenuStructure::mCorespondense},
            {"mForum", &FriendMenuStructure::mForum},
            {"mPhoto", &FriendMenuStructure::mPhoto},
            {"friends", &FriendMenuStructure::friends},
            {"mProfile", &FriendMenuStructure::mProfile},
            {"mFriendName", &FriendMenuStructure::mFriendName},
        };
        for (const auto& [name, get] : texts)
            EXPECT_EQ((menu.*get)(), std::nullopt) << name;
        // A list rather than a text, so it does not fit the getter table above.
        EXPECT_EQ(menu.friendspages(), std::nullopt);
        EXPECT_FALSE(menu.bAddPageLinks());
    });
}

// Both threads ask at the same moment, in a process where no instance exists yet.
template <typename T> void expectOneInstanceForTwoFirstCallers()
{
    // Neither thread passes the barrier until both have arrived, which brings the two first calls
    // as close together as possible.
    std::barrier start(2);
    std::atomic<T*> seen[2] = {nullptr, nullptr};
    auto ask = [&](int i) {
        start.arrive_and_wait();
        seen[i] = &T::sharedInstance();
    };
    std::thread a(ask, 0);
    std::thread b(ask, 1);
    a.join();
    b.join();
    EXPECT_NE(seen[0].load(), nullptr);
    EXPECT_EQ(seen[0].load(), seen[1].load());
    // A later call must return the same object too, not just the two racing ones.
    EXPECT_EQ(seen[0].load(), &T::sharedInstance());
}

TEST(OneInstance, TwoThreadsAskingFirstGetTheSameInstance)
{
    // The three types share one child process, and each is raced before this test has asked for it
    // in any other way.
    storetest::inFreshProcess([] {
        expectOneInstanceForTwoFirstCallers<Globals>();
        expectOneInstanceForTwoFirstCallers<FriendMenuStructure>();
        expectOneInstanceForTwoFirstCallers<DataHandler>();
    });
}

// A reader on another thread sees the old text or the new one whole, and keeps what it read.
TEST(Globals, AFieldIsReplacedWhole)
{
    Globals& g = Globals::sharedInstance();
    // Kept so that the shared instance can be restored at the end, whatever other tests left in
    // it.
    const Text before = g.globalGotoMainHtml();
    // The two texts differ in length and in every character, so a blend of them equals neither.
    const QString a(1000, 'a');
    const QString b(2000, QChar(0x0431));
    // Set before the writer starts; otherwise the reader could meet the earlier value and count it
    // as mixed.
    g.setGlobalGotoMainHtml(a);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Even rounds write b and odd rounds write a, so the text changes on every round from the
        // first one on.
        for (int i = 0; i < 2000; ++i)
            g.setGlobalGotoMainHtml(i % 2 ? a : b);
        writing = false;
    });
    // Counted rather than asserted inside the loop, which keeps the reading fast and leaves one
    // check after the join.
    int mixed = 0;
    while (writing) {
        const Text seen = g.globalGotoMainHtml();
        mixed += !(seen == a || seen == b);
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
    g.setGlobalGotoMainHtml(before);
}

} // namespace
