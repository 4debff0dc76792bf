// The automatic dispatcher works a miniature railway by clicks alone.
#include <gtest/gtest.h>

#include <functional>

#include "tests/traffic/traffic_fixture.h"

namespace {

using mini::route;

TEST(AutoDispatcher, SendsATrainOutAndBringsItInByClicks) {
    MiniRailway r("auto", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    r.writeRoutes(MiniRailway::routes());
    w.autoDispatch.enabled = true;

    w.console.simTime = at(5, 0);
    r.stand("8101", at(5, 10));
    while (w.console.simTime < at(5, 20)) {
        ++w.console.simTime;
        scanTrackSections(w);
        scanLineSections(w);
        departureCheck(w);
        autoDispatch(w);
    }
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 'O');
    EXPECT_LT(events[0].time, at(5, 11));  // the exit route was set before the train was due
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].station, 2);
    EXPECT_EQ(r.njTrack().trainNumber, "8101");
    EXPECT_EQ(w.ilk.clickCount, 0);  // no half-made selection is left behind
}

// A standing train gets its exit route from two minutes before its departure on, not sooner.
TEST(AutoDispatcher, SetsAnExitRouteFromTwoMinutesBeforeTheDeparture) {
    const struct {
        DepartureStage stage;
        SignalState exitSignal;
    } cases[] = {
        {DepartureStage::Waiting, SignalState::Stop},
        {DepartureStage::WithinFiveMinutes, SignalState::Stop},
        {DepartureStage::WithinTwoMinutes, SignalState::Proceed},
        {DepartureStage::Ready, SignalState::Proceed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.stage)));
        MiniRailway r("auto-stage", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
        World& w = r.w();
        r.writeRoutes(MiniRailway::routes());
        w.autoDispatch.enabled = true;
        w.console.simTime = at(5, 9);
        r.stand("8101", at(5, 10), c.stage);
        autoDispatch(w);
        EXPECT_EQ(w.layout.signals[1].state, c.exitSignal);
    }
}

// A train approaching NJ gets its entry route whichever line section of the table holds it:
// the miniature's second line section stays, or moves to a middle or to the last entry.
TEST(AutoDispatcher, BringsInATrainFromAnyLineSection) {
    for (const int k : {2, 13, simulatedLineSections}) {
        SCOPED_TRACE(k);
        MiniRailway r("auto-section", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
        World& w = r.w();
        r.writeRoutes(MiniRailway::routes());
        if (k != 2) {
            r.ls(k) = r.ls(2);
            r.ls(2) = LineSection{};
            r.ls(1).nextP = uint8_t(k);
            w.layout.signals[findSignal(w.layout, 202)].section = uint8_t(k);
        }
        r.ls(k).state = LineSectionState::Occupied;
        r.ls(k).trainNumber = "8101";
        w.ilk.lineDirections[lineOfSection(k)] = LineDirection::P;
        w.autoDispatch.enabled = true;
        w.console.simTime = at(5, 12);
        autoDispatch(w);
        EXPECT_EQ(w.layout.signals[findSignal(w.layout, 202)].state, SignalState::Proceed);
    }
}

TEST(AutoDispatcher, LeavesAPersonsPendingSelectionAlone) {
    MiniRailway r("auto-person", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    r.writeRoutes({route(1, 104, {2}, 201)});
    w.autoDispatch.enabled = true;
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10), DepartureStage::WithinTwoMinutes);
    w.ilk.clickCount = 1;  // a person has clicked a start signal
    w.ilk.selectedStart = 5;
    autoDispatch(w);
    EXPECT_EQ(w.layout.signals[1].state, SignalState::Stop);
    EXPECT_EQ(w.ilk.selectedStart, 5);
}

}  // namespace

namespace {

TEST(AutoDispatcher, NeverClicksARouteRecordThatReachesBeyondTheLayout) {
    MiniRailway r("auto-damaged", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    Bytes ztb;
    encodeRoute(route(1, 104, {200}, 201), ztb);  // a path section the layout does not have
    encodeRoute(route(201, 101, {2}, 1), ztb);
    encodeRoute(route(202, 108, {3, 4}, 4), ztb);
    w.files().writeAll("KVA.ZTB", ztb);
    // The reader refuses a file with such a record; the dispatcher keeps off it even so.
    for (std::size_t at = 0; at < ztb.size(); at += routeRecordSize) w.ilk.routeTable.push_back(decodeRoute(&ztb[at]));
    w.ilk.routeTableRead = true;
    w.autoDispatch.enabled = true;
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10), DepartureStage::WithinTwoMinutes);
    autoDispatch(w);
    EXPECT_EQ(w.layout.signals[1].state, SignalState::Stop);
    EXPECT_EQ(w.ilk.clickCount, 0);
}

}  // namespace

