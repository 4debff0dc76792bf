// Start-up's first departure board: the line of every train placed, the departure times of
// the trains standing, and the trains the timetable cannot drive named in the message bar.
#include <gtest/gtest.h>

#include "tests/traffic/board_trains.h"
#include "tests/traffic/traffic_fixture.h"
#include "timetable/board.h"

namespace {

// The board must be built first, because the departure rewrites the line that buildBoard put in
// slot 1. The time then changes from the 05:10 departure at LH to the 05:15 arrival at NJ,
// followed by the next train, 8103.
TEST(Board, DepartureReplacesTheLineByTheArrivalAtTheDestination) {
    MiniRailway r("board-dep", boardTrains());
    World& w = r.w();
    w.console.simTime = at(5, 0);
    r.stand("8101", 0);
    buildBoard(w);
    EXPECT_EQ(slot(w, 1), "Os  8101 (05:10) LH (NJ)");
    EXPECT_EQ(r.lhTrack().departureTime, at(5, 10));
    trainDeparted(w, 1, "8101");
    EXPECT_EQ(slot(w, 1), "Os  8101 (05:15) NJ / 8103");
    // An empty second slot shows that the arrival took over the old line instead of being added
    // below it.
    EXPECT_TRUE(w.tt.departureBoard[2].trainNumber.empty());
}

TEST(Board, TrainsTheTimetableCannotDriveAreNamedAtStartUp) {
    struct Case {
        const char* train;
        // Expected values after buildBoard: the track's departure time, and whether slot 1 holds a
        // line.
        SimTime departureTime;
        bool line;
    } cases[] = {
        {"9999", at(5, 10), false},  // not in the timetable: no line; its track is left alone
        {"8120", idleTime, true},    // 8120 does not stop at ZH
    };
    // Each case gets its own railway, so a train named in one case cannot silence the message in
    // the next.
    for (const Case& c : cases) {
        MiniRailway r("board-named", boardTrains());
        World& w = r.w();
        w.console.simTime = at(5, 0);
        StationTrack& zh = w.layout.stationTracks[3];
        zh.stationIndex = 3;
        zh.trainNumber = c.train;
        // Presetting 05:10 separates the two outcomes: 9999 must keep it, while 8120 must have it
        // replaced by idleTime.
        zh.departureTime = at(5, 10);
        const int tonesBefore = r.messageTones();
        buildBoard(w);
        EXPECT_EQ(r.messageTones(), tonesBefore + 1) << c.train;
        EXPECT_EQ(zh.departureTime, c.departureTime) << c.train;
        EXPECT_EQ(w.tt.departureBoard[1].trainNumber.empty(), !c.line) << c.train;
        buildBoard(w);  // named once only
        EXPECT_EQ(r.messageTones(), tonesBefore + 1) << c.train;
    }
}

TEST(Board, TrainsIntoTheDepotLeaveTheBoard) {
    MiniRailway r("board-depot", boardTrains());
    World& w = r.w();
    w.console.simTime = at(5, 0);
    r.stand("8110", 0);
    buildBoard(w);
    trainDeparted(w, 1, "8110");
    // Every slot is checked, since the departure must both remove the line of 8110 and write no
    // arrival line elsewhere.
    for (int i = 1; i <= boardSlots; ++i) EXPECT_TRUE(w.tt.departureBoard[i].trainNumber.empty()) << i;
}

// Times count tenths of a second from midnight of the start day, so 05:10 is 186000. Started at
// 22:00, the departure becomes 186000 + 864000 = 1050000; started at 21:00, it stays 186000
// although that time has passed.
TEST(Board, StartLateInTheEveningDatesMorningDeparturesOnTheNextDay) {
    struct Case {
        SimTime start;
        SimTime expected;
    } cases[] = {{at(22, 0), at(5, 10) + tenthsPerDay}, {at(21, 0), at(5, 10)}};
    for (const Case& c : cases) {
        MiniRailway r("board-late", boardTrains());
        r.w().console.simTime = c.start;
        r.stand("8101", 0);
        buildBoard(r.w());
        EXPECT_EQ(r.lhTrack().departureTime, c.expected);
    }
}

TEST(Board, TrainStandingWhereItPassesHasNoTimedDeparture) {
    // 8105 passes NJ: placed there it is ready at once, and no departure falls due later.
    MiniRailway r("board-pass", {{"8105", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 2100, 330}, {310, 2100, 1500}, "8107"}});
    World& w = r.w();
    w.console.simTime = at(5, 0);
    r.ts(4).state = TrackSectionState::Occupied;
    r.njTrack().trainNumber = "8105";
    r.njTrack().departureState = DepartureStage::Ready;
    buildBoard(w);
    EXPECT_EQ(r.njTrack().departureTime, idleTime);
    EXPECT_EQ(slot(w, 1), "Os  8105 (prech) NJ (ZH)");
}

// 8101 ends at NJ at 05:15, so at 05:30 its set has already arrived and buildBoard itself must
// turn it into 8103, due out at 06:00.
TEST(Board, TrainStandingAtItsDestinationAtStartRunsOnAsItsNextTrain) {
    MiniRailway r("board-dest", boardTrains());
    World& w = r.w();
    w.console.simTime = at(5, 30);
    r.ts(4).state = TrackSectionState::Occupied;
    r.njTrack().trainNumber = "8101";
    r.njTrack().departureState = DepartureStage::Waiting;
    buildBoard(w);
    EXPECT_EQ(r.njTrack().trainNumber, "8103");
    EXPECT_EQ(r.njTrack().departureTime, at(6, 0));
    EXPECT_EQ(slot(w, 1), "Os  8103 (06:00) NJ (LH)");
    auto events = r.protocol();
    // The change of number is recorded as a pair, with the old train's departure before the new
    // train's arrival.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 'O');
    EXPECT_EQ(events[0].train, "8101");
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].train, "8103");
}

TEST(Board, MoreTrainsThanSlotsStillAllGetTheirDepartureTimes) {
    MiniRailway r("board-many", boardTrains());
    World& w = r.w();
    w.console.simTime = at(5, 0);
    for (int i = 1; i <= 15; ++i) {
        StationTrack& t = w.layout.stationTracks[10 + i];
        // The copy comes first because it overwrites the whole track; the element id and train are
        // set afterwards.
        t = r.lhTrack();
        t.elementId = uint8_t(110 + i);
        t.trainNumber = "8101";
        // Starting from idleTime proves that buildBoard supplied the 05:10 checked below, even for
        // trains that found no free slot.
        t.departureTime = idleTime;
    }
    buildBoard(w);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(w.layout.stationTracks[10 + i].departureTime, at(5, 10)) << i;
    for (int i = 1; i <= boardSlots; ++i) EXPECT_FALSE(w.tt.departureBoard[i].trainNumber.empty()) << i;
}

}  // namespace
