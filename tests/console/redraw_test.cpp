// The screen drawn afresh from the run's tables (as a resumed session draws it) shows what the
// uninterrupted run shows: here the number of a train on its entry route.
#include <gtest/gtest.h>

#include "console/session_save.h"
#include "tests/support/run_tables.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

// The run's tables in a world of its own, so that drawing them leaves the run's screen alone.
struct Copy {
    explicit Copy(World& w) : pc(w.files().workDir(), CalendarDate{2001, 6, 11}, 0), c(pc) { copyRunTables(w, c); }
    HeadlessPlatform pc;
    World c;
};

// The entry route from NJ onto LH track 2 (section 2), its path locked; `train` says how far its
// train has come.
enum class Train { NotYetAtTheSignal, HandedOnTheLastLineSection, OnTheRoute, PastTheFirstSection };

std::vector<uint8_t> numberBoxAfterRedraw(World& w, Train train, const std::string& number) {
    Copy k(w);
    LayoutTables& L = k.c.layout;
    SetRoute& r = k.c.ilk.setRoutes[1];
    r = SetRoute{};
    r.startId = 201;
    r.endId = 102;
    const uint8_t path[] = {4, 6, 8, 2};
    for (int i = 0; i < 4; ++i) {
        r.pathSections[i] = path[i];
        L.trackSections[path[i]].state = TrackSectionState::Locked;
        L.trackSections[path[i]].occupyTime = idleTime;
    }
    r.routeTarget = 2;
    r.trainNumber = number;
    if (train == Train::HandedOnTheLastLineSection) L.trackSections[4].occupyTime = k.c.console.simTime + 100;
    if (train == Train::OnTheRoute) L.trackSections[4].state = TrackSectionState::Occupied;
    if (train == Train::PastTheFirstSection) {
        L.trackSections[4].state = TrackSectionState::Free;
        for (int i = 0; i < 6; ++i) r.pathSections[i] = r.pathSections[i + 1];
        r.pathSections[6] = 0;
        L.trackSections[6].state = TrackSectionState::Occupied;
    }
    redrawFromState(k.c);
    const TrackSection& s = L.trackSections[2];
    return screenArea(k.c.gfx(), s.x1 + 2, s.y1 - 4, s.x1 + 40, s.y1 + 4);
}

TEST(Redraw, AnEntryRouteShowsItsTrainsNumberOnceTheTrainIsHandedToIt) {
    const struct {
        Train train;
        bool shown;
        const char* what;
    } cases[] = {
        {Train::NotYetAtTheSignal, false, "route set before its train came up to the signal"},
        {Train::HandedOnTheLastLineSection, true, "train on the last line section, handed to the route"},
        {Train::OnTheRoute, true, "train's head on the route's first section"},
        {Train::PastTheFirstSection, true, "train past the route's first section"},
    };
    // 03:00: nothing stands at LH or runs near it.
    RailwayRun r("redraw-entry-number", CalendarDate{2001, 6, 11}, 3);
    r.until(at(3, 0, 5));
    std::vector<std::pair<bool, bool>> seen;
    r.call([&] {
        for (const auto& c : cases) {
            // The number shows where the box differs from the same route without a number.
            const bool shown = numberBoxAfterRedraw(r.w, c.train, "8105") != numberBoxAfterRedraw(r.w, c.train, "");
            seen.push_back({c.shown, shown});
        }
    });
    ASSERT_EQ(r.run(), 0);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].second, seen[i].first) << cases[i].what;
}

}  // namespace
