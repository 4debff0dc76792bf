// The headless PC: its virtual clock, the mouse driver's view, and how queued input reaches
// the program at pass boundaries.
#include <gtest/gtest.h>

#include "common/types.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace {

// 23:59:59.000 on 31.12.2001, 10 ms a pass.
HeadlessPlatform lateOnNewYearsEve() {
    return HeadlessPlatform(scratchDir("headless").string(), CalendarDate{2001, 12, 31}, int64_t(86399) * 1000, 10);
}

TEST(HeadlessClock, RunsByTheStepPerPassAndByEveryBlockingWait) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    pc.pushWait(10000);  // keeps the run going
    pc.pass(false);
    EXPECT_EQ(pc.now().hundredths, 1);
    pc.tone(500, 100);
    RealTime t = pc.now();
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.hundredths, 11);
    ASSERT_EQ(pc.tones().size(), 1u);
    EXPECT_EQ(pc.tones()[0].atMs, int64_t(86399) * 1000 + 10);

    // Across midnight the date turns over with the clock.
    pc.tone(100, 900);
    t = pc.now();
    EXPECT_EQ((t.hour * 60 + t.minute) * 60 + t.second, 0);
    EXPECT_EQ(t.hundredths, 1);
    CalendarDate d = pc.today();
    EXPECT_EQ(d.year, 2002);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
}

TEST(HeadlessMouse, PointerFollowsTheDriversShowCounter) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    EXPECT_FALSE(pc.pointerVisible()) << "the driver starts with the pointer hidden";
    pc.showPointer();
    pc.showPointer();  // a show never counts above visible
    EXPECT_TRUE(pc.pointerVisible());
    pc.hidePointer();
    EXPECT_FALSE(pc.pointerVisible());
    pc.hidePointer();
    pc.showPointer();
    EXPECT_FALSE(pc.pointerVisible()) << "two hides need two shows";
    pc.showPointer();
    EXPECT_TRUE(pc.pointerVisible());
}

TEST(HeadlessMouse, VerticalRangeHoldsThePointer) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    pc.setPointer(320, 20);
    pc.setVerticalRange(80, 479);
    EXPECT_EQ(pc.pointerY(), 80);
    pc.push({InputEvent::Move, 0, 700, 10});
    pc.pass(false);
    MouseReading r = pc.readMouseOnce();
    EXPECT_EQ(r.x, 639);
    EXPECT_EQ(r.y, 80);
}

TEST(HeadlessInput, OneActionReachesTheProgramPerPass) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    pc.push({InputEvent::Move, 0, 100, 200});
    pc.pushExtendedKey(61);  // F3
    pc.push({InputEvent::Move, 0, 300, 400});
    pc.pushWait(1000);

    pc.pass(false);
    EXPECT_EQ(pc.readMouseOnce().x, 100);
    EXPECT_FALSE(pc.keyPressed()) << "the key after a move comes a pass later";
    pc.pass(false);
    ASSERT_TRUE(pc.keyPressed());
    EXPECT_EQ(pc.readKey(), 0);
    EXPECT_EQ(pc.readKey(), 61) << "both codes of an extended key come together";
    EXPECT_EQ(pc.readMouseOnce().x, 100) << "the key acts where the pointer was";
    pc.pass(false);
    EXPECT_EQ(pc.readMouseOnce().x, 300);
}

TEST(HeadlessInput, ClickLastsOneReadingAndHoldItsTime) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    pc.pushClick(10, 100, 2);
    pc.push({InputEvent::Press, 0, -1, 0, 1, 2000});  // held where the pointer is
    pc.pushWait(1000);

    pc.pass(false);
    MouseReading r = pc.readMouseOnce();
    EXPECT_EQ(r.buttons, 2);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(pc.readMouseOnce().buttons, 0);

    pc.pass(false);
    const int64_t pressedAt = pc.virtualMs();
    int readings = 0;
    while (pc.readMouseOnce().buttons == 1) ++readings;
    EXPECT_EQ(pc.virtualMs() - pressedAt, 2000) << "reading a held button waits in virtual time";
    EXPECT_EQ(readings, 200);
    EXPECT_EQ(pc.pointerX(), 10);
}

TEST(HeadlessInput, ClickNobodyReadsDoesNotHoldUpTheInputBehindIt) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    pc.pushClick(50, 150);
    pc.pushKey('a');
    // A key wait (as in the pause) reads no mouse: the click passes, the key arrives.
    EXPECT_EQ(pc.readKey(), 'a');
    EXPECT_EQ(pc.readMouseOnce().buttons, 0);
}

TEST(HeadlessInput, WaitUntilHoldsTheRestBack) {
    HeadlessPlatform pc = lateOnNewYearsEve();
    int checks = 0;
    InputEvent until{InputEvent::WaitUntil};
    until.ready = [&checks] { return ++checks >= 3; };
    pc.push(until);
    pc.pushKey('z');
    pc.pass(false);
    pc.pass(false);
    EXPECT_FALSE(pc.keyPressed());
    pc.pass(false);
    EXPECT_TRUE(pc.keyPressed());
}

TEST(HeadlessInput, EndOfInputEndsTheRunWithCodeThree) {
    // A key wait with nothing left to come ends at once.
    {
        HeadlessPlatform pc = lateOnNewYearsEve();
        int reported = 0;
        pc.onInputExhausted = [&reported] { ++reported; };
        try {
            pc.readKey();
            FAIL() << "readKey returned without input";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, 3);
        }
        EXPECT_EQ(reported, 1);
    }
    // A polling loop gets the pass after the last action to act on it, then the run ends.
    {
        HeadlessPlatform pc = lateOnNewYearsEve();
        pc.pushKey('q');
        pc.pass(false);  // gives the key
        pc.pass(false);  // the program acts on it
        try {
            pc.pass(false);
            FAIL() << "the run went on after its input had ended";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, 3);
        }
    }
}

}  // namespace
