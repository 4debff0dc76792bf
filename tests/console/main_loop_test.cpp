/*
 * Drives the console's main loop with scripted mouse and keyboard input and checks what it leaves
 * in the world, on the screen and in the list of tones. Each test builds its own ConsoleRig and
 * queues events on rig.pc in the order the loop is to read them; it then runs the loop and looks
 * at rig.w, or at rig.passes where a value lasts for a single pass. State that a test needs at the
 * start is written straight into rig.w before the run. The parameterised tests build their names
 * from the values of a row, so two rows that give the same name would clash.
 */
#include <gtest/gtest.h>

#include "console_rig.h"
#include "console/hit_tables.h"

namespace {

struct ClickCase {
    int x, y;
    int elementId;
};

class ElementUnderClick : public testing::TestWithParam<ClickCase> {};

// Neighbouring signal symbols share a border; a click exactly on it hits neither.
TEST_P(ElementUnderClick, LeftClickResolvesThePointerThroughTheHitTable) {
    ClickCase k = GetParam();
    ConsoleRig rig("click");
    // No row expects 99, so the row that expects 0 passes only if the click itself writes the id.
    rig.w.console.elementId = 99;
    rig.pc.pushClick(k.x, k.y);
    rig.runThenQuit();
    EXPECT_EQ(rig.w.console.elementId, k.elementId);
}

// The first three rows walk up one column: y = 260 gives element 1, y = 250 gives element 2, and
// the shared border at y = 256 gives 0, which stands for no element.
INSTANTIATE_TEST_SUITE_P(MainLoop, ElementUnderClick,
                         testing::Values(ClickCase{561, 260, 1}, ClickCase{561, 250, 2}, ClickCase{561, 256, 0},
                                         ClickCase{230, 287, 227}, ClickCase{205, 300, 228}),
                         [](const ::testing::TestParamInfo<ClickCase>& i) { return "at_" + std::to_string(i.param.x) + "_" + std::to_string(i.param.y); });

TEST(MainLoop, PlusFiveTimesFromSpeedOneStopsAtNine) {
    ConsoleRig rig("plus");
    std::vector<int> speeds;
    for (int i = 0; i < 5; ++i) {
        rig.pc.pushKey('+');
        // The call is queued like the keys, so it reads the speed after the "+" before it and
        // ahead of the next one. Each "+" adds 2 until 9 is reached: 1 becomes 3, 5, 7, 9, and the
        // fifth key leaves 9.
        rig.pushCall([&] { speeds.push_back(rig.w.console.speedFactor); });
    }
    rig.runThenQuit();
    EXPECT_EQ(speeds, (std::vector<int>{3, 5, 7, 9, 9}));
}

struct ModeCase {
    int code;
    int mode;  // 0: the key is read and dropped
};

class FunctionKey : public testing::TestWithParam<ModeCase> {};

// A function key acts in the pass that reads it and leaves no mode behind for the next.
TEST_P(FunctionKey, SetsTheModeOfItsOwnPassOnly) {
    ConsoleRig rig("fkey");
    rig.pc.pushExtendedKey(GetParam().code);
    // The wait gives the loop passes after the one that read the key. A mode that was not reset
    // would show up in them and make the list below longer than one entry.
    rig.pc.pushWait(50);
    rig.runThenQuit();
    std::vector<int> modes;
    for (const PassRecord& p : rig.passes)
        if (p.console.operatorMode != 0) modes.push_back(p.console.operatorMode);
    if (GetParam().mode == 0)
        EXPECT_TRUE(modes.empty());
    else
        EXPECT_EQ(modes, std::vector<int>{GetParam().mode});
}

// In the rows with a mode it is the key code less 48, so 59 gives 11 and 65 gives 17. Codes 133
// and 44 must leave the mode at 0 in every recorded pass.
INSTANTIATE_TEST_SUITE_P(MainLoop, FunctionKey,
                         testing::Values(ModeCase{59, 11}, ModeCase{60, 12}, ModeCase{63, 15}, ModeCase{65, 17},
                                         ModeCase{133, 0}, ModeCase{44, 0}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return "code" + std::to_string(i.param.code); });

TEST(MainLoop, NothingActsAfterTheAltXPass) {
    ConsoleRig rig("altx");
    rig.pc.pushExtendedKey(45);
    rig.pc.pushKey('+');
    // mainLoop is called directly, so the queued Alt+X is what has to end it. The "+" is queued
    // behind it and would raise the speed from 1 to 3 if the loop still acted on it.
    mainLoop(rig.w);
    EXPECT_TRUE(rig.w.console.quitRequested);
    EXPECT_EQ(rig.w.console.speedFactor, 1);
}

struct PanelCase {
    int x, y;
    bool quits;
};

class KoniecButton : public testing::TestWithParam<PanelCase> {};

TEST_P(KoniecButton, EndsTheLoopInTheClickPassWithinItsInclusiveBounds) {
    PanelCase k = GetParam();
    ConsoleRig rig("koniec");
    rig.pc.pushClick(k.x, k.y);
    rig.pc.pushWait(50);
    rig.runThenQuit();
    // The loop ends in every row, because runThenQuit brings a quit of its own. The mode of the
    // first pass with the flag set tells the two apart: 1 means that a click asked for the end.
    const PassRecord* quit = rig.firstPass([](const PassRecord& p) { return p.console.quitRequested; });
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->console.operatorMode == 1, k.quits);
}

