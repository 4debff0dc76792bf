// A right click on the start signal of a route a train has entered stops the signal but leaves
// the route set, wherever along its path the train's head is: the train empties the path from
// the front, so the sections behind it are gone from the route and those ahead still hold it.
// Shown on the railway's only seven-section route, 214 -> 145 (KL track 9a), at every position.
// And a route in the last of the twenty slots is cancelled like any other.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/interlocking/ilk_fixture.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};
constexpr int klEntryFromHr = 214, klTrack9a = 145;

struct AfterClick {
    bool set = false;          // the route was set before the right click
    int sectionsBefore = 0;    // path entries of the route before the click
    bool stillSet = false;
    int timers = 0;
    uint8_t path[7] = {};
};

// Sets 214 -> 145 by clicks, lets a train's head pass `passed` sections of its path, then
// right-clicks the signal. At 03:00 the railway is quiet: nothing stands on the route's
// sections or beside them at KL.
AfterClick rightClickAfter(int passed) {
    RailwayRun r("cancel-entered-" + std::to_string(passed), firstDay, 3);
    AfterClick out;
    r.setRoute(klEntryFromHr, klTrack9a);
    r.call([&] {
        const int slot = setRouteStartingAt(r.w, klEntryFromHr);
        if (slot == 0) return;
        SetRoute& route = r.w.ilk.setRoutes[slot];
        out.set = route.endId == klTrack9a;
        for (uint8_t s : route.pathSections) out.sectionsBefore += s != 0;
        for (int k = 0; k < passed; ++k) route.pathSections[k] = 0;
    });
    const auto [x, y] = RailwayRun::centreOf(klEntryFromHr);
    r.click(x, y, 2);
    r.call([&] {
        const int slot = setRouteStartingAt(r.w, klEntryFromHr);
        out.stillSet = slot != 0;
        if (slot != 0) std::memcpy(out.path, r.w.ilk.setRoutes[slot].pathSections, 7);
        for (int i = 1; i <= releaseTimerSlots; ++i) out.timers += r.w.ilk.releaseTimers[i].expiry != idleTime;
    });
    EXPECT_EQ(r.run(), 0);
    return out;
}

class CancelEnteredRoute : public ::testing::TestWithParam<int> {};

TEST_P(CancelEnteredRoute, StaysSetWhereverTheTrainIs) {
    const int passed = GetParam();
    const AfterClick a = rightClickAfter(passed);
    ASSERT_TRUE(a.set);
    ASSERT_EQ(a.sectionsBefore, 7);
    EXPECT_TRUE(a.stillSet);
    EXPECT_EQ(a.timers, 0);
    for (int k = passed; k < 7; ++k) EXPECT_NE(a.path[k], 0) << "path entry " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(HeadPast, CancelEnteredRoute, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "section" + std::to_string(i.param); });

TEST(CancelEnteredRoute, UnusedSevenSectionRouteIsCancelled) {
    const AfterClick a = rightClickAfter(0);
    ASSERT_TRUE(a.set);
    EXPECT_FALSE(a.stillSet);
    EXPECT_EQ(a.timers, 1);
}

TEST(CancelRouteSlots, RouteInTheTwentiethSlotIsCancelledAndCanBeTakenBack) {
    ilk::MiniInterlocking m("cancel-slot-20");
    // Nineteen slots taken by routes from signals the miniature does not have.
    for (int j = 1; j < setRouteSlots; ++j) {
        m.ilk().setRoutes[j].startId = uint8_t(100 + j);
        m.ilk().setRoutes[j].endId = 140;
    }
    m.setRoute(1, 104);
    ASSERT_EQ(m.slotOf(1), setRouteSlots);
    m.rightClick(1);
    EXPECT_EQ(m.slotOf(1), 0);
    EXPECT_EQ(m.runningTimers(), 1);
    EXPECT_EQ(m.signal(1).state, SignalState::Stop);
    // During the delay the first click brings it back into the slot it left.
    m.click(1);
    EXPECT_EQ(m.slotOf(1), setRouteSlots);
    EXPECT_EQ(m.runningTimers(), 0);
}

}  // namespace
