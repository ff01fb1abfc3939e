// The queue between runtime threads and the GUI thread, and the echo of the user's own input.
#include "platform/qt/BackendShared.h"

#include "platform/qt/InputEcho.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const rt::WindowSnapshot> snapshot(rt::WindowId id, std::string caption)
{
    auto shot = std::make_shared<rt::WindowSnapshot>();
    shot->id = id;
    shot->caption = std::move(caption);
    return shot;
}

TEST(BackendSharedTest, newerSnapshot_replacesTheWaitingOne_andTheGuiIsWokenOnce)
{
    rt::qt::BackendShared shared;
    EXPECT_TRUE(shared.queueShow(snapshot(1, "first")));
    EXPECT_FALSE(shared.queueShow(snapshot(2, "other"))) << "already woken";
    shared.setTaken(1, 7);
    EXPECT_FALSE(shared.queueShow(snapshot(1, "second")));
    EXPECT_TRUE(shared.updatesPending());
    const auto updates = shared.takeUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].window, 1u);
    EXPECT_EQ(updates[0].snapshot->caption, "second");
    EXPECT_EQ(updates[0].taken, 7u) << "the input taken when the newest snapshot was made";
    EXPECT_EQ(updates[1].window, 2u);
    EXPECT_FALSE(shared.updatesPending());
    EXPECT_TRUE(shared.queueShow(snapshot(1, "third"))) << "taken updates wake the GUI again";
}

TEST(BackendSharedTest, removal_dropsTheWindowsWaitingSnapshot)
{
    rt::qt::BackendShared shared;
    shared.queueShow(snapshot(1, "shown"));
    shared.queueShow(snapshot(2, "kept"));
    shared.queueRemove(1);
    const auto updates = shared.takeUpdates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].window, 2u);
    EXPECT_EQ(updates[1].window, 1u);
    EXPECT_EQ(updates[1].snapshot, nullptr);
}

TEST(BackendSharedTest, takenInput_onlyGrows_andWaitsAreCountedPerThread)
{
    rt::qt::BackendShared shared;
    shared.setTaken(3, 5);
    shared.setTaken(3, 4);
    EXPECT_EQ(shared.taken(3), 5u);
    EXPECT_EQ(shared.taken(4), 0u);
    shared.beginWait(2);
    shared.beginWait(2);
    shared.endWait(2);
    EXPECT_TRUE(shared.waiting(2));
    shared.endWait(2);
    EXPECT_FALSE(shared.waiting(2));
}

TEST(InputEchoTest, modelIsShownOnlyOnceItHasTakenEveryChangeOfTheUser)
{
    rt::qt::InputEcho echo;
    EXPECT_TRUE(echo.modelCurrent(0));
    echo.sent(1);
    echo.sent(2);
    EXPECT_FALSE(echo.modelCurrent(0)) << "a snapshot from before the typing";
    EXPECT_FALSE(echo.modelCurrent(1)) << "the runtime has not taken the last keystroke";
    EXPECT_TRUE(echo.waiting());
    EXPECT_TRUE(echo.modelCurrent(2));
    EXPECT_FALSE(echo.waiting());
    EXPECT_TRUE(echo.modelCurrent(1)) << "nothing of the user's is on the way any more";
}

} // namespace
