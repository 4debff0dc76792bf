// Trains driven pass by pass over the miniature railway: departure, the open line, the entry
// signal, arrival, turnaround, and the dating of departures across midnight.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

// 8101 runs LH 05:10 -> NJ 05:15/05:17 -> ZH; 8104 ends at NJ and continues by the circulation
// lists (8107 on days it runs, otherwise 8157); 8157 leaves NJ at 05:30.
std::vector<MiniTrain> trains() {
    return {
        {"8101", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 315, 330}, {310, 317, 1500}, "8103"},
        {"8104", 'P', 1, 2, 50, 40, {1, 2}, {1500, 315}, {310, 1500}, "*"},
        {"8157", 'L', 2, 1, 50, 40, {2, 1}, {1500, 345}, {330, 1500}, "8160"},
        {"8105", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 315, 330}, {310, 2100, 1500}, "8107"},
        {"8111", 'P', 1, 3, 50, 40, {1, 3}, {1500, 330}, {313, 1500}, "8103"},
    };
}

TEST(Movement, TripFromDepartureToArrivalFollowsTheRunningTimes) {
    MiniRailway r("trip", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10));
    r.setExitRoute("8101");
    r.setEntryRoute();

    r.runUntil(at(5, 14, 30));
    // Ready one tenth after 05:10:00; the head reaches the exit piece 144 tenths later (100 m
    // at 25 km/h), runs 40 m of station and twice 1500 m of line at 50 km/h, then 40 m of switch.
    const SimTime start = at(5, 10) + 1;
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 'O');
    EXPECT_EQ(events[0].time, start + 144);
    EXPECT_EQ(events[0].station, 1);
    EXPECT_EQ(events[0].train, "8101");
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].time, start + 144 + 58 + 1080 + 1080 + 58);
    EXPECT_EQ(events[1].station, 2);
    EXPECT_EQ(events[1].track, 1);

    EXPECT_EQ(r.njTrack().trainNumber, "8101");
    EXPECT_EQ(r.njTrack().departureTime, at(5, 17));
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::WithinFiveMinutes);
    EXPECT_TRUE(r.lhTrack().trainNumber.empty());
    EXPECT_EQ(r.ts(1).state, TrackSectionState::Free);
    EXPECT_EQ(w.ilk.setRoutes[1].startId, 0);
    EXPECT_EQ(w.ilk.setRoutes[2].startId, 0);
    EXPECT_EQ(w.layout.signals[1].state, SignalState::Stop);
    EXPECT_EQ(w.layout.signals[2].state, SignalState::Stop);
    EXPECT_EQ(r.ls(1).state, LineSectionState::Free);
    EXPECT_EQ(r.ls(2).state, LineSectionState::Free);
    EXPECT_EQ(w.ilk.lineDirections[1], LineDirection::Unclaimed);  // the line is empty again
}

TEST(Movement, TrainWaitsAtEntrySignalWithOneMessageUntilTheRouteIsSet) {
    MiniRailway r("entry", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10));
    r.setExitRoute("8101");

    const SimTime reachesSignal = at(5, 10) + 1 + 144 + 58 + 1080;
    r.runUntil(reachesSignal - 1);
    const int tonesBefore = r.messageTones();
    // Less than the few minutes after which a standing train is named again.
    r.runUntil(reachesSignal + 1500);
    EXPECT_EQ(r.messageTones(), tonesBefore + 1);
    EXPECT_EQ(r.ls(2).state, LineSectionState::Occupied);
    EXPECT_EQ(r.ls(2).freeTime, idleTime);
    EXPECT_EQ(r.ls(2).trainNumber, "8101");

    r.setEntryRoute();
    scheduleEntryTrain(w, 202);
    const SimTime restart = w.console.simTime;
    r.runUntil(restart + 1080 + 58 + 1);
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].time, restart + 1080 + 58);
    EXPECT_EQ(r.messageTones(), tonesBefore + 1);
}

