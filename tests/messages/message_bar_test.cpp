#include <gtest/gtest.h>

#include "tests/console/console_rig.h"
#include "tests/support/message_bar.h"

namespace {

struct BeepCase {
    int kind;
    int hz, ms;  // hz 0: no tone
};

class Beep : public testing::TestWithParam<BeepCase> {};

TEST_P(Beep, SoundsItsToneForItsWholeLength) {
    BeepCase k = GetParam();
    ConsoleRig rig("beep");
    int64_t before = rig.pc.virtualMs();
    rig.w.messageBar().beep(static_cast<BeepKind>(k.kind));
    if (k.hz == 0) {
        EXPECT_TRUE(rig.pc.tones().empty());
        return;
    }
    ASSERT_EQ(rig.pc.tones().size(), 1u);
    EXPECT_EQ(rig.pc.tones()[0].hz, k.hz);
    EXPECT_EQ(rig.pc.tones()[0].ms, k.ms);
    EXPECT_EQ(rig.pc.virtualMs() - before, k.ms);  // the program waits for it
}

INSTANTIATE_TEST_SUITE_P(Messages, Beep,
                         testing::Values(BeepCase{1, 50, 10}, BeepCase{2, 100, 100}, BeepCase{3, 500, 100},
                                         BeepCase{0, 0, 0}, BeepCase{4, 0, 0}),
                         [](const ::testing::TestParamInfo<BeepCase>& i) { return "kind" + std::to_string(i.param.kind); });

// The sound button silences warnings, not the click of a place description.
TEST(Messages, SoundOffSilencesWarningsButNotThePlaceClick) {
    ConsoleRig rig("soundoff");
    rig.w.messageBar().show("Vlak 8104 nema postaveny vchod");
    EXPECT_TRUE(rig.pc.tones().empty());
    describePlace(rig.w, 6);
    ASSERT_EQ(rig.pc.tones().size(), 1u);
    EXPECT_EQ(rig.pc.tones()[0].hz, 50);

    rig.w.console.messages.soundEnabled = true;
    rig.w.messageBar().show("Vlak 8104 nema postaveny vchod");
    ASSERT_EQ(rig.pc.tones().size(), 2u);
    EXPECT_EQ(rig.pc.tones()[1].hz, 500);
}

TEST(Messages, WarningIsWhiteTextOnRedInAGreyFrame) {
    ConsoleRig rig("warning");
    Graphics& g = rig.w.gfx();
    rig.w.messageBar().show("Pauza, stlac F10");
    EXPECT_EQ(countColour(g, 240, 78, 639, 78, LightGray), 400);
    EXPECT_EQ(countColour(g, 240, 100, 639, 100, LightGray), 400);
    int red = countColour(g, 242, 80, 637, 98, Red), white = countColour(g, 242, 80, 637, 98, White);
    EXPECT_GT(white, 0);
    EXPECT_EQ(red + white, 396 * 19);
    EXPECT_TRUE(rig.pc.pointerVisible());
}

// A new warning paints over the old one and starts its own minute.
TEST(Messages, SecondWarningStaysAFullMinuteFromItsArrival) {
    ConsoleRig rig("twowarnings");
    ConsoleState& c = rig.w.console;
    Graphics& g = rig.w.gfx();
    SimTime t0 = c.simTime;
    c.messages.messageBarClearTime = c.messages.infoBoxClearTime = idleTime;
    rig.w.messageBar().show("Vlak 8104 nema postaveny vchod");
    c.simTime = t0 + 300;
    rig.w.messageBar().show("Vlak 8106 nema postaveny vchod");
    EXPECT_EQ(c.messages.messageBarClearTime, t0 + 900);

    c.simTime = t0 + 600;  // the first warning's minute is over
    rig.w.messageBar().scanClearTimers();
    EXPECT_EQ(messageBarArea(g), messageBarShowing("Vlak 8106 nema postaveny vchod"));
    c.simTime = t0 + 899;
    rig.w.messageBar().scanClearTimers();
    EXPECT_EQ(messageBarArea(g), messageBarShowing("Vlak 8106 nema postaveny vchod"));
    c.simTime = t0 + 900;  // due in the very tenth it was armed for
    rig.w.messageBar().scanClearTimers();
    EXPECT_EQ(messageBarArea(g), blankMessageBar());
    EXPECT_EQ(c.messages.messageBarClearTime, idleTime);
    EXPECT_EQ(c.messages.infoBoxClearTime, idleTime);
}

TEST(Messages, InfoBoxTimerBlanksOnlyTheInfoBox) {
    ConsoleRig rig("infobox");
    ConsoleState& c = rig.w.console;
    Graphics& g = rig.w.gfx();
    c.messages.messageBarClearTime = idleTime;
    showKeyHelp(rig.w);
    rig.w.messageBar().show("Pauza, stlac F10");
    c.messages.messageBarClearTime = idleTime;  // as if the warning had no timer
    rig.w.messageBar().armClearTimer(MessageArea::InfoBox);
    EXPECT_EQ(c.messages.infoBoxClearTime, c.simTime + 600);
    c.simTime += 600;
    rig.w.messageBar().scanClearTimers();
    EXPECT_EQ(countColour(g, 180, 380, 500, 479, Black), 321 * 100);
    EXPECT_EQ(messageBarArea(g), messageBarShowing("Pauza, stlac F10"));
}

// Start-up leaves both clear times at 0, so the first pass wipes whatever the diagram drew
// into the two areas.
TEST(Messages, FirstPassBlanksBothAreas) {
    ConsoleRig rig("firstpass");
    Graphics& g = rig.w.gfx();
    g.setFillStyle(SolidFill, Green);
    g.bar(230, 70, 639, 110);
    g.bar(170, 370, 510, 479);
    rig.runThenQuit();
    EXPECT_EQ(countColour(g, 240, 78, 639, 100, Black), 400 * 23);
    EXPECT_EQ(countColour(g, 180, 380, 500, 479, Black), 321 * 100);
    EXPECT_EQ(g.getPixel(239, 90), Green);  // only the areas themselves
    EXPECT_EQ(g.getPixel(179, 400), Green);
    EXPECT_EQ(rig.passes[0].console.messages.messageBarClearTime, idleTime);
    EXPECT_EQ(rig.passes[0].console.messages.infoBoxClearTime, idleTime);
}

// A click blanks the area at once; its timer later blanks the blank strip again, unseen.
TEST(Messages, ClickBlanksTheMessageBarBeforeItsTimer) {
    ConsoleRig rig("barclick");
    Graphics& g = rig.w.gfx();
    rig.pc.pushWait(100);
    rig.pushCall([&] { rig.w.messageBar().show("Pauza, stlac F10"); });
    rig.pc.pushClick(400, 90);
    rig.pc.pushWait(100);
    rig.runThenQuit();
    EXPECT_EQ(countColour(g, 240, 78, 639, 100, Black), 400 * 23);
    EXPECT_NE(rig.w.console.messages.messageBarClearTime, idleTime);
}

}  // namespace
