// The running-time rule: metres at km/h to tenths of a second, to the nearest tenth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "traffic/traffic.h"

namespace {

struct Case {
    int32_t length, speed, trainLength;
    SimTime running, clearing;
};

TEST(RunningTime, LengthAndSpeedToTenths) {
    const Case cases[] = {
        {100, 25, 40, 144, 202},     // a station section: 201.6 rounds up
        {1500, 50, 60, 1080, 1123},  // a line section: 1123.2 rounds down
        {25, 8, 0, 113, 113},        // 112.5: a half rounds upwards
        {10, 48, 5, 8, 11},          // 7.5 and 11.25
        {0, 25, 40, 0, 58},
        {100000, 1, 10000, 3600000, 3960000},  // the longest section and train the loaders take
        // Beyond what any file can hold: no overflow, and never longer than nothing pending.
        {INT32_MAX, 1, INT32_MAX, idleTime, idleTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " m at " + std::to_string(c.speed) + " km/h");
        EXPECT_EQ(runningTime(c.length, c.speed), c.running);
        EXPECT_EQ(clearingTime(c.length, c.trainLength, c.speed), c.clearing);
    }
}

TEST(RunningTime, SpeedBelowOneKilometrePerHourCrawlsInsteadOfDividingByZero) {
    EXPECT_EQ(runningTime(100, 0), 3600);
    EXPECT_EQ(runningTime(100, -5), 3600);
    EXPECT_EQ(clearingTime(1500, 40, 0), 55440);
}

}  // namespace