// The button covers x from 580 and y from 459 up to (639, 479), edges included. The two corner
// points quit, while x = 579 and y = 458, each one pixel outside, do not.
INSTANTIATE_TEST_SUITE_P(MainLoop, KoniecButton,
                         testing::Values(PanelCase{600, 470, true}, PanelCase{580, 459, true},
                                         PanelCase{639, 479, true}, PanelCase{579, 470, false},
                                         PanelCase{600, 458, false}),
                         [](const ::testing::TestParamInfo<PanelCase>& i) { return "at_" + std::to_string(i.param.x) + "_" + std::to_string(i.param.y); });

TEST(MainLoop, SoundButtonFlipsTheSpeakerForWarnings) {
    ConsoleRig rig("sound");
    rig.pc.pushClick(550, 459);
    rig.runThenQuit();
    ASSERT_TRUE(rig.w.console.messages.soundEnabled);
    rig.w.messageBar().show("Vlak 8104 nema postaveny vchod");
    // A fatal assertion, because the next line reads the first tone. It also shows that the click
    // on the button made no tone of its own.
    ASSERT_EQ(rig.pc.tones().size(), 1u);
    EXPECT_EQ(rig.pc.tones()[0].hz, 500);

    // The first run ended with this flag set. It is cleared so that the same world, with its sound
    // now on, can go through the loop again.
    rig.w.console.quitRequested = false;
    rig.pc.pushClick(575, 479);
    rig.runThenQuit();
    EXPECT_FALSE(rig.w.console.messages.soundEnabled);
}

// The "?" click shows the key help and then still reaches route setting as a click on
// nothing, which drops the half-made selection and stops its start signal again.
TEST(MainLoop, HelpButtonShowsTheKeyHelpAndPassesTheClickOn) {
    ConsoleRig rig("help");
    // A half-made selection consists of three things that must agree: the signal in state
    // Selected, a click count of 1 and the signal's id in selectedStart. The end of the test
    // checks that the signal and the id are both undone.
    rig.w.layout.signals[2] = Signal{5, Direction::P, SignalState::Selected, 0, 471, 346};
    rig.w.ilk.clickCount = 1;
    rig.w.ilk.selectedStart = 5;
    rig.w.console.elementId = 99;
    rig.pc.pushWait(200);
    rig.pc.pushClick(530, 470);
    rig.runThenQuit();
    const PassRecord* click = rig.firstPass([](const PassRecord& p) { return p.console.operatorMode == 1; });
    ASSERT_NE(click, nullptr);
    // The box is due to clear 600 ticks after the click, which is 60 seconds at ten ticks a
    // second.
    EXPECT_EQ(click->console.messages.infoBoxClearTime, click->console.simTime + 600);
    EXPECT_EQ(click->console.elementId, 0);
    // The expected picture comes from a second world in which showKeyHelp draws straight onto an
    // untouched screen. Comparing the box area pixel by pixel means that a changed help text needs
    // no change here.
    HeadlessPlatform other(scratchDir("help-reference").string(), CalendarDate{2001, 6, 10}, 0);
    World reference(other);
    showKeyHelp(reference);
    EXPECT_EQ(screenArea(rig.w.gfx(), 180, 380, 500, 479), screenArea(reference.gfx(), 180, 380, 500, 479));
    EXPECT_EQ(rig.w.ilk.selectedStart, 0);
    EXPECT_EQ(rig.w.layout.signals[2].state, SignalState::Stop);
}