namespace {

// The main loop's timed steps and the dispatcher, one tenth at a time.
void runWithDispatcher(World& w, SimTime until, const std::function<void()>& each = {}) {
    while (w.console.simTime < until) {
        ++w.console.simTime;
        scanTrackSections(w);
        scanLineSections(w);
        departureCheck(w);
        serveDepotPrompt(w, 0, false, 0, 0);
        autoDispatch(w);
        if (each) each();
    }
}

// A track section of 30 pixels on the row below the miniature.
void addTrack(MiniRailway& r, int section, int length, int x1) { r.layTrack(section, x1, x1 + 30, 120, length); }

// NJ's track 1 leads on over line 2 (one section) to ZH's track 1.
void addLineToZh(MiniRailway& r, Bytes& ztb) {
    addTrack(r, 5, 40, 260);   // NJ exit piece towards ZH
    addTrack(r, 6, 100, 330);  // ZH track 1
    LineSection& s = r.layLine(3, 1500, 290, 320, 120);
    s.nextP = 204;
    s.nextL = 203;
    r.placeSignal(204, 'P', 3, 325, 120);
    r.placeStationTrack(6, 114, 0, 0, 3, 'D', "1");
    encodeRoute(route(5, 110, {5}, 203), ztb);
    encodeRoute(route(203, 108, {4}, 4), ztb);  // NJ's entry from line 2: where line 2 starts
    encodeRoute(route(204, 114, {6}, 6), ztb);
}

// 8101 comes from LH while 8201 still stands on NJ's only track and leaves from there
// towards ZH. The dispatcher sends 8101 as soon as NJ will have room for it by the time it
// reaches the entry signal, and not before.
TEST(AutoDispatcher, SendsATrainWhenTheNextStationWillHaveATrackByItsArrival) {
    struct Case {
        const char* name;
        int nextDeparture;  // 8201's minute at NJ
        bool zhTaken;       // a set that never leaves stands on ZH's track
        SimTime leavesAfter, leavesBefore;  // 8101's departure from LH
    };
    const Case cases[] = {
        // 8201 leaves NJ at 05:12, before 8101 (05:10) can reach NJ: 8101 leaves on time.
        {"on-time", 312, false, at(5, 10), at(5, 10, 30)},
        // 8201 leaves at 05:20: 8101 is sent so that its entry route is due as NJ comes free.
        {"held", 320, false, at(5, 18), at(5, 19)},
        // 8201 has nowhere to go, so NJ will not come free: 8101 stays.
        {"no-room", 312, true, idleTime, idleTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniRailway r(std::string("auto-ahead-") + c.name,
                      {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""},
                       {"8201", 'P', 2, 3, 50, 40, {2, 3}, {1500, c.nextDeparture + 8}, {c.nextDeparture, 1500}, ""},
                       {"8301", 'P', 3, 2, 50, 40, {3, 2}, {1500, 700}, {600, 1500}, ""}});
        World& w = r.w();
        Bytes ztb;
        encodeRoute(route(1, 104, {2}, 201), ztb);
        encodeRoute(route(201, 101, {2}, 1), ztb);
        encodeRoute(route(202, 108, {3, 4}, 4), ztb);
        addLineToZh(r, ztb);
        w.files().writeAll("KVA.ZTB", ztb);
        w.autoDispatch.enabled = true;
        w.console.simTime = at(5, 0);
        r.stand("8101", at(5, 10));
        StationTrack& nj = r.njTrack();
        r.ts(4).state = TrackSectionState::Occupied;
        nj.trainNumber = "8201";
        nj.departureTime = at(c.nextDeparture / 60, c.nextDeparture % 60);
        nj.departureState = DepartureStage::Waiting;
        if (c.zhTaken) {
            r.ts(6).state = TrackSectionState::Occupied;
            w.layout.stationTracks[4].trainNumber = "8301";
            w.layout.stationTracks[4].departureState = DepartureStage::Waiting;
        }

        runWithDispatcher(w, at(5, 30));
        SimTime left = idleTime, arrived = idleTime;
        for (const RecordedEvent& e : r.protocol()) {
            if (e.train != "8101") continue;
            if (e.kind == 'O') left = e.time;
            if (e.kind == 'P') arrived = e.time;
        }
        if (c.leavesAfter == idleTime) {
            EXPECT_EQ(left, idleTime);
            EXPECT_EQ(w.layout.signals[1].state, SignalState::Stop);
            continue;
        }
        EXPECT_GT(left, c.leavesAfter);
        EXPECT_LT(left, c.leavesBefore);
        EXPECT_EQ(nj.trainNumber, "8101");
        // Its entry route was set within seconds of when it was due: exit piece, two line
        // sections and the entry switch.
        EXPECT_LT(arrived - left, 58 + 2 * 1080 + 58 + 100);
    }
}

// NJ gets a second track. The first track's entry route cannot be set (its overlap is
// occupied), or looks settable to the dispatcher but the interlocking refuses it; either way
// the train is taken in on the second track instead of waiting at the signal.
TEST(AutoDispatcher, TakesTheNextTrackWhenAnEntryRouteCannotBeSet) {
    for (const bool refusedByInterlocking : {false, true}) {
        SCOPED_TRACE(refusedByInterlocking ? "refused" : "blocked");
        MiniRailway r(refusedByInterlocking ? "auto-refused" : "auto-blocked",
                      {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
        World& w = r.w();
        addTrack(r, 7, 100, 210);  // NJ track 2
        addTrack(r, 8, 40, 270);   // beyond NJ track 1: the first route's overlap
        StationTrack& two = r.placeStationTrack(7, 109, 0, 0, 2, 'D', "2");
        r.ts(8).state = TrackSectionState::Occupied;
        Bytes ztb;
        encodeRoute(route(1, 104, {2}, 201), ztb);
        encodeRoute(route(201, 101, {2}, 1), ztb);
        RouteDefinition first = route(202, 108, {3, 4}, 4);
        first.checkSections[0] = 8;
        encodeRoute(first, ztb);
        encodeRoute(route(202, 109, {3, 7}, 7), ztb);
        w.files().writeAll("KVA.ZTB", ztb);
        if (refusedByInterlocking) {
            // The dispatcher's picture of the first route misses the check the interlocking makes.
            routeAtlas(w);
            for (RouteGeography& g : w.atlas.routes)
                if (g.def.startId == 202 && g.def.endId == 108) g.def.checkSections[0] = 0;
        }
        w.autoDispatch.enabled = true;
        w.console.simTime = at(5, 0);
        r.stand("8101", at(5, 10));
        runWithDispatcher(w, at(5, 20));
        EXPECT_EQ(two.trainNumber.str(), "8101");
        EXPECT_TRUE(r.njTrack().trainNumber.empty());
        EXPECT_EQ(w.ilk.clickCount, 0);
    }
}

// LH's depot line: a service train out of dLH comes in on LH track 1 by signal 217.
void addDepotLine(MiniRailway& r, Bytes& ztb) {
    addTrack(r, 9, 40, 150);  // LH's throat from the depot line
    LineSection& outer = r.layLine(21, 300, 160, 195, 90);
    outer.nextL = 217;
    outer.nextP = 22;
    r.layLine(22, 300, 200, 230, 90).nextL = 21;
    r.placeSignal(217, 'P', 21, 155, 90);
    encodeRoute(route(217, 101, {9, 1}, 1), ztb);
}

// 1006 is due out of dLH at 07:16 and due in at LH at 07:26. The dispatcher answers the prompt
// when "ANO" brings it in about on time, not at once; and while LH's only track is kept for a
// train on its way there, the prompt waits.
TEST(AutoDispatcher, LetsAServiceTrainOutToArriveOnTimeWithoutTakingAKeptTrack) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "free");
        MiniRailway r(kept ? "auto-depot-kept" : "auto-depot",
                      {{"1006", 'P', 10, 1, 50, 40, {10, 1}, {1500, 446}, {436, 1500}, ""}});
        World& w = r.w();
        Bytes ztb;
        encodeRoute(route(1, 104, {2}, 201), ztb);
        encodeRoute(route(201, 101, {2}, 1), ztb);
        addDepotLine(r, ztb);
        w.files().writeAll("KVA.ZTB", ztb);
        w.autoDispatch.enabled = true;
        w.console.simTime = at(7, 0);
        initDepotRuns(w);
        if (kept) {
            // 8105 runs on line 1 towards LH, and LH track 1 is kept for it until 07:30.
            r.ls(1).state = LineSectionState::Occupied;
            r.ls(1).trainNumber = "8105";
            w.ilk.lineDirections[1] = LineDirection::L;
            w.autoDispatch.reservations.push_back({1, TrainNumber("8105"), w.console.simTime, 0});
        }
        SimTime opened = idleTime, answered = idleTime;
        runWithDispatcher(w, at(7, 45), [&] {
            const DepotState& d = w.traffic.depots[0];
            if (d.depotPromptOpen && opened == idleTime) opened = w.console.simTime;
            if (!d.depotPromptOpen && opened != idleTime && answered == idleTime) answered = w.console.simTime;
            if (kept && w.console.simTime == at(7, 30)) {
                r.ls(1).state = LineSectionState::Free;
                r.ls(1).trainNumber.clear();
            }
        });
        EXPECT_EQ(opened / 10, at(7, 16) / 10);
        SimTime arrived = idleTime;
        for (const RecordedEvent& e : r.protocol())
            if (e.train == "1006" && e.kind == 'P') arrived = e.time;
        EXPECT_EQ(r.lhTrack().trainNumber, "1006");
        if (!kept) {
            EXPECT_GT(answered, at(7, 19));
            EXPECT_GT(arrived, at(7, 25));
            EXPECT_LE(arrived, at(7, 26));
        } else {
            EXPECT_GE(answered, at(7, 30));
            EXPECT_LT(answered, at(7, 30, 10));
        }
    }
}

}  // namespace