TEST(Movement, DepartureTimeOfAnEmptyTrackStartsNothing) {
    MiniRailway r("empty", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.setExitRoute("8101");
    r.lhTrack().departureTime = at(5, 10);
    r.runUntil(at(5, 11));
    EXPECT_EQ(r.ts(2).occupyTime, idleTime);
    EXPECT_EQ(w.ilk.setRoutes[1].startId, 1);
    EXPECT_EQ(r.messageTones(), 1);  // the beep of the ready stage, no warning
}

TEST(Movement, DepartureStagesTurnStrictlyAfterTheirThresholds) {
    MiniRailway r("stages", trains());
    World& w = r.w();
    const SimTime t = at(6, 0);
    w.console.simTime = t;
    r.stand("8101", t + 3000);
    departureCheck(w);
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::Waiting);
    w.console.simTime = t + 1;
    departureCheck(w);
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::WithinFiveMinutes);
    w.console.simTime = t + 1800;
    departureCheck(w);
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::WithinFiveMinutes);
    w.console.simTime = t + 1801;
    departureCheck(w);
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::WithinTwoMinutes);
    w.console.simTime = t + 3001;
    departureCheck(w);
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::Ready);
    EXPECT_EQ(r.lhTrack().departureTime, idleTime);
}

// Puts 8101's head onto the last section of the entry route at `when`.
void arriveAt(MiniRailway& r, SimTime when, const std::string& train = "8101") {
    r.setEntryRoute();
    SetRoute& route = r.w().ilk.setRoutes[2];
    route.pathSections[0] = 4;
    route.pathSections[1] = 0;
    route.trainNumber = train;
    r.w().console.simTime = when;
    r.ts(4).occupyTime = when;
    scanTrackSections(r.w());
}

// A switch without length hands the head on to the track beyond it within the same tenth. The
// scan when due, which walks only the sections with a time pending, still reaches the track
// that the switch's step has just made due, as the scan of every section does, and leaves
// behind the due time of the whole table.
TEST(Movement, TheScanWhenDueReachesASectionMadeDueEarlierInTheSameScan) {
    const SimTime when = at(5, 16);
    for (const bool whenDue : {false, true}) {
        SCOPED_TRACE(whenDue ? "when due" : "every section");
        MiniRailway r(whenDue ? "zero-switch-due" : "zero-switch-all", trains());
        World& w = r.w();
        r.ts(3).length = 0;
        r.setEntryRoute();
        w.ilk.setRoutes[2].trainNumber = "8101";
        // A scan with nothing pending first, which leaves no section marked as pending.
        w.console.simTime = when - 1;
        EXPECT_EQ(scanPendingTrackSections(w), idleTime);
        w.console.simTime = when;
        setOccupyTime(w.layout, r.ts(3), when);
        if (whenDue) {
            const SimTime due = scanPendingTrackSections(w);
            EXPECT_EQ(due, earliestTrackSectionTime(w.layout));
        } else {
            scanTrackSections(w);
        }
        const auto events = r.protocol();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, 'P');
        EXPECT_EQ(events[0].time, when);
        EXPECT_EQ(r.njTrack().trainNumber.str(), "8101");
    }
}

TEST(Movement, ArrivalJustBeforeTheDepartureMinuteStandsThirtySeconds) {
    MiniRailway r("late", trains());
    arriveAt(r, at(5, 16, 50));
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::WithinTwoMinutes);
    EXPECT_EQ(r.njTrack().departureTime, at(5, 16, 50) + 300);
}

TEST(Movement, PassingTrainIsReadyAtOnceAndLeavesNoTimedDepartureBehind) {
    MiniRailway r("pass", trains());
    arriveAt(r, at(5, 15), "8105");
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::Ready);
    EXPECT_EQ(r.njTrack().departureTime, idleTime);
}

TEST(Movement, TerminatingTrainTurnsIntoItsCirculationSuccessor) {
    MiniRailway r("turn", trains());
    setCirculationDate(r.w().tt, 10, 6, 2001);  // 8107 does not run yet on this day
    arriveAt(r, at(5, 15), "8104");
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, 'P');
    EXPECT_EQ(events[0].train, "8104");
    EXPECT_EQ(events[1].kind, 'O');
    EXPECT_EQ(events[1].train, "8104");
    EXPECT_EQ(events[2].kind, 'P');
    EXPECT_EQ(events[2].train, "8157");
    EXPECT_EQ(events[1].time, events[2].time);
    EXPECT_EQ(r.njTrack().trainNumber, "8157");
    EXPECT_EQ(r.njTrack().departureTime, at(5, 30));
}