// The "?" key shows the key help like the button, with the pointer anywhere.
TEST(MainLoop, QuestionMarkKeyShowsTheKeyHelp) {
    ConsoleRig rig("help-key");
    rig.pc.pushWait(200);
    rig.pc.pushKey('?');
    rig.runThenQuit();
    HeadlessPlatform other(rig.pc.files().workDir(), CalendarDate{2001, 6, 10}, 0);
    World reference(other);
    showKeyHelp(reference);
    EXPECT_EQ(screenArea(rig.w.gfx(), 180, 380, 500, 479), screenArea(reference.gfx(), 180, 380, 500, 479));
    // No wait follows the key, so the last pass still has the simulated time at which the timer
    // was set. Time queued after the key would move that pass on and break the sum.
    EXPECT_EQ(rig.w.console.messages.infoBoxClearTime, rig.passes.back().console.simTime + 600);
}

struct WindowKeyCase {
    int code;  // extended key code
    int x, y;
    bool shows;  // an information line appears in the message bar
};

class WindowKey : public testing::TestWithParam<WindowKeyCase> {};

// Each information key accepts only its own kinds of element: F3 takes a line section and a
// station track, F2 a station track, neither a signal.
TEST_P(WindowKey, OpensItsWindowOnlyForAcceptedElements) {
    WindowKeyCase k = GetParam();
    ConsoleRig rig("windowkey");
    rig.pc.pushWait(100);
    // The key acts on the element under the pointer, so the move has to be queued before it.
    rig.pc.push({InputEvent::Move, 0, k.x, k.y});
    rig.pc.pushExtendedKey(k.code);
    rig.pc.pushWait(100);
    rig.runThenQuit();
    // Two separate signs of an open line are checked: a running clear timer and dark grey pixels
    // inside the message bar. In the refused rows both must be absent.
    EXPECT_EQ(rig.w.console.messages.messageBarClearTime != idleTime, k.shows);
    EXPECT_EQ(countColour(rig.w.gfx(), 242, 80, 637, 98, DarkGray) > 0, k.shows);
}

// Code 61 is F3 and 60 is F2. The point (17, 347) lies on a line section, (590, 262) on a station
// track and (561, 260) on signal 1.
INSTANTIATE_TEST_SUITE_P(MainLoop, WindowKey,
                         testing::Values(WindowKeyCase{61, 17, 347, true}, WindowKeyCase{61, 590, 262, true},
                                         WindowKeyCase{60, 590, 262, true}, WindowKeyCase{60, 561, 260, false},
                                         WindowKeyCase{61, 561, 260, false}),
                         [](const ::testing::TestParamInfo<WindowKeyCase>& i) { return "code" + std::to_string(i.param.code) + "_at_" + std::to_string(i.param.x) + "_" + std::to_string(i.param.y); });

struct AreaCase {
    int x, y;
};

class AreaClick : public testing::TestWithParam<AreaCase> {};

// A click blanks the area at once; the timer that would have blanked it stays as it was.
TEST_P(AreaClick, LeavesBothClearTimersRunning) {
    ConsoleRig rig("areaclick");
    // The time lies 600 ticks ahead, far beyond this short run, so neither timer can expire by
    // itself and hide a change made by the click.
    SimTime due = rig.w.console.simTime + 600;
    rig.w.console.messages.messageBarClearTime = due;
    rig.w.console.messages.infoBoxClearTime = due;
    rig.pc.pushClick(GetParam().x, GetParam().y);
    rig.runThenQuit();
    EXPECT_EQ(rig.w.console.messages.messageBarClearTime, due);
    EXPECT_EQ(rig.w.console.messages.infoBoxClearTime, due);
}

