/*
 * Checks the simulated clock from the real-time tick up to the readouts on screen. A tick taken
 * from the platform's time adds the speed factor to simTime, which counts tenths of a second; the
 * date, the drawn readouts and the end of the run all follow from that one value. Small steps are
 * tested by setting the console state and calling a single function on a World over a
 * HeadlessPlatform. Crossing midnight and the end of validity are played through the main loop on
 * virtual time, so minutes of waiting cost none.
 */
#include <gtest/gtest.h>

#include "console_rig.h"
#include "tests/support/message_bar.h"

namespace {

// The reference and the present reading are both hundredths within a second, 0 to 99. A reference
// of 50 ticks at 60 but not at 59.
struct TickCase {
    uint16_t reference;
    int hundredthsNow;
    bool ticks;
};

class Tick : public testing::TestWithParam<TickCase> {};

// The real clock's hundredths wrap at each new second; the unsigned difference then turns
// large, so the tick comes anyway.
TEST_P(Tick, ComesAfterTenHundredthsAndAtEveryNewSecond) {
    // For reference 95 and reading 3 the difference is -92, which is 65444 as an unsigned 16-bit
    // number and so well past ten. Equal values give 0 and no tick.
    TickCase k = GetParam();
    HeadlessPlatform pc(freshTestDir("tick"), CalendarDate{2001, 6, 10}, 5 * 3600 * 1000 + k.hundredthsNow * 10);
    World w(pc);
    w.console.simTime = 180000;
    w.console.speedFactor = 7;
    w.console.tickReference = k.reference;
    advanceClock(w);
    EXPECT_EQ(w.console.simTime, k.ticks ? 180007 : 180000);
    // The reference moves only when a tick is taken. If it followed every call, frequent calls
    // would never see ten hundredths pass and the clock would stand still.
    EXPECT_EQ(w.console.tickReference, k.ticks ? k.hundredthsNow : k.reference);
}

// The parameter names need both figures, because GoogleTest requires unique names and several
// cases share a reference.
INSTANTIATE_TEST_SUITE_P(Clock, Tick,
                         testing::Values(TickCase{0, 9, false}, TickCase{0, 10, true}, TickCase{50, 59, false},
                                         TickCase{50, 60, true}, TickCase{95, 3, true}, TickCase{95, 95, false},
                                         TickCase{5, 4, true}),
                         [](const ::testing::TestParamInfo<TickCase>& i) { return "ref" + std::to_string(i.param.reference) + "_now" + std::to_string(i.param.hundredthsNow); });

// The highest value simTime may reach is 2147483547, which is 100 below the largest 32-bit signed
// integer. With a step of 9, a start at 2147483538 lands exactly on it and a start one higher
// passes it.
struct LimitCase {
    SimTime before;
    bool ends;
};

class SimTimeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(SimTimeLimit, EndsTheProgramOnceTheTickPassesTheLimit) {
    // Half a second past the full second gives a reading of 50 hundredths, so the single call to
    // advanceClock takes a tick.
    HeadlessPlatform pc(freshTestDir("limit"), CalendarDate{2001, 6, 10}, 5 * 3600 * 1000 + 500);
    World w(pc);
    w.console.simTime = GetParam().before;
    w.console.speedFactor = 9;
    if (GetParam().ends) {
        try {
            advanceClock(w);
            FAIL() << "the run went on past the limit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
        }
    } else {
        EXPECT_NO_THROW(advanceClock(w));
        EXPECT_EQ(w.console.simTime, 2147483547);
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, SimTimeLimit, testing::Values(LimitCase{2147483538, false}, LimitCase{2147483539, true}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) { return "before" + std::to_string(i.param.before); });

struct DateCase {
    int day, month, year;
    int nextDay, nextMonth, nextYear;
};

class Midnight : public testing::TestWithParam<DateCase> {};

// February always has 28 days: the timetable period 2001/2002 has no leap year.
TEST_P(Midnight, TurnsTheDateOverOnce) {
    DateCase k = GetParam();
    ConsoleRig rig("date", CalendarDate{k.year, k.month, k.day});
    ConsoleState& c = rig.w.console;
    // One tenth before midnight the date must still be the old one.
    c.simTime = tenthsPerDay - 1;
    advanceDate(rig.w);
    EXPECT_EQ(c.simDay, k.day);
    // The second call sees the same simTime as the first. It must not turn the date again, so the
    // day number ends at 2 and not 3.
    c.simTime = tenthsPerDay;
    advanceDate(rig.w);
    advanceDate(rig.w);
    EXPECT_EQ(c.simDay, k.nextDay);
    EXPECT_EQ(c.simMonth, k.nextMonth);
    EXPECT_EQ(c.simYear, k.nextYear);
    EXPECT_EQ(c.dayNumber, 2u);
}

INSTANTIATE_TEST_SUITE_P(Clock, Midnight,
                         testing::Values(DateCase{28, 2, 2002, 1, 3, 2002}, DateCase{31, 12, 2001, 1, 1, 2002},
                                         DateCase{30, 6, 2001, 1, 7, 2001}, DateCase{30, 11, 2001, 1, 12, 2001},
                                         DateCase{31, 8, 2001, 1, 9, 2001}, DateCase{30, 1, 2002, 31, 1, 2002},
                                         DateCase{29, 3, 2002, 30, 3, 2002}),
                         [](const ::testing::TestParamInfo<DateCase>& i) { return "d" + std::to_string(i.param.day) + "_" + std::to_string(i.param.month) + "_" + std::to_string(i.param.year); });

struct WeekdayCase {
    int day, month, year;
    const char* name;
};

// The first of March appears in 2000 and in 2002, so the weekday is checked both just after a leap
// day and without one.
class Weekday : public testing::TestWithParam<WeekdayCase> {};

TEST_P(Weekday, IsThatOfTheGregorianCalendar) {
    WeekdayCase k = GetParam();
    EXPECT_STREQ(weekdayNames[weekday(k.day, k.month, k.year)], k.name);
}

INSTANTIATE_TEST_SUITE_P(Clock, Weekday,
                         testing::Values(WeekdayCase{10, 6, 2001, "NEDELA"}, WeekdayCase{14, 12, 2002, "SOBOTA"},
                                         WeekdayCase{1, 1, 2002, "UTOROK"}, WeekdayCase{28, 2, 2002, "STVRTOK"},
                                         WeekdayCase{1, 3, 2002, "PIATOK"}, WeekdayCase{1, 3, 2000, "STREDA"}),
                         [](const ::testing::TestParamInfo<WeekdayCase>& i) { return "d" + std::to_string(i.param.day) + "_" + std::to_string(i.param.month) + "_" + std::to_string(i.param.year); });

// The readout area as drawn on a blank screen for the given date.
std::vector<uint8_t> dateReadout(int day, int month, int year) {
    // CalendarDate takes year, month, day, the reverse of this function's parameters. The
    // console's own date is set as well, since that is what the clock tests compare.
    HeadlessPlatform pc(freshTestDir("dateref"), CalendarDate{year, month, day}, 0);
    World w(pc);
    w.console.simDay = uint16_t(day);
    w.console.simMonth = uint16_t(month);
    w.console.simYear = uint16_t(year);
    drawDate(w);
    return screenArea(w.gfx(), 0, 36, 79, 67);
}

// Builds the expected picture with plain graphics calls and none of the clock's drawing code, so a
// mistake there cannot hide in the reference. The result is 80 pixels wide and 37 rows high, the
// same area the midnight test captures.
std::vector<uint8_t> readout(int x1, int y1, int x2, int y2, int textX, int textY, int colour, const char* text) {
    Graphics g;
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(x1, y1, x2, y2);
    g.setTextStyle(DefaultFont, 1);
    g.setColor(colour);
    g.outText(textX, textY, text);
    return screenArea(g, 0, 0, 79, 36);
}

// The weekday line sits centred under the date, whatever the length of the name.
TEST(Clock, WeekdayNameIsCentredUnderTheDate) {
    for (int day : {10, 13}) {  // NEDELA, STREDA
        HeadlessPlatform pc(freshTestDir("centre"), CalendarDate{2001, 6, day}, 0);
        World w(pc);
        w.console.simDay = uint16_t(day);
        drawDate(w);
        // The extremes start crossed over, so left stays above right if no light green pixel is
        // found, and the assertion below stops the test before a meaningless centre is computed.
        int left = 640, right = -1;
        for (int y = 50; y <= 64; ++y)
            for (int x = 3; x <= 70; ++x)
                if (w.gfx().getPixel(x, y) == LightGreen) left = std::min(left, x), right = std::max(right, x);
        ASSERT_LE(left, right) << "no weekday drawn for day " << day;
        EXPECT_NEAR((left + right) / 2.0, 36, 2) << "day " << day;
    }
    // Two dates must give different pictures, otherwise comparing against dateReadout would prove
    // nothing.
    EXPECT_NE(dateReadout(10, 6, 2001), dateReadout(11, 6, 2001));
}

// From 23:00 at speed 9 the simulated hour passes in 400 real seconds; the pass that reaches
// midnight shows 00:00:00, an elapsed hour, and the next day with its weekday.
TEST(Clock, RunPastMidnightAtSpeedNine) {
    ConsoleRig rig("midnight", CalendarDate{2001, 6, 30}, 23);
    rig.w.console.speedFactor = 9;
    std::vector<uint8_t> clockAtMidnight, dateAtMidnight;
    SimTime before = 0;
    rig.onPass = [&] {
        // Captures once, on the first pass at or after midnight; later passes would overwrite the
        // picture with a later time.
        if (clockAtMidnight.empty() && rig.w.console.simTime >= tenthsPerDay) {
            clockAtMidnight = screenArea(rig.w.gfx(), 0, 0, 79, 36);
            dateAtMidnight = screenArea(rig.w.gfx(), 0, 36, 79, 67);
            before = (rig.passes.end() - 2)->console.simTime;
        }
    };
    // One hour is 36000 tenths, or 4000 ticks of 9, ten to the real second: 400 seconds. As 9
    // divides 36000 evenly, a tick falls on midnight exactly and the readout can be 00:00:00. The
    // extra second leaves room for that pass.
    rig.pc.pushWait(401 * 1000);
    rig.runThenQuit();

    ASSERT_FALSE(clockAtMidnight.empty());
    // The pass before the captured one still lay before midnight, so the capture shows the
    // crossing itself.
    EXPECT_LT(before, tenthsPerDay);
    EXPECT_EQ(rig.w.console.simDay, 1);
    EXPECT_EQ(rig.w.console.simMonth, 7);
    EXPECT_EQ(rig.w.console.dayNumber, 2u);

    std::vector<uint8_t> expected = readout(3, 3, 70, 15, 6, 6, LightGreen, "00:00:00");
    std::vector<uint8_t> elapsed = readout(3, 16, 70, 35, 18, 23, White, "01:00");
    // Joins the two references: rows 0 to 15 hold the time of day, and rows from 16 down come from
    // the elapsed readout. Dividing the index by the width of 80 gives the row.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i / 80 >= 16) expected[i] = elapsed[i];
    EXPECT_EQ(clockAtMidnight, expected);
    EXPECT_EQ(dateAtMidnight, dateReadout(1, 7, 2001));
}

// Within one second of the time of day nothing is drawn again; the elapsed readout waits for
// its minute.
TEST(Clock, ReadoutsRedrawOnlyWhenTheirFigureChanges) {
    HeadlessPlatform pc(freshTestDir("redraw"), CalendarDate{2001, 6, 10}, 0);
    World w(pc);
    w.console.startHour = 5;
    w.console.simTime = 5 * 36000 + 101;  // 05:00:10.1
    drawClock(w);
    Graphics& g = w.gfx();
    // The magenta pixels are probes: redrawing a readout fills its bar with dark grey and wipes
    // the pixel, while a surviving pixel proves that nothing was drawn there.
    g.putPixel(60, 10, Magenta);  // inside the time-of-day bar, clear of the digits
    g.putPixel(60, 30, Magenta);  // inside the elapsed bar
    w.console.simTime += 8;       // 05:00:10.9, same second
    drawClock(w);
    EXPECT_EQ(g.getPixel(60, 10), Magenta);
    w.console.simTime += 1;  // 05:00:11.0
    drawClock(w);
    EXPECT_EQ(g.getPixel(60, 10), DarkGray);
    EXPECT_EQ(g.getPixel(60, 30), Magenta);
    // The elapsed time counts from startHour, so 600 tenths past 05:00 changes it from 00:00 to
    // 00:01.
    w.console.simTime = 5 * 36000 + 600;  // a minute after the start
    drawClock(w);
    EXPECT_EQ(g.getPixel(60, 30), DarkGray);
}

// The last day of validity is 14.12.2002: its midnight ends the run after the operator has
// read the message.
TEST(Clock, EndOfValidityEndsTheRunAfterTheNextKey) {
    ConsoleRig rig("validity", CalendarDate{2002, 12, 14}, 23);
    // The first tick crosses midnight, so the message is already up when the key arrives three
    // seconds later.
    rig.w.console.simTime = tenthsPerDay - 1;
    rig.pc.pushWait(3000);
    rig.pc.pushKey('x');
    // Stays at -1 if the main loop returns normally, which tells that apart from an exit with a
    // code.
    int code = -1;
    try {
        mainLoop(rig.w);
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(rig.w.console.simDay, 15);
    EXPECT_EQ(rig.w.console.simMonth, 12);
    EXPECT_EQ(rig.w.console.simYear, 2002);
    // The run may not end before the key, so the virtual time must include the full three-second
    // wait.
    EXPECT_GE(rig.pc.virtualMs(), 23 * 3600 * 1000 + 3000);
    // The clock stood still while the message waited.
    EXPECT_LT(rig.w.console.simTime, tenthsPerDay + 10);
    // The message must still be in the bar when the program ends.
    EXPECT_EQ(messageBarArea(rig.w.gfx()), messageBarShowing("Dnes konci platnost GVD 2001/2002, preto konci aj program."));
}

// A mouse click must release the wait just as a key does, and again not before it arrives.
TEST(Clock, EndOfValidityAlsoEndsOnAMouseButton) {
    ConsoleRig rig("validityclick", CalendarDate{2002, 12, 14}, 23);
    rig.w.console.simTime = tenthsPerDay - 1;
    rig.pc.pushWait(3000);
    rig.pc.pushClick(100, 300);
    EXPECT_THROW(
        {
            try {
                mainLoop(rig.w);
            } catch (const ProgramExit& e) {
                EXPECT_EQ(e.code, 1);
                // Thrown on after the code is checked, so that the surrounding EXPECT_THROW sees
                // the exit too.
                throw;
            }
        },
        ProgramExit);
    EXPECT_GE(rig.pc.virtualMs(), 23 * 3600 * 1000 + 3000);
}

struct SpeedCase {
    int from;
    bool up;
    int to;
};

class Speed : public testing::TestWithParam<SpeedCase> {};

// A step that would leave the range 1 to 9 keeps the factor at the limit, as the cases 1 down and
// 9 up show.
TEST_P(Speed, StepsByTwoWithinOneToNine) {
    SpeedCase k = GetParam();
    HeadlessPlatform pc(freshTestDir("speed"), CalendarDate{2001, 6, 10}, 0);
    World w(pc);
    w.console.speedFactor = uint8_t(k.from);
    changeSpeed(w, k.up);
    EXPECT_EQ(w.console.speedFactor, k.to);
    // The indicator is redrawn also at a limit: one yellow block per step.
    int lit = 0;
    // Each block is 8 pixels wide and they start 9 apart; a block counts as lit once it holds any
    // yellow. Factor 1 lights one block, 3 lights two and 9 lights all five.
    for (int x : {15, 24, 33, 42, 51}) lit += countColour(w.gfx(), x, 68, x + 7, 75, Yellow) > 0;
    EXPECT_EQ(lit, (k.to + 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(Clock, Speed,
                         testing::Values(SpeedCase{1, false, 1}, SpeedCase{3, false, 1}, SpeedCase{9, false, 7},
                                         SpeedCase{9, true, 9}, SpeedCase{7, true, 9}, SpeedCase{1, true, 3}),
                         [](const ::testing::TestParamInfo<SpeedCase>& i) { return "from" + std::to_string(i.param.from) + (i.param.up ? "_up" : "_down"); });

}  // namespace
