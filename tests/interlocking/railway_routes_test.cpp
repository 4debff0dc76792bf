// The railway's own layout and route table, worked route by route: routes over the crossing
// diagonals of BJ's scissors crossover exclude each other, an entry route is set whether or not
// the exit onward from its track was set first, and OJ's entries look beyond the dotted links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class Railway {
public:
    explicit Railway(const std::string& name) : dir_(freshDir(name)), pc_(dir_, CalendarDate{2001, 6, 10}, 0), w_(pc_) {
        loadLayout(*w_.pc, w_.layout);
        for (int i = 1; i <= lineCount; ++i) w_.ilk.lineDirections[i] = LineDirection::Unclaimed;
        w_.console.simTime = 10 * 36000;
    }

    World& w() { return w_; }
    SignalState signalState(int id) { return w_.layout.signals[findSignal(w_.layout, id)].state; }
    TrackSection& ts(int i) { return w_.layout.trackSections[i]; }

    // The dispatcher's two clicks; true when the route was set.
    bool set(int start, int end) {
        for (int id : {start, end}) {
            ++w_.ilk.clickCount;
            handleRouteClick(w_, id);
        }
        return signalState(start) == SignalState::Proceed;
    }

    // A train standing on the station track with that element id.
    void stand(int trackId, const std::string& number) {
        StationTrack& t = w_.layout.stationTracks[findStationTrack(w_.layout, trackId)];
        ts(t.section).state = TrackSectionState::Occupied;
        t.trainNumber = number;
    }

private:
    static std::string freshDir(const std::string& name) {
        return withRailwayData(scratchDir("railway-routes-" + name)).string();
    }

    std::string dir_;
    HeadlessPlatform pc_;
    World w_;
};

struct Route {
    int start, end;
};

std::string nameOf(Route r) { return std::to_string(r.start) + " -> " + std::to_string(r.end); }

// Diagonal 52 runs from track 2's row down to the exit to ZH, diagonal 53 from track 1's row up
// to the exit to HK; they cross at (159,337).
const Route over52[] = {{13, 119}, {14, 119}, {208, 126}, {208, 125}};
const Route over53[] = {{15, 120}, {16, 120}, {207, 124}, {207, 123}};

TEST(RailwayRoutes, RoutesOverTheCrossingDiagonalsAtBjCannotBeSetTogether) {
    for (Route a : over52)
        for (Route b : over53)
            for (bool aFirst : {true, false}) {
                const Route first = aFirst ? a : b, second = aFirst ? b : a;
                SCOPED_TRACE(nameOf(first) + " then " + nameOf(second));
                Railway alone("crossing-alone");
                EXPECT_TRUE(alone.set(second.start, second.end)) << "the second route alone is set";
                Railway r("crossing");
                ASSERT_TRUE(r.set(first.start, first.end));
                EXPECT_FALSE(r.set(second.start, second.end));
                EXPECT_EQ(r.signalState(second.start), SignalState::Stop);
                EXPECT_EQ(r.signalState(first.start), SignalState::Proceed);
            }
}

// At every passing loop an entry route's overlap beyond its track lies inside the exit route
// onward from that track in the same direction.
const struct {
    const char* station;
    Route exit, entry;
    int overlap;
} onward[] = {
    {"NJ", {5, 110}, {202, 108}, 18},  {"NJ", {4, 106}, {203, 109}, 15},  {"ZH", {9, 115}, {204, 114}, 33},
    {"ZH", {7, 111}, {205, 113}, 30},  {"BJ", {18, 127}, {208, 124}, 63}, {"BJ", {15, 119}, {209, 124}, 50},
    {"HR", {23, 132}, {210, 129}, 80}, {"HR", {21, 128}, {211, 130}, 75}, {"KL", {27, 137}, {212, 135}, 96},
    {"KL", {26, 134}, {213, 136}, 93},
};

TEST(RailwayRoutes, AnEntryIsSetWhetherOrNotTheExitOnwardWasSetFirst) {
    for (const auto& c : onward) {
        SCOPED_TRACE(std::string(c.station) + ": " + nameOf(c.exit) + " and " + nameOf(c.entry));
        Railway exitFirst("onward-exit-first");
        EXPECT_TRUE(exitFirst.set(c.exit.start, c.exit.end));
        EXPECT_TRUE(exitFirst.set(c.entry.start, c.entry.end));
        Railway entryFirst("onward-entry-first");
        EXPECT_TRUE(entryFirst.set(c.entry.start, c.entry.end));
        EXPECT_TRUE(entryFirst.set(c.exit.start, c.exit.end));
    }
}

// Every route of the railway's table, asked of the interlocking before its clicks: the answer
// is what the clicks then do, on the empty railway and with the exits onward from the passing
// loops set as far as they go together, where the entries' overlaps lie in a route set the
// same way.
TEST(RailwayRoutes, TheAnswerBeforehandIsWhatTheClicksDo) {
    for (bool exitsSet : {false, true}) {
        Railway table("settable-table");
        for (const RouteDefinition& r : routeTable(table.w())) {
            SCOPED_TRACE(nameOf({r.startId, r.endId}) + (exitsSet ? " with the exits onward set" : ""));
            Railway m("settable");
            if (exitsSet)
                for (const auto& c : onward) m.set(c.exit.start, c.exit.end);
            const RouteRefusal told = routeSettable(m.w(), r);
            const SignalState before = m.signalState(r.startId);
            World& w = m.w();
            ++w.ilk.clickCount;
            RouteRefusal clicked = handleRouteClick(w, r.startId).refusal;
            if (clicked == RouteRefusal::None) {
                ++w.ilk.clickCount;
                clicked = handleRouteClick(w, r.endId).refusal;
            }
            EXPECT_EQ(told, clicked);
            EXPECT_EQ(m.signalState(r.startId), told == RouteRefusal::None ? SignalState::Proceed : before);
        }
    }
}

// The route onward holds the overlap only while no train is on it: the tail of a train that has
// just left the track refuses the entry behind it, with its exit route still set or without.
TEST(RailwayRoutes, AnOccupiedOverlapRefusesTheEntry) {
    for (const auto& c : onward) {
        SCOPED_TRACE(std::string(c.station) + ": " + nameOf(c.entry) + " with section " + std::to_string(c.overlap) +
                     " occupied");
        Railway withExit("overlap-occupied-exit");
        ASSERT_TRUE(withExit.set(c.exit.start, c.exit.end));
        withExit.ts(c.overlap).state = TrackSectionState::Occupied;
        EXPECT_FALSE(withExit.set(c.entry.start, c.entry.end));
        Railway bare("overlap-occupied");
        bare.ts(c.overlap).state = TrackSectionState::Occupied;
        EXPECT_FALSE(bare.set(c.entry.start, c.entry.end));
    }
}

// Track 9a and cog track 9 (and 11a and cog track 11) meet across OJ's dotted links: a train
// standing beyond the link refuses an entry whose overlap runs into it.
TEST(RailwayRoutes, OjEntriesLookBeyondTheDottedLinks) {
    const struct {
        Route entry;
        int standingTrack;  // the track beyond the link
    } cases[] = {{{214, 145}, 148}, {{215, 148}, 145}};
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.entry) + " with a train on " + std::to_string(c.standingTrack));
        Railway empty("oj-link-empty");
        EXPECT_TRUE(empty.set(c.entry.start, c.entry.end));
        Railway r("oj-link");
        r.stand(c.standingTrack, "8301");
        EXPECT_FALSE(r.set(c.entry.start, c.entry.end));
        EXPECT_EQ(r.signalState(c.entry.start), SignalState::Stop);
    }
}

}  // namespace
