// Start hours at which the trainset plan alone would lose a set for the day, on the railway's
// own data with the automatic dispatcher: a depot run under way or just finished at the start,
// a plan record on a track with no way on, and a record whose track a later one takes. Each
// set is placed or offered at the start and its first train leaves.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

struct StartCase {
    const char* what;
    int hour;
    int runMinutes;
    // Placed at the start: the train and the station and track its 'P' record names.
    const char* placed;
    int station, track;
    // The set's first train that must have left its station by the end of the run.
    const char* leaves;
    int from;
    // A plan record that is not placed at all (its track is another train's); empty for none.
    const char* notPlaced;
};

class StartHour : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartHour, KeepsTheSetRunning) {
    const StartCase& c = GetParam();
    RailwayRun r(std::string("start-") + std::to_string(c.hour), CalendarDate{2001, 6, 10}, c.hour);
    r.w.autoDispatch.enabled = true;
    r.until(at(c.hour, c.runMinutes));
    ASSERT_EQ(r.run(), 0);

    const SimTime start = at(c.hour, 0);
    bool placed = false, left = false, notPlacedSeen = false;
    for (const RecordedEvent& e : r.protocol()) {
        if (e.kind == 'P' && e.time == start && e.train == c.placed) {
            placed = true;
            EXPECT_EQ(e.station, c.station) << c.placed;
            EXPECT_EQ(e.track, c.track) << c.placed;
        }
        left |= e.kind == 'O' && e.train == c.leaves && e.station == c.from;
        notPlacedSeen |= e.kind == 'P' && e.time == start && e.train == c.notPlaced;
    }
    if (*c.placed) {
        EXPECT_TRUE(placed) << c.placed << " is not placed at the start";
    }
    EXPECT_TRUE(left) << c.leaves << " has not left station " << c.from;
    EXPECT_FALSE(notPlacedSeen) << c.notPlaced << " has a record at the start";
}

INSTANTIATE_TEST_SUITE_P(
    Railway, StartHour,
    ::testing::Values(
        StartCase{"1004 has brought 8104's set to LH at 04:56", 5, 6, "8104", 1, 2, "8104", 1, ""},
        StartCase{"1008 is on the depot line 07:56-08:06: offered at once", 8, 12, "", 0, 0, "8108", 1, ""},
        StartCase{"8013 is planned on OJ 1, which has no route to KO", 9, 4, "8013", 8, 11, "8013", 8, ""},
        StartCase{"8119's record is N8119's track; its set stands at LH as 8126", 15, 10, "8126", 1, 1, "N8124", 1, "8119"},
        StartCase{"8125's record is N8124's track; HR 2 is free", 16, 4, "8125", 6, 2, "8125", 6, ""}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return "At" + std::to_string(i.param.hour); });

}  // namespace
