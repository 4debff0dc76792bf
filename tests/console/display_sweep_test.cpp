// A day of the automatic dispatcher with a dispatcher's clicks over it (routes set, routes
// cancelled, tracks closed, at random but the same every time), looked at every few hundred
// passes: the screen drawn afresh from the run's tables, as a resumed session draws it, is the
// screen the run shows, but for the pixels where two elements meet. A difference elsewhere is
// a picture that is not the railway's state (or a redraw that is not). It takes half a minute,
// so it runs with the whole-day tests (label "day").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "console/session_save.h"
#include "messages/message_bar.h"
#include "platform/keys.h"
#include "tests/support/run_tables.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

struct Sweep {
    explicit Sweep(const std::string& name)
        : run(name, CalendarDate{2001, 6, 11}, 5), scratchPc(run.workDir(), CalendarDate{2001, 6, 11}, 0), scratch(scratchPc) {}
    RailwayRun run;
    HeadlessPlatform scratchPc;
    World scratch;
    // How many track sections, line sections and signals can paint each pixel.
    std::vector<uint8_t> painters;
    std::map<std::string, SimTime> differences;  // where, and the first moment seen

    void copyTables() { copyRunTables(run.w, scratch); }

    void countPainters() {
        painters.assign(640 * 480, 0);
        copyTables();
        Graphics& g = scratch.gfx();
        const auto paint = [&](auto draw) {
            g.clear();
            draw();
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) painters[std::size_t(y * 640 + x)] += g.getPixel(x, y) != Black;
        };
        LayoutTables& L = scratch.layout;
        for (int i = 1; i <= trackSectionCount; ++i)
            paint([&] { L.trackSections[i].state = TrackSectionState::Occupied, drawTrackSection(scratch, i); });
        for (int i = 1; i <= lineSectionCount; ++i)
            paint([&] { L.lineSections[i].state = LineSectionState::Occupied, drawLineSection(scratch, i); });
        for (int i = 1; i <= signalCount; ++i)
            paint([&] { L.signals[i].state = SignalState::Proceed, drawSignal(scratch, i); });
    }

    // The message bar, the clock's readouts and the information box are left out: they show
    // what was asked or said at a moment, which no table holds.
    static bool outside(int x, int y) {
        return (x >= 240 && y >= 78 && y <= 100) || (x <= 72 && y <= 67) ||
               (x >= infoBoxX1 && x <= infoBoxX2 && y >= infoBoxY1 && y <= infoBoxY2);
    }

    void look() {
        if (run.w.graphScreen.shown) return;
        if (painters.empty()) countPainters();
        copyTables();
        redrawFromState(scratch);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (outside(x, y) || painters[std::size_t(y * 640 + x)] >= 2) continue;
                if (run.w.gfx().getPixel(x, y) == scratch.gfx().getPixel(x, y)) continue;
                char where[32];
                std::snprintf(where, sizeof where, "(%d, %d)", x / 20 * 20, y / 20 * 20);
                differences.emplace(where, run.w.console.simTime);
            }
    }
};

TEST(DisplaySweep, TheScreenShowsTheTablesAllDayUnderAutomaticAndClickedWork) {
    if (!std::getenv("STAVADLO_DISPLAY_SWEEP")) GTEST_SKIP() << "a whole day: run with the day tests";
    Sweep s("display-sweep");
    World& w = s.run.w;
    int pass = 0;
    s.run.onPass = [&] {
        if (++pass % 400 == 0 && w.console.simTime > at(5, 0, 2)) s.look();
    };
    s.run.until(at(5, 0, 1));
    s.run.call([&] { w.autoDispatch.enabled = true; });
    Files files(s.run.workDir());
    const std::vector<RouteDefinition> routes = readRouteTable(files, nullptr);
    std::mt19937 random(4);
    for (SimTime t = at(5, 2); t < at(23, 40); t += SimTime(300 + random() % 1200)) {
        s.run.until(t);
        const int kind = int(random() % 10);
        const RouteDefinition& d = routes[random() % routes.size()];
        // Elements whose middle another element takes are left out.
        try {
            const auto [x, y] = RailwayRun::centreOf(kind < 9 ? d.startId : d.endId);
            if (kind < 5) {
                const auto [ex, ey] = RailwayRun::centreOf(d.endId);
                s.run.click(x, y);
                s.run.click(ex, ey);
            } else if (kind < 9) {
                s.run.click(x, y, 2);
            } else {
                s.run.moveTo(x, y);
                s.run.pc.pushExtendedKey(pcKeys::f7);
            }
        } catch (const std::logic_error&) {
        }
    }
    s.run.until(at(23, 50));
    ASSERT_EQ(s.run.run(), 0);
    for (const auto& [where, when] : s.differences)
        ADD_FAILURE() << "the screen is not what the tables give at " << where << ", first at " << when;
}

}  // namespace
