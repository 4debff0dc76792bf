// One train held behind another on the open line: the first waits at the entry signal in the
// line's last section, the second runs up behind it and retries every 10 seconds. Its tail
// stays in the section it is held in, with its number, until it can move on; then it runs on
// under its own number.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

// 8101 leaves LH at 05:10 for NJ; 8111 follows at 05:13.
std::vector<MiniTrain> trains() {
    return {
        {"8101", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 315, 330}, {310, 317, 1500}, "8103"},
        {"8111", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 318, 330}, {313, 320, 1500}, "8103"},
    };
}

TEST(LineHolding, ATrainHeldBehindAnOccupiedSectionKeepsItsTailAndItsNumber) {
    MiniRailway r("line-holding", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10));
    r.setExitRoute("8101");
    // 8101 reaches the entry signal at 05:12:08 and waits there: no entry route is set.
    r.runUntil(at(5, 12, 50));
    ASSERT_EQ(r.ls(2).state, LineSectionState::Occupied);
    ASSERT_EQ(r.ls(2).trainNumber, "8101");
    ASSERT_EQ(r.ls(1).state, LineSectionState::Free);

    r.stand("8111", at(5, 13));
    r.setExitRoute("8111");
    // 8111 enters section 1 at 05:13:20 and would reach section 2 at 05:15:08, its tail
    // leaving section 1 at 05:15:11. Section 2 is still 8101's.
    r.runUntil(at(5, 15, 5));
    ASSERT_EQ(r.ls(1).state, LineSectionState::Occupied);
    ASSERT_EQ(r.ls(1).trainNumber, "8111");
    const SimTime tailAtFirst = r.ls(1).freeTime;
    ASSERT_NE(tailAtFirst, idleTime);

    // Held for five minutes: the head retries every 10 s and the tail moves on with it.
    for (SimTime t = at(5, 15, 10); t <= at(5, 20, 10); t += 600) {
        r.runUntil(t);
        SCOPED_TRACE(testing::Message() << "at " << t);
        EXPECT_EQ(r.ls(1).state, LineSectionState::Occupied);
        EXPECT_EQ(r.ls(1).trainNumber, "8111");
        EXPECT_GT(r.ls(1).freeTime, w.console.simTime);
        EXPECT_NE(r.ls(1).freeTime, idleTime);
        EXPECT_GT(r.ls(2).occupyTime, w.console.simTime);
        EXPECT_EQ(r.ls(2).trainNumber, "8101");
    }
    EXPECT_GT(r.ls(1).freeTime, tailAtFirst);

    // 8101 is let in; 8111 follows into section 2 under its own number and section 1 clears
    // behind it.
    r.setEntryRoute();
    scheduleEntryTrain(w, 202);
    r.runUntil(at(5, 25));
    EXPECT_EQ(r.njTrack().trainNumber, "8101");
    EXPECT_EQ(r.ls(2).state, LineSectionState::Occupied);
    EXPECT_EQ(r.ls(2).trainNumber, "8111");
    EXPECT_EQ(r.ls(1).state, LineSectionState::Free);
    EXPECT_TRUE(r.ls(1).trainNumber.empty());
}

}  // namespace