TEST(Movement, ASecondTrainsetForATrainAlreadyOnTheRailwayIsWithdrawn) {
    MiniRailway r("withdraw", trains());
    setCirculationDate(r.w().tt, 10, 6, 2001);  // 8104 continues as 8157 ...
    r.stand("8157", at(6, 0));               // ... which already stands at LH,
    r.w().layout.lineSections[2].trainNumber = "8107";  // and the list's other train runs on the line
    r.w().layout.lineSections[2].state = LineSectionState::Occupied;
    const int tonesBefore = r.messageTones();
    arriveAt(r, at(5, 15), "8104");
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 'P');
    EXPECT_EQ(events[1].kind, 'O');
    EXPECT_EQ(events[1].train, "8104");
    EXPECT_TRUE(r.njTrack().trainNumber.empty());
    EXPECT_EQ(r.ts(4).state, TrackSectionState::Free);
    EXPECT_EQ(r.lhTrack().trainNumber, "8157");
    EXPECT_EQ(r.messageTones(), tonesBefore + 1);
}

TEST(Movement, ATrainWithNoRouteTowardsItsNextStationIsNamedOnce) {
    MiniRailway r("noway", trains());
    World& w = r.w();
    // LH's exit onto the line towards NJ, and the entry routes that tell which station each
    // end of the line belongs to.
    r.writeRoutes({mini::route(1, 104, {2}, 201), mini::route(201, 101, {2}, 1), mini::route(202, 108, {3}, 4)});
    auto held = [&w](const char* n) {
        for (int i = 0; i < w.traffic.heldTrainCount; ++i)
            if (w.traffic.heldTrains[i] == n) return true;
        return false;
    };

    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10));  // to NJ: the route exists, it is only not set yet
    r.runUntil(at(5, 12));
    EXPECT_FALSE(held("8101"));

    r.stand("8111", at(5, 13));  // straight to ZH, which no route out of LH reaches
    r.runUntil(at(5, 15));
    EXPECT_TRUE(held("8111"));
    EXPECT_EQ(w.traffic.heldTrainCount, 1);
    EXPECT_EQ(r.lhTrack().trainNumber, "8111");
}

TEST(Movement, LateTurnaroundWaitsForTheNextMorning) {
    MiniRailway r("night", trains());
    setCirculationDate(r.w().tt, 10, 6, 2001);
    arriveAt(r, at(22, 0), "8104");
    EXPECT_EQ(r.njTrack().trainNumber, "8157");
    EXPECT_EQ(r.njTrack().departureTime, 330 * 600 + tenthsPerDay);
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::Waiting);
    r.runUntil(tenthsPerDay + at(0, 10));  // past midnight nothing becomes ready early
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::Waiting);
}

TEST(Movement, DeparturesOnTheSecondDayAreDatedOnThatDay) {
    MiniRailway r("day2", trains());
    arriveAt(r, tenthsPerDay + at(5, 15));
    EXPECT_EQ(r.njTrack().departureTime, tenthsPerDay + at(5, 17));
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::WithinFiveMinutes);
}

TEST(Movement, TimetableMinutesAreDatedOnTheDayTheyBelongTo) {
    struct Case {
        SimTime now;
        int minute;
        SimTime expected;
    } cases[] = {
        {at(5, 0), 310, at(5, 10)},
        {tenthsPerDay + at(10, 0), 600, tenthsPerDay + at(10, 0)},       // the second day's own time
        {at(21, 0), 330, at(5, 30)},                                      // 21:00 is not yet evening
        {at(21, 0) + 1, 330, tenthsPerDay + at(5, 30)},                   // the next morning
        {tenthsPerDay + at(22, 0), 719, 2 * tenthsPerDay + at(11, 59)},
        {at(22, 0), 720, at(12, 0)},                                      // noon is no morning time
        {tenthsPerDay + at(0, 5), 1418, at(23, 38)},                      // late past midnight
        {tenthsPerDay + at(2, 59, 59), 1260, at(21, 0)},
        {tenthsPerDay + at(3, 0), 1418, tenthsPerDay + at(23, 38)},
        {tenthsPerDay + at(0, 5), 1500, tenthsPerDay + 1500 * 600},       // no time: never moved back
    };
    MiniRailway r("dating", trains());
    for (const Case& c : cases) {
        r.w().console.simTime = c.now;
        EXPECT_EQ(datedMinute(r.w(), c.minute), c.expected) << c.now << " " << c.minute;
    }
}

