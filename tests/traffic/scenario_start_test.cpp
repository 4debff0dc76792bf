// Start hours at which the trainset plan alone would lose a set for the day, on the railway's
// own data with the automatic dispatcher: a depot run under way or just finished at the start,
// a plan record on a track with no way on, and a record whose track a later one takes. Each
// set is placed at the start and its first train leaves.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

struct StartCase {
    const char* name;
    int hour;
    int runMinutes;
    // Placed at the start: the train and the station and track its only 'P' record then names.
    const char* placed;
    int station, track;
    // The set's first train, which must have left its station by the end of the run.
    const char* leaves;
    int from;
};

class StartHour : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartHour, KeepsTheSetRunning) {
    const StartCase& c = GetParam();
    RailwayRun r(std::string("start-") + c.name, CalendarDate{2001, 6, 10}, c.hour);
    r.w.autoDispatch.enabled = true;
    r.until(at(c.hour, c.runMinutes));
    ASSERT_EQ(r.run(), 0);

    const SimTime start = at(c.hour, 0);
    int placed = 0;
    bool left = false;
    for (const RecordedEvent& e : r.protocol()) {
        if (e.kind == 'P' && e.time == start && e.train == c.placed) {
            ++placed;
            EXPECT_EQ(e.station, c.station) << c.placed;
            EXPECT_EQ(e.track, c.track) << c.placed;
        }
        left |= e.kind == 'O' && e.train == c.leaves && e.station == c.from;
    }
    EXPECT_EQ(placed, 1) << c.placed << " is not placed once at the start";
    EXPECT_TRUE(left) << c.leaves << " has not left station " << c.from;
}

// 10.06.2001: 8108 and 8110 stand at LH at 08:00, LH is empty at 15:00, NJ full (N8119, 8124).
INSTANTIATE_TEST_SUITE_P(
    Railway, StartHour,
    ::testing::Values(StartCase{"At5_1004HasBrought8104ToLh", 5, 6, "8104", 1, 2, "8104", 1},
                      StartCase{"At8_1008IsOnTheDepotLine", 8, 16, "8108", 1, 2, "8108", 1},
                      StartCase{"At9_8013IsPlannedOnOj1WithNoRouteToKo", 9, 4, "8013", 8, 11, "8013", 8},
                      StartCase{"At15_1014IsOnTheDepotLine", 15, 10, "N8124", 1, 1, "N8124", 1},
                      StartCase{"At15_8119sRecordIsN8119sTrackItStandsAtZh", 15, 4, "8119", 3, 3, "8119", 3},
                      StartCase{"At16_8125sRecordIsN8124sTrackHr2IsFree", 16, 4, "8125", 6, 2, "8125", 6}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

}  // namespace
