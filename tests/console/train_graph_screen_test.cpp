// The live train graph on F8: drawn over the diagram while the railway runs on, and gone again
// at any key or click, leaving the diagram exactly as it would be without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/console/console_rig.h"
#include "tests/support/railway_data.h"
#include "tests/support/graph_fixture.h"
#include "timetable/train_graph.h"

namespace {

namespace fs = std::filesystem;
using namespace graphfix;

std::vector<uint8_t> pixelsOf(const Graphics& g) { return {g.pixels(), g.pixels() + Graphics::width * Graphics::height}; }

// Whether a pixel within one of (x, y) has the colour: the line's pixels are rounded.
bool colourNear(const Graphics& g, double x, double y, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (g.getPixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy) == colour) return true;
    return false;
}

// The drawing of the paths: on the fixture railway at 06:00, a train that arrived five minutes
// late, one on time and one still to come are where the shared geometry puts them, in the
// colours of their lateness and of the plan.
TEST(TrainGraphScreen, DrawsEachPathInItsColourWhereTheGeometryPutsIt) {
    ConsoleRig rig("graph-paths");
    World& w = rig.w;
    auto tables = layout();
    for (int k = 1; k <= lineSectionCount; ++k) w.layout.lineSections[k].length = tables->lineSections[k].length;
    w.tt.fileRecords = {record("8102", {{LH, noTimeMark, hm(5, 40)}, {NJ, hm(5, 50), noTimeMark}}),
                        record("8101", {{NJ, noTimeMark, hm(5, 30)}, {LH, hm(5, 38), noTimeMark}}),
                        record("8104", {{ZH, noTimeMark, hm(6, 10)}, {NJ, hm(6, 20), noTimeMark}})};
    w.tt.fileRead = true;
    for (const PathEvent& e : {event('O', at(5, 30, 20), NJ, "8101"), event('P', at(5, 38, 10), LH, "8101"),
                               event('O', at(5, 40, 20), LH, "8102"), event('P', at(5, 55), NJ, "8102")})
        w.traffic.graphEvents.record(e);
    w.console.simTime = at(6, 0);

    Graphics g;
    drawTrainGraph(w, g);
    const GraphGeometry geo(graphLines(w.layout), trainGraphFrame(w.console.simTime));
    auto along = [&](SimTime t1, int s1, SimTime t2, int s2, double share, int colour) {
        const double x1 = geo.x(t1), y1 = geo.stationY(MainBand, s1), x2 = geo.x(t2), y2 = geo.stationY(MainBand, s2);
        return colourNear(g, x1 + (x2 - x1) * share, y1 + (y2 - y1) * share, colour);
    };
    EXPECT_TRUE(along(at(5, 40, 20), LH, at(5, 55), NJ, 0.75, LightRed));
    EXPECT_TRUE(along(at(5, 40, 20), LH, at(5, 55), NJ, 0.0, LightRed));
    EXPECT_TRUE(along(at(5, 30, 20), NJ, at(5, 38, 10), LH, 0.75, LightGreen));
    EXPECT_TRUE(along(at(6, 10), ZH, at(6, 20), NJ, 0.75, DarkGray));
    // 8102 stands at NJ since it came, late still, up to now.
    EXPECT_TRUE(along(at(5, 55), NJ, at(6, 0), NJ, 0.5, LightRed));
}

// A click ends the graph and nothing else: on the KONIEC button it does not end the program.
TEST(TrainGraphScreen, AClickReturnsAndActsOnNothing) {
    ConsoleRig rig("graph-click");
    std::vector<bool> shown;
    rig.onPass = [&] { shown.push_back(rig.w.graphScreen.shown); };
    rig.pc.pushExtendedKey(66);
    rig.pc.pushWait(30);
    rig.pc.pushClick(600, 470);
    rig.pc.pushWait(30);
    rig.runThenQuit();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find(shown.begin(), shown.end(), true), shown.end());
    EXPECT_FALSE(shown.back());
    // Only the Alt+X at the end quit.
    const PassRecord* quit = rig.firstPass([](const PassRecord& p) { return p.console.quitRequested; });
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit, &rig.passes.back());
}

// --- on the railway itself ---

// A run of the program from 05:00 on 10.06.2001, headless, with the automatic dispatcher at
// speed 9 when `automatic`.
class RailwayRun {
public:
    RailwayRun(const std::string& name, bool automatic)
        : pc(freshTestDir(name), {2001, 6, 10}, int64_t(8) * 3600 * 1000), w(pc) {
        withRailwayData(pc.files().workDir());
        options.haveDate = true;
        options.day = 10;
        options.month = 6;
        options.year = 2001;
        options.hour = 5;
        options.autoDispatch = automatic;
        if (automatic)
            for (int i = 0; i < 4; ++i) pc.pushKey('+');
    }
    void until(SimTime t) { pushUntil(pc, w, t); }
    void call(std::function<void()> f) { pushCall(pc, std::move(f)); }
    int run() {
        pc.pushExtendedKey(45);
        try {
            return runProgram(w, options);
        } catch (const ProgramExit& e) {
            return e.code;
        }
    }

    HeadlessPlatform pc;
    World w;
    StartOptions options;
};

// The diagram just before F8 and just after the key that ends the graph: the same pixels.
TEST(TrainGraphScreen, LeavesTheDiagramAsItWas) {
    RailwayRun r("graph-back", false);
    std::vector<uint8_t> before, during, after, diagramDuring;
    r.until(at(5, 1));
    // Right after a new second: the clock readout stays as it is for the passes that follow.
    pushWaitUntil(r.pc, [&r] { return r.w.console.simTime % 10 == 1; });
    r.call([&] { before = pixelsOf(r.pc.shownPage()); });
    r.pc.pushExtendedKey(66);
    r.call([&] {
        during = pixelsOf(r.pc.shownPage());
        diagramDuring = pixelsOf(r.pc.gfx());
    });
    r.pc.pushKey(27);
    r.call([&] { after = pixelsOf(r.pc.shownPage()); });
    ASSERT_EQ(r.run(), 0);
    ASSERT_FALSE(before.empty());
    EXPECT_NE(during, before);         // the graph was on the screen
    EXPECT_EQ(diagramDuring, before);  // the diagram underneath untouched
    EXPECT_EQ(after, before);
}

// With the railway running: the graph keeps up while it is shown, and the diagram it gives
// back at the end is the one a run without F8 shows at that moment.
TEST(TrainGraphScreen, TheRailwayRunsOnUnderneath) {
    RailwayRun withGraph("graph-live", true), without("graph-none", true);
    std::vector<uint8_t> graphEarly, graphLate, a, b;
    withGraph.until(at(6, 0));
    withGraph.pc.pushExtendedKey(66);
    withGraph.call([&] { graphEarly = pixelsOf(withGraph.pc.shownPage()); });
    withGraph.until(at(6, 20));
    withGraph.call([&] { graphLate = pixelsOf(withGraph.pc.shownPage()); });
    withGraph.pc.pushKey(27);
    withGraph.call([&] { a = pixelsOf(withGraph.pc.shownPage()); });

    without.until(at(6, 0));
    without.pc.pushKey('x');  // ignored: a key in the same pass as F8
    without.until(at(6, 20));
    without.pc.pushKey('x');
    without.call([&] { b = pixelsOf(without.pc.shownPage()); });

    ASSERT_EQ(withGraph.run(), 0);
    ASSERT_EQ(without.run(), 0);
    EXPECT_NE(graphEarly, graphLate);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace
