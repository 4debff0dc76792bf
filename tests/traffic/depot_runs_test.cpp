// Depot runs: which run is next, the prompt and its answers, the run onto the depot line.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

// Sets up a world with free depot lines and drives the depot prompts by hand, without running the
// railway. A test calls startAt() to set the clock and choose each depot's next run, then moves
// the clock itself and calls pass(), which serves both depots once, with or without a click. The
// results are read from the depot states, the line sections and the operator mode. The clock
// counts tenths of a second, 600 to the minute, while a run's due time counts minutes from the
// first midnight, with 1440 added for the next day.
struct Depots {
    // The date given reaches only the circulation, which decides the trains that run; the platform
    // keeps 10 June 2001 throughout.
    explicit Depots(int day = 10, int month = 6, int year = 2001)
        : dir(freshTrafficDir("depots")), pc(dir, CalendarDate{2001, 6, 10}, 0), w(pc) {
        w.files().writeAll("KVA.GVD", {});
        for (int i = 21; i <= 24; ++i) {
            LineSection& s = w.layout.lineSections[i];
            s.state = LineSectionState::Free;
            s.occupyTime = s.freeTime = idleTime;
        }
        for (int i = 1; i <= lineCount; ++i) w.ilk.lineDirections[i] = LineDirection::Unclaimed;
        setCirculationDate(w.tt, day, month, year);
    }
    // The clock must be set before initDepotRuns, which picks the next runs by it. For 03:42 that
    // is 13320 seconds, or 133200 tenths.
    void startAt(int h, int m, int day = 0) {
        w.console.simTime = SimTime(day) * tenthsPerDay + SimTime(h * 3600 + m * 60) * 10;
        initDepotRuns(w);
    }
    // A negative clickX means no click. When a depot's prompt takes the click the mode drops to 0,
    // and as it is read afresh for each depot, the second is not offered a click the first has
    // used.
    void pass(int clickX = -1, int clickY = -1) {
        w.console.operatorMode = clickX < 0 ? 0 : 1;
        w.console.pointerX = int16_t(clickX);
        w.console.pointerY = int16_t(clickY);
        for (int depot : {0, 1})
            if (serveDepotPrompt(w, depot, w.console.operatorMode == 1, clickX, clickY)) w.console.operatorMode = 0;
    }
    DepotState& lh() { return w.traffic.depots[0]; }
    DepotState& ko() { return w.traffic.depots[1]; }

    // Members are built in this order: the platform needs the directory and the world needs the
    // platform.
    std::string dir;
    HeadlessPlatform pc;
    World w;
};

// "ANO" and "NIE" of the LH prompt, whose box stands at (370, 190).
constexpr int yesX = 400, noX = 450, answerY = 220;

// A run due in the starting minute still counts: 03:42 is minute 222 and gives 1000. By 04:00,
// minute 240, the next is 1002 at 243. At 16:00 both depots are past their last run, so the first
// ones of the next day come up, at 222 + 1440 = 1662 and 263 + 1440 = 1703.
TEST(DepotRuns, NextRunFollowsTheStartTime) {
    struct Case {
        int h, m;
        const char *lhTrain, *koTrain;
        int lhDue, koDue;
    } cases[] = {
        {4, 0, "1002", "2001", 243, 263},
        {16, 0, "1000", "2001", 222 + 1440, 263 + 1440},
        {3, 42, "1000", "2001", 222, 263},
    };
    for (const Case& c : cases) {
        Depots d;
        d.startAt(c.h, c.m);
        EXPECT_EQ(d.lh().depotRunTrain, c.lhTrain) << c.h;
        EXPECT_EQ(d.lh().depotRunDue, c.lhDue) << c.h;
        EXPECT_EQ(d.ko().depotRunTrain, c.koTrain) << c.h;
        EXPECT_EQ(d.ko().depotRunDue, c.koDue) << c.h;
    }
}

// At 05:00, minute 300, 2001 has gone at 263, and with the later run skipped the choice passes on
// to the next day.
TEST(DepotRuns, WithoutTrain8002TheSecondKosnoRunIsSkipped) {
    Depots d(1, 5, 2002);  // 8002 runs only in the summer and winter seasons
    ASSERT_FALSE(runsToday(d.w.tt, "8002"));
    d.startAt(5, 0);
    EXPECT_EQ(d.ko().depotRunTrain, "2001");
    EXPECT_EQ(d.ko().depotRunDue, 263 + 1440);
}