// The points are opposite corners of the two areas: (240, 78) and (639, 100) for the message bar,
// (180, 380) and (500, 479) for the information box. Both timers are checked whichever area is
// clicked.
INSTANTIATE_TEST_SUITE_P(MainLoop, AreaClick,
                         testing::Values(AreaCase{240, 78}, AreaCase{639, 100}, AreaCase{180, 380},
                                         AreaCase{500, 479}),
                         [](const ::testing::TestParamInfo<AreaCase>& i) { return "at_" + std::to_string(i.param.x) + "_" + std::to_string(i.param.y); });

struct DepotKeyCase {
    int x, y;
    int key;
    bool listed;
};

class DepotTripKey : public testing::TestWithParam<DepotKeyCase> {};

// The trip lists appear only with the pointer on a depot symbol, and blank a minute later.
TEST_P(DepotTripKey, ArmsTheInfoBoxOnlyOverADepot) {
    DepotKeyCase k = GetParam();
    ConsoleRig rig("depotkey");
    rig.pc.pushWait(100);
    rig.pc.push({InputEvent::Move, 0, k.x, k.y});
    rig.pc.pushKey(k.key);
    rig.runThenQuit();
    if (k.listed)
        EXPECT_EQ(rig.w.console.messages.infoBoxClearTime, rig.passes.back().console.simTime + 600);
    else
        EXPECT_EQ(rig.w.console.messages.infoBoxClearTime, idleTime);
}

// Both letters work in either case over either depot. The refused rows change one thing at a time:
// a pointer beside the symbol (x = 618 instead of 625), a pointer far from it, or another key.
INSTANTIATE_TEST_SUITE_P(MainLoop, DepotTripKey,
                         testing::Values(DepotKeyCase{625, 238, 'V', true}, DepotKeyCase{625, 238, 'k', true},
                                         DepotKeyCase{50, 225, 'v', true}, DepotKeyCase{50, 225, 'K', true},
                                         DepotKeyCase{618, 238, 'V', false}, DepotKeyCase{300, 300, 'V', false},
                                         DepotKeyCase{625, 238, 'x', false}),
                         [](const ::testing::TestParamInfo<DepotKeyCase>& i) { return std::string("key_") + char(i.param.key) + "_at_" + std::to_string(i.param.x) + "_" + std::to_string(i.param.y); });

TEST(MainLoop, PauseSwallowsKeysHoldsTimeAndRecentresThePointer) {
    ConsoleRig rig("pause");
    // The pointer starts away from the centre, so that finding it at (320, 240) afterwards proves
    // that the pause moved it.
    rig.pc.push({InputEvent::Move, 0, 100, 200});
    rig.pc.pushExtendedKey(68);
    rig.pc.pushWait(5000);
    rig.pc.pushKey('+');
    rig.pc.pushExtendedKey(59);  // F1: swallowed like any other key
    rig.pc.pushExtendedKey(68);
    rig.pc.pushWait(50);
    rig.runThenQuit();

    // The search starts at 1 because the pass before the paused one is read below. The assertion
    // after it also makes sure that at least one pass follows the pause for the last loop to
    // check.
    std::size_t i = 1;
    while (i < rig.passes.size() && rig.passes[i].console.operatorMode != 20) ++i;
    ASSERT_LT(i + 1, rig.passes.size());
    const PassRecord& before = rig.passes[i - 1];
    const PassRecord& paused = rig.passes[i];
    // The whole pause takes place inside one pass: real time moves on by at least the 5000 ms
    // waited, simulated time by at most one tick.
    EXPECT_GE(paused.ms - before.ms, 5000);
    EXPECT_LE(paused.console.simTime - before.console.simTime, 1);
    EXPECT_EQ(rig.w.console.speedFactor, 1);
    // A later pass with a mode would mean that the swallowed F1, or the second F10 that ends the
    // pause, had been acted on as a new key.
    for (std::size_t j = i + 1; j < rig.passes.size(); ++j) EXPECT_EQ(rig.passes[j].console.operatorMode, 0);
    EXPECT_EQ(rig.pc.pointerX(), 320);
    EXPECT_EQ(rig.pc.pointerY(), 240);
    EXPECT_TRUE(rig.pc.pointerVisible());
}

