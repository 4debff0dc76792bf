// A sample of whole days with the automatic dispatcher over the railway's own data: the
// timetable can be run on time, departing and arriving, and no train is stranded.
#include <gtest/gtest.h>

#include <filesystem>

#include "dayrun/day_runner.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Start {
    int day, month, year, hour;
};

class WholeDay : public ::testing::TestWithParam<Start> {};

TEST_P(WholeDay, RunsWithoutDeadlockAndOnTime) {
    const Start s = GetParam();
    DayRunOptions o;
    o.dataDir = STAVADLO_BINARY_DIR "/share/stavadlo";
    o.workDir = scratchDir("day-" + std::to_string(s.year) + std::to_string(s.month) + std::to_string(s.day) + "-" +
                           std::to_string(s.hour))
                    .string();
    o.day = s.day;
    o.month = s.month;
    o.year = s.year;
    o.hour = s.hour;
    const DayResult r = runWholeDay(o);
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.deadlocks, 0);
    EXPECT_GT(r.trainsRun, 20);
    ASSERT_TRUE(r.report.medianDepartureDelay.has_value());
    EXPECT_LE(*r.report.medianDepartureDelay, 1.0);
    // Arrivals more than 3 min late are among the problems above.
    ASSERT_TRUE(r.report.p95ArrivalDelay.has_value());
    EXPECT_LE(*r.report.p95ArrivalDelay, 1.0);
    if (!HasFailure()) std::filesystem::remove_all(o.workDir);
}

INSTANTIATE_TEST_SUITE_P(Sample, WholeDay,
                         ::testing::Values(Start{10, 6, 2001, 5}, Start{10, 6, 2001, 12}, Start{10, 6, 2001, 20},
                                           Start{1, 5, 2002, 0}, Start{1, 5, 2002, 8}, Start{1, 5, 2002, 16}),
                         [](const ::testing::TestParamInfo<Start>& i) {
                             const Start& s = i.param;
                             return std::to_string(s.year) + (s.month < 10 ? "0" : "") + std::to_string(s.month) +
                                    (s.day < 10 ? "0" : "") + std::to_string(s.day) + "_" + std::to_string(s.hour) + "h";
                         });

}  // namespace