TEST(Movement, TrainTurningRoundLatePastMidnightLeavesAtOnce) {
    // 8139 was due at NJ, its destination, at 23:30; its set continues as 1015 at 23:38.
    MiniRailway r("past-midnight",
                  {{"8139", 'P', 1, 2, 50, 40, {1, 2}, {1500, 1410}, {1400, 1500}, "1015"},
                   {"1015", 'P', 2, 3, 50, 40, {2, 3}, {1500, 1430}, {1418, 1500}, ""}});
    arriveAt(r, tenthsPerDay + at(0, 5), "8139");
    EXPECT_EQ(r.njTrack().trainNumber, "1015");
    EXPECT_EQ(r.njTrack().departureState, DepartureStage::WithinTwoMinutes);
    EXPECT_EQ(r.njTrack().departureTime, tenthsPerDay + at(0, 6));
}

TEST(Movement, TrainMissingFromTheTimetableIsHeldWithOneWarning) {
    MiniRailway r("missing", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.stand("9999", at(5, 10));
    r.setExitRoute("9999");
    const int tonesBefore = r.messageTones();
    r.runUntil(at(5, 20));
    EXPECT_EQ(r.lhTrack().trainNumber, "9999");
    EXPECT_EQ(r.lhTrack().departureState, DepartureStage::Ready);
    EXPECT_EQ(r.ts(2).occupyTime, idleTime);
    EXPECT_TRUE(r.protocol().empty());
    // One warning (and one departure-stage beep of the same tone).
    EXPECT_EQ(r.messageTones(), tonesBefore + 2);
}

TEST(Movement, ZeroSpeedNeverDividesAndHoldsTheTrain) {
    std::vector<MiniTrain> list = trains();
    list.push_back({"8888", 'P', 1, 3, 1, 40, {1, 2, 3}, {1500, 315, 330}, {310, 317, 1500}, "8103"});
    MiniRailway r("zero", list);
    World& w = r.w();
    // The reader refuses a file with such a speed; the movement code holds the train even so.
    loadTimetable(w.tt, w.files());
    w.tt.fileRecords.back().maxSpeed = 0;
    w.console.simTime = at(5, 9);
    r.stand("8888", at(5, 10));
    r.setExitRoute("8888");
    r.runUntil(at(5, 20));
    EXPECT_EQ(r.lhTrack().trainNumber, "8888");
    EXPECT_EQ(r.ts(1).state, TrackSectionState::Occupied);
}

struct ReadinessCase {
    DepartureStage stage;
    SimTime remaining;
    const char* text;
};

TEST(Readiness, TextRoundsRemainingMinutesUp) {
    const ReadinessCase cases[] = {
        {DepartureStage::WithinTwoMinutes, 601, " (LH) bude pohotovy do 2 minut"},
        {DepartureStage::WithinTwoMinutes, 600, " (LH) bude pohotovy do 1 minuty"},
        {DepartureStage::Ready, 0, " (LH) je pohotovy"},
        {DepartureStage::Waiting, 3 * 36000, " (LH) bude pohotovy za viac ako 60 minut"},
        {DepartureStage::Waiting, 60 * 600, " (LH) bude pohotovy do 60 minut"},
    };
    MiniRailway r("ready", trains());
    for (const ReadinessCase& c : cases) {
        r.w().console.simTime = at(6, 0);
        r.stand("8101", at(6, 0) + c.remaining, c.stage);
        EXPECT_EQ(readinessText(r.w(), r.lhTrack()), c.text) << c.remaining;
    }
    // A held train without a departure time, also after weeks of simulated time.
    for (SimTime now : {at(6, 0), 27 * tenthsPerDay + at(21, 0)}) {
        r.w().console.simTime = now;
        r.stand("8101", idleTime, DepartureStage::Waiting);
        EXPECT_EQ(readinessText(r.w(), r.lhTrack()), " (LH) bude pohotovy za viac ako 60 minut") << now;
    }
}

}  // namespace