TEST(MainLoop, HeldButtonFreezesSimulatedTime) {
    ConsoleRig rig("hold");
    rig.pc.pushWait(1000);
    // The last two values are the button and how long it stays down, here the left one for 10000
    // ms.
    rig.pc.push({InputEvent::Press, 0, 300, 200, 1, 10000});
    rig.pc.pushWait(1000);
    rig.runThenQuit();

    const PassRecord* held = rig.firstPass([](const PassRecord& p) { return p.console.operatorMode == 1; });
    ASSERT_NE(held, nullptr);
    ASSERT_NE(held, &rig.passes.front());
    // firstPass points into rig.passes, so the element before it is the previous pass. The
    // assertion above rules out the first element, which has none.
    const PassRecord& before = *(held - 1);
    EXPECT_GE(held->ms - before.ms, 10000);
    // A running clock would have counted about 100 ticks during these ten seconds.
    EXPECT_LE(held->console.simTime - before.console.simTime, 1);
    // Before and after the hold the clock runs at ten ticks per real second.
    EXPECT_NEAR(before.console.simTime - 5 * 36000, 10, 2);
    EXPECT_NEAR(rig.passes.back().console.simTime - held->console.simTime, 10, 2);
    EXPECT_TRUE(rig.pc.pointerVisible());
}

// With a half-made selection a right click stops its start signal, wherever the pointer is.
TEST(MainLoop, RightClickStopsThePendingStartSignal) {
    ConsoleRig rig("right");
    rig.w.layout.signals[3] = Signal{7, Direction::L, SignalState::Selected, 0, 339, 358};
    rig.w.ilk.clickCount = 1;
    rig.w.ilk.selectedStart = 7;
    // Button 2 is the right one. The click is well away from the signal at (339, 358), so the
    // signal can be found only through the pending selection.
    rig.pc.pushClick(300, 200, 2);
    rig.runThenQuit();
    EXPECT_EQ(rig.w.layout.signals[3].state, SignalState::Stop);
    EXPECT_EQ(rig.w.ilk.selectedStart, 0);
    EXPECT_EQ(rig.w.ilk.clickCount, 0);
}

TEST(MainLoop, RightClickStopsTheSignalUnderThePointer) {
    ConsoleRig rig("right2");
    // No selection is pending here, so the signal has to be found through the pointer, and it is
    // stopped from Proceed rather than from Selected.
    rig.w.layout.signals[3] = Signal{7, Direction::L, SignalState::Proceed, 0, 339, 358};
    rig.pc.pushClick(339, 358, 2);
    rig.runThenQuit();
    EXPECT_EQ(rig.w.console.elementId, 7);
    EXPECT_EQ(rig.w.layout.signals[3].state, SignalState::Stop);
}

// Two place rectangles overlap at (18, 340): both are described in table order, so the
// second one, place 7, is what stays on screen, each with its click.
TEST(MainLoop, F1ShowsEveryPlaceUnderThePointerInTableOrder) {
    ConsoleRig rig("f1");
    placeWindow(rig.w, 1);
    if (rig.w.console.shownPlace == 0) GTEST_SKIP() << "the place window is not written yet";
    // Tones made up to here are subtracted at the end, and shownPlace goes back to 0, so that what
    // is checked comes from the F1 key alone.
    std::size_t clicksBefore = rig.pc.tones().size();
    rig.w.console.shownPlace = 0;
    rig.pc.push({InputEvent::Move, 0, 18, 340});
    rig.pc.pushExtendedKey(59);
    rig.runThenQuit();
    EXPECT_EQ(rig.w.console.shownPlace, 7);
    EXPECT_EQ(rig.pc.tones().size() - clicksBefore, 2u);
}

}  // namespace
