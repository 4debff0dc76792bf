// A dispatcher at the console: clicks on the diagram go through the main loop to route
// setting and cancellation, and what the screen shows afterwards is checked pixel by pixel.
#include <gtest/gtest.h>

#include <limits>

#include "layout/diagram.h"
#include "tests/interlocking/ilk_fixture.h"
#include "tests/support/delay_box.h"

namespace {

using namespace ilk;

// Where the dispatcher points: the middle of each element's click rectangle.
constexpr int signal1X = 561, signal1Y = 262;
constexpr int exit104X = 506, exit104Y = 262;

class Console {
public:
    explicit Console(const std::string& name) : m(name) {
        World& w = m.w();
        for (DepotState& d : w.traffic.depots) d.depotRunDue = std::numeric_limits<int32_t>::max();
        w.console.startHour = 5;
        w.console.messages.soundEnabled = false;
        w.console.messages.messageBarClearTime = w.console.messages.infoBoxClearTime = idleTime;
        createProtocol(w);
        m.pc().setVerticalRange(80, 479);
        w.pc->showPointer();
        for (int i = 1; i <= trackSectionCount; ++i) drawTrackSection(w, i);
        for (int i = 1; i <= signalCount; ++i) drawSignal(w, i);
    }

    void leftClick(int x, int y) {
        m.pc().pushClick(x, y, 1);
        m.pc().pushWait(200);
    }
    void rightClick(int x, int y) {
        m.pc().pushClick(x, y, 2);
        m.pc().pushWait(200);
    }
    void wait(int64_t ms) { m.pc().pushWait(ms); }
    // Runs the main loop over what was pushed, then stops it with Alt+X.
    void run() {
        m.pc().pushExtendedKey(45);
        m.w().console.quitRequested = false;
        mainLoop(m.w());
    }

    int pixel(int x, int y) { return m.w().gfx().getPixel(x, y); }
    int count(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
        return n;
    }
    bool sectionShown(int section, int colour) {
        const TrackSection& s = m.ts(section);
        return pixel((s.x1 + s.x2) / 2, s.y1) == colour;
    }
    bool line1Arrow() { return count(528, 283, 538, 293, LightGreen) > 0; }
    bool delayBox(char kind) { return delayBoxShows(m.w().gfx(), kind); }
    bool delayBoxBlank(char kind) { return ::delayBoxBlank(m.w().gfx(), kind); }

    MiniInterlocking m;
};

TEST(Dispatcher, SetsARouteCancelsItAndSeesItReleased) {
    Console c("dispatcher-short");
    EXPECT_FALSE(c.line1Arrow());
    c.leftClick(signal1X, signal1Y);
    c.leftClick(exit104X, exit104Y);
    c.run();
    EXPECT_EQ(c.pixel(signal1X - 2, signal1Y), Green);  // the signal shows proceed
    EXPECT_TRUE(c.sectionShown(lhSwitch, Green));
    EXPECT_TRUE(c.sectionShown(lhExit, Green));
    EXPECT_TRUE(c.sectionShown(lhSiding, DarkGray));
    EXPECT_TRUE(c.line1Arrow());

    c.rightClick(signal1X, signal1Y);
    c.run();
    EXPECT_EQ(c.pixel(signal1X - 2, signal1Y), DarkGray);
    EXPECT_TRUE(c.delayBox('A'));
    EXPECT_TRUE(c.sectionShown(lhSwitch, Green));  // still locked during the delay

    c.wait(5200);
    c.run();
    EXPECT_TRUE(c.sectionShown(lhSwitch, DarkGray));
    EXPECT_TRUE(c.sectionShown(lhExit, DarkGray));
    EXPECT_FALSE(c.line1Arrow());
    EXPECT_TRUE(c.delayBoxBlank('A'));
}

TEST(Dispatcher, TrainAtTheSignalGetsTheLongDelayAndTheRouteCanBeTakenBack) {
    Console c("dispatcher-long");
    c.m.stand(101, "8102", DepartureStage::Waiting);
    c.leftClick(signal1X, signal1Y);
    c.leftClick(exit104X, exit104Y);
    c.rightClick(signal1X, signal1Y);
    c.wait(60000);
    c.run();
    EXPECT_TRUE(c.delayBox('C'));
    EXPECT_TRUE(c.delayBoxBlank('A'));
    EXPECT_TRUE(c.sectionShown(lhSwitch, Green));
    EXPECT_EQ(c.pixel(signal1X - 2, signal1Y), DarkGray);

    c.leftClick(signal1X, signal1Y);  // within the 1.5 minutes: the route comes back at once
    c.run();
    EXPECT_EQ(c.pixel(signal1X - 2, signal1Y), Green);
    EXPECT_TRUE(c.sectionShown(lhSwitch, Green));
    EXPECT_TRUE(c.line1Arrow());
    EXPECT_TRUE(c.delayBoxBlank('C'));
    EXPECT_NE(c.m.slotOf(1), 0);

    c.wait(60000);  // the delay that was taken back never releases the route
    c.run();
    EXPECT_TRUE(c.sectionShown(lhSwitch, Green));
}

}  // namespace
