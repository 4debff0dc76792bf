// The departure board: its three line forms and how lines come, move up and go.
#include <gtest/gtest.h>

#include "tests/traffic/board_trains.h"
#include "tests/traffic/traffic_fixture.h"
#include "timetable/board.h"

namespace {

TimetableRecord rec(const char* number, int origin, int destination, std::vector<int> stations,
                    std::vector<int> arrivals, std::vector<int> departures, const char* next = "") {
    TimetableRecord r;
    r.category = "Os";
    r.trainNumber = number;
    r.originStation = uint8_t(origin);
    r.destinationStation = uint8_t(destination);
    r.direction = Direction::P;
    r.maxSpeed = 40;
    r.trainLength = 30;
    for (std::size_t j = 0; j < stations.size(); ++j) {
        r.stopStation[j + 1] = uint8_t(stations[j]);
        r.arrivalTime[j + 1] = uint16_t(arrivals[j]);
        r.departureTime[j + 1] = uint16_t(departures[j]);
    }
    r.nextTrain = next;
    return r;
}

TEST(BoardText, TheThreeFormsAndTheirSpecialTimes) {
    const TimetableRecord r8102 = rec("8102", 1, 8, {1, 6, 8}, {1500, 2100, 385}, {337, 2100, 1500}, "8106");
    const TimetableRecord n8102 = rec("N8102", 1, 8, {1, 8}, {1500, 1500}, {337, 1500});
    const TimetableRecord depot = rec("1001", 1, 10, {1, 10}, {1500, 342}, {337, 1500});
    struct Case {
        std::string got, want;
    } cases[] = {
        {departureLine(r8102, 1, true), "Os  8102 (05:37) LH (OJ)"},
        {departureLine(n8102, 1, true), "Os N8102 (05:37) LH (OJ)"},
        {departureLine(r8102, 2, true), "Os  8102 (prech) HR (OJ)"},
        {departureLine(r8102, 2, false), "Os  8102 (35:00) HR (OJ)"},
        {arrivalLine(r8102, 3, "8106"), "Os  8102 (06:25) OJ / 8106"},
        {arrivalLine(n8102, 2, "8104"), "Os N8102 (-----) OJ / 8104"},
        {nextTrainLine(r8102), "Os  8102 (05:37) LH (OJ)"},
        {nextTrainLine(depot), "Os  1001 (05:37) LH (dLH)/depo LH"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // A board line holds 32 characters: the depot suffix is cut.
    BoardLine line;
    line.text = nextTrainLine(depot);
    EXPECT_EQ(line.text.view(), "Os  1001 (05:37) LH (dLH)/depo L");
}

TEST(Board, DepartureStepsOverAnUnusedStopSlot) {
    // Slot 2 of 8101's stop list is unused: the next stop after LH is NJ in slot 3.
    MiniTrain gap{"8101", 'P', 1, 3, 50, 40, {1, 0, 2, 3}, {1500, 0, 315, 330}, {310, 0, 317, 1500}, "8103"};
    MiniRailway r("board-gap", {gap});
    World& w = r.w();
    trainDeparted(w, 1, "8101");
    EXPECT_EQ(slot(w, 1), "Os  8101 (05:17) NJ (ZH)");
    trainDeparted(w, 2, "8101");
    EXPECT_EQ(slot(w, 1), "Os  8101 (05:30) ZH / 8103");
}

TEST(Board, AddingToAFullBoardDropsTheTopLine) {
    MiniRailway r("board-full", boardTrains());
    World& w = r.w();
    for (int i = 1; i <= 12; ++i) {
        w.tt.departureBoard[i].trainNumber = "X" + std::to_string(i);
        w.tt.departureBoard[i].text = "line " + std::to_string(i);
    }
    r.stand("8101", 0);
    addTrainToBoard(w, 101);
    EXPECT_EQ(slot(w, 1), "line 2");
    EXPECT_EQ(slot(w, 11), "line 12");
    EXPECT_EQ(slot(w, 12), "Os  8101 (05:10) LH (NJ)");
    EXPECT_TRUE(w.tt.departureBoard[13].trainNumber.empty());
}

TEST(Board, DepartureOntoAFullBoardWaitsInTheSpareSlot) {
    MiniRailway r("board-spare", boardTrains());
    World& w = r.w();
    for (int i = 1; i <= 12; ++i) {
        w.tt.departureBoard[i].trainNumber = "X" + std::to_string(i);
        w.tt.departureBoard[i].text = "line " + std::to_string(i);
    }
    trainDeparted(w, 1, "8101");
    EXPECT_EQ(slot(w, 13), "Os  8101 (05:15) NJ / 8103");
    w.tt.departureBoard[5].trainNumber.clear();
    compactBoard(w);
    EXPECT_EQ(slot(w, 12), "Os  8101 (05:15) NJ / 8103");
}

// A line waiting unseen in the spare slot moves up into the line the departing train frees,
// and the departing train's new line waits in its place.
TEST(Board, DepartureFromAFullBoardKeepsTheLineWaitingInTheSpareSlot) {
    MiniRailway r("board-waiting", boardTrains());
    World& w = r.w();
    for (int i = 1; i <= 12; ++i) {
        w.tt.departureBoard[i].trainNumber = "X" + std::to_string(i);
        w.tt.departureBoard[i].text = "line " + std::to_string(i);
    }
    w.tt.departureBoard[4].trainNumber = "8101";
    w.tt.departureBoard[4].text = "Os  8101 (05:10) LH (NJ)";
    w.tt.departureBoard[13].trainNumber = "X13";
    w.tt.departureBoard[13].text = "line 13";
    trainDeparted(w, 1, "8101");
    EXPECT_EQ(slot(w, 4), "line 5");
    EXPECT_EQ(slot(w, 12), "line 13");
    EXPECT_EQ(slot(w, 13), "Os  8101 (05:15) NJ / 8103");
}

// The same when a train turns round into its next train: the waiting line moves up into the
// line the old train frees, and the new train's line waits in the spare slot.
TEST(Board, TurnRoundOnAFullBoardKeepsTheLineWaitingInTheSpareSlot) {
    MiniRailway r("board-turn-waiting", boardTrains());
    World& w = r.w();
    for (int i = 1; i <= 12; ++i) {
        w.tt.departureBoard[i].trainNumber = "X" + std::to_string(i);
        w.tt.departureBoard[i].text = "line " + std::to_string(i);
    }
    w.tt.departureBoard[4].trainNumber = "8101";
    w.tt.departureBoard[4].text = "Os  8101 (05:15) NJ / 8103";
    w.tt.departureBoard[13].trainNumber = "X13";
    w.tt.departureBoard[13].text = "line 13";
    trainTurnedRound(w, "8101", "8103");
    EXPECT_EQ(slot(w, 4), "line 5");
    EXPECT_EQ(slot(w, 12), "line 13");
    EXPECT_EQ(slot(w, 13), "Os  8103 (06:00) NJ (LH)");
}

// F4 on a train at a stop it passes: the line shows "prech", as the board shows it elsewhere.
TEST(Board, AddingATrainWhereItPassesShowsPrech) {
    MiniRailway r("board-add-pass", {{"8105", 'P', 1, 3, 50, 40, {1, 2, 3}, {1500, 2100, 330}, {310, 2100, 1500}, "8107"}});
    World& w = r.w();
    r.ts(4).state = TrackSectionState::Occupied;
    r.njTrack().trainNumber = "8105";
    addTrainToBoard(w, r.njTrack().elementId);
    EXPECT_EQ(slot(w, 1), "Os  8105 (prech) NJ (ZH)");
}

}  // namespace
