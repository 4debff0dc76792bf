// BJ's exit signal 14 leads towards ZH (119) or onto the branch to HK (120). A route set while
// the track was empty can point the wrong way for the train that then stands there: at its
// departure time the train stays, and the dispatcher is told, instead of running off to the
// wrong line.
#include <gtest/gtest.h>

#include "tests/interlocking/ilk_fixture.h"

namespace {

struct Case {
    const char* train;  // 8204 runs to HK, 8106 to KO
    int end;            // the exit the route leads to
    bool leaves;
};

class BranchExit : public ::testing::TestWithParam<Case> {};

TEST_P(BranchExit, OnlyTheTrainForThatWayLeaves) {
    const Case c = GetParam();
    ilk::MiniInterlocking m(std::string("branch-") + c.train + "-" + std::to_string(c.end));
    m.setRoute(14, c.end);  // the track is still empty: nothing to check the route against
    ASSERT_NE(m.slotOf(14), 0);
    m.stand(125, c.train, DepartureStage::WithinTwoMinutes);  // due ten minutes from now
    World& w = m.w();
    const SimTime due = m.track(125).departureTime;
    while (w.console.simTime <= due + 10) {
        ++w.console.simTime;
        departureCheck(w);
    }
    const bool started = m.ts(ilk::bjSwitch).occupyTime != idleTime;
    EXPECT_EQ(started, c.leaves);
    EXPECT_EQ(m.messageBarShows(std::string("Vlak ") + c.train + " ma postaveny odchod nespravnym smerom."), !c.leaves);
}

INSTANTIATE_TEST_SUITE_P(Bj, BranchExit,
                         ::testing::Values(Case{"8204", 120, true}, Case{"8204", 119, false}, Case{"8106", 119, true},
                                           Case{"8106", 120, false}));

}  // namespace