// Comes to the same skip by answering a prompt, where the test above gets it from the start-up
// choice.
TEST(DepotRuns, WithoutTrain8002TheRunAfter2001IsTheNextDaysFirst) {
    Depots d(1, 5, 2002);
    d.startAt(4, 0);
    d.w.console.simTime = 263 * 600;
    d.pass();
    ASSERT_TRUE(d.ko().depotPromptOpen);
    d.pass(210 + 37, answerY);  // "ANO" of the KO box at (210, 190)
    EXPECT_EQ(d.w.layout.lineSections[24].trainNumber, "2001");
    EXPECT_EQ(d.ko().depotRunTrain, "2001");
    EXPECT_EQ(d.ko().depotRunDue, 263 + 1440);
}

// The two minutes count from the answer, not from the old due time: 07:20 is minute 440, so the
// run moves to 442, though it was due at 436.
TEST(DepotRuns, NoOffersTheSameRunAgainTwoMinutesLater) {
    Depots d;
    d.startAt(7, 15);  // 1006 is the next run, due at 07:16
    d.w.console.simTime = 440 * 600;
    d.pass();
    ASSERT_TRUE(d.lh().depotPromptOpen);
    d.pass(noX, answerY);
    EXPECT_FALSE(d.lh().depotPromptOpen);
    EXPECT_EQ(d.w.console.operatorMode, 0);
    EXPECT_EQ(d.lh().depotRunDue, 440 + 2);
    EXPECT_EQ(d.lh().depotRunTrain, "1006");
}

// No prompt takes this click, so the operator mode stays at 1.
TEST(DepotRuns, AClickBesideTheButtonsLeavesThePromptOpen) {
    Depots d;
    d.startAt(3, 42);
    d.pass();
    d.pass(300, 300);
    EXPECT_TRUE(d.lh().depotPromptOpen);
    EXPECT_EQ(d.w.console.operatorMode, 1);
}

TEST(DepotRuns, YesPutsTheServiceTrainOnTheDepotLine) {
    Depots d;
    d.startAt(3, 42);
    d.pass();
    ASSERT_TRUE(d.lh().depotPromptOpen);
    d.pass(yesX, answerY);
    const SimTime now = d.w.console.simTime;
    EXPECT_EQ(d.w.layout.lineSections[22].state, LineSectionState::Occupied);
    EXPECT_EQ(d.w.layout.lineSections[22].trainNumber, "1000");
    // The train enters section 21 after 300 seconds and clears 22 ten seconds later, so it holds
    // both in between.
    EXPECT_EQ(d.w.layout.lineSections[21].occupyTime, now + 3000);  // 03:47:00
    EXPECT_EQ(d.w.layout.lineSections[22].freeTime, now + 3100);    // 03:47:10
    EXPECT_EQ(d.w.ilk.lineDirections[9], LineDirection::L);
    EXPECT_EQ(d.lh().depotRunTrain, "1002");
    // The depot line is taken: no new prompt until it is free again.
    d.w.console.simTime += 21 * 600;
    // 21 minutes after 03:42 is 04:03, just when 1002 falls due, so only the occupied line can
    // hold the prompt back.
    d.pass();
    EXPECT_FALSE(d.lh().depotPromptOpen);
}

TEST(DepotRuns, AfterTheScheduleWrapsRunsFallDueOnTheirOwnDay) {
    Depots d;
    d.startAt(16, 0);
    // Minute 1540 in all, still short of the 1662 at which 1000 is due.
    d.w.console.simTime = tenthsPerDay + 100 * 600;  // 01:40 of the second day
    d.pass();
    EXPECT_FALSE(d.lh().depotPromptOpen);
    d.w.console.simTime = tenthsPerDay + 222 * 600;
    d.pass();
    EXPECT_TRUE(d.lh().depotPromptOpen);
    d.pass(yesX, answerY);
    // The line is cleared by hand; otherwise the occupied line alone would keep the prompt shut,
    // and the check on 1002's due time would prove nothing.
    d.w.layout.lineSections[22] = LineSection{LineSectionState::Free, idleTime, idleTime, {}, 0, {}, {}, 0, 0};
    d.w.layout.lineSections[21] = LineSection{LineSectionState::Free, idleTime, idleTime, {}, 0, {}, {}, 0, 0};
    d.w.ilk.lineDirections[9] = LineDirection::Unclaimed;
    d.pass();  // 03:42 of day two: 1002 belongs to 04:03 of that day
    EXPECT_FALSE(d.lh().depotPromptOpen);
    EXPECT_EQ(d.lh().depotRunDue, 1440 + 243);
}

}  // namespace
