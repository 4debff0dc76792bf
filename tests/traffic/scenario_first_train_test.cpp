// The railway's own data, worked by clicks: the first train out of LH on the first morning of
// the timetable, the entry signal at stop in front of it, and a trainset that turns round at
// its destination by the circulation lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/png_snapshot.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};

// Element ids of the route clicks (signals and tracks of the hit table).
constexpr int lhExitTrack1 = 1, lhExitPieceToNj = 104;
constexpr int njEntryFromLh = 202, njTrack2 = 109;

const RecordedEvent* findEvent(const std::vector<RecordedEvent>& events, char kind, const std::string& train,
                               int station) {
    for (const RecordedEvent& e : events)
        if (e.kind == kind && e.train == train && e.station == station) return &e;
    return nullptr;
}

// The timetable's minute of train n at station s: its departure, or else its arrival.
int timetableMinute(World& w, const std::string& n, int s, bool departure) {
    const std::optional<TimetableRecord> r = findTimetable(w, n);
    for (int j = 1; r && j <= 7; ++j)
        if (r->stopStation[j] == s) return departure ? r->departureTime[j] : r->arrivalTime[j];
    return -1;
}

// At 05:00 LH holds 8160 on track 1 and 8104 on track 2, whose set the depot run 1004 brought
// at 04:56, each due out at its timetable's minute; nothing else stands there.
void expectTrainsAtLh(World& w) {
    std::vector<std::pair<std::string, int>> standing;
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = w.layout.stationTracks[i];
        if (t.stationIndex != 1 || t.trainNumber.empty()) continue;
        const std::string n = t.trainNumber.str();
        standing.push_back({n, t.elementId});
        EXPECT_EQ(t.departureTime, timetableMinute(w, n, 1, true) * tenthsPerMinute) << n;
    }
    std::sort(standing.begin(), standing.end());
    EXPECT_EQ(standing, (std::vector<std::pair<std::string, int>>{{"8104", 102}, {"8160", 101}}));
}

TEST(FirstTrain, LeavesLhAndReachesNjOnTheClickedRoutesShowingInTheLineList) {
    RailwayRun r("first-train", firstDay, 5);
    World& w = r.w;
    const SimTime due = timetableMinute(w, "8160", 1, true) * tenthsPerMinute;
    r.call([&] { expectTrainsAtLh(w); });
    r.until(due - at(0, 5));
    r.setRoute(lhExitTrack1, lhExitPieceToNj);
    r.setRoute(njEntryFromLh, njTrack2);

    // While 8160 is on the second section of the line, its number leads the line's list
    // (the box of line LH-NJ at 565, 360).
    std::vector<uint8_t> listWhileRunning, listAfterwards;
    r.onPass = [&] {
        if (listWhileRunning.empty() && w.layout.lineSections[2].state == LineSectionState::Occupied) {
            listWhileRunning = screenArea(w.gfx(), 565, 354, 600, 378);
            writePalettePng(r.workDir() + "/on-the-line.png", w.gfx());
        }
    };
    r.until(due + at(0, 15));
    r.call([&] { listAfterwards = screenArea(w.gfx(), 565, 354, 600, 378); });
    ASSERT_EQ(r.run(), 0);

    const auto events = r.protocol();
    const RecordedEvent* left = findEvent(events, 'O', "8160", 1);
    const RecordedEvent* came = findEvent(events, 'P', "8160", 2);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(came, nullptr);
    const SimTime arrival = timetableMinute(w, "8160", 2, false) * tenthsPerMinute;
    EXPECT_GE(left->time, due);
    EXPECT_LE(left->time, due + 600);
    EXPECT_EQ(left->track, 1);
    EXPECT_LE(std::abs(came->time - arrival), 1200) << came->time;
    EXPECT_EQ(came->track, 2);

    // The list shows exactly "8160" in light cyan, right-aligned in its first row.
    HeadlessPlatform scratchPc(r.workDir(), firstDay, 0);
    World scratch(scratchPc);
    scratch.gfx().setColor(LightCyan);
    scratch.gfx().setTextStyle(SmallFont, 4);
    scratch.gfx().outText(565 + 35 - 6 * 4, 360 - 6, "8160");
    EXPECT_EQ(listWhileRunning, screenArea(scratch.gfx(), 565, 354, 600, 378));
    EXPECT_EQ(std::count(listAfterwards.begin(), listAfterwards.end(), uint8_t(LightCyan)), 0);
}

TEST(FirstTrain, WaitsAtTheEntrySignalNamedOnceAndComesInOnceTheRouteIsSet) {
    RailwayRun r("entry-at-stop", firstDay, 5);
    World& w = r.w;
    const SimTime due = timetableMinute(w, "8160", 1, true) * tenthsPerMinute;
    r.until(due - at(0, 5));
    r.setRoute(lhExitTrack1, lhExitPieceToNj);
    SimTime routeSet = 0;
    r.until(due + at(0, 11));
    r.call([&] {
        // At the signal: its head is in the last line section, its tail stays there.
        EXPECT_EQ(w.layout.lineSections[2].state, LineSectionState::Occupied);
        EXPECT_EQ(w.layout.lineSections[2].trainNumber, "8160");
        EXPECT_EQ(w.layout.lineSections[2].freeTime, idleTime);
        routeSet = w.console.simTime;
    });
    r.setRoute(njEntryFromLh, njTrack2);
    r.until(due + at(0, 20));
    ASSERT_EQ(r.run(), 0);

    EXPECT_EQ(r.timesShown("Vlak 8160 nema postaveny vchod"), 1);
    const auto events = r.protocol();
    const RecordedEvent* came = findEvent(events, 'P', "8160", 2);
    ASSERT_NE(came, nullptr);
    // 2100 m of line at 50 km/h and the entry route's sections at 25 km/h, from the click on.
    EXPECT_GT(came->time, routeSet + runningTime(2100, 50));
    EXPECT_LT(came->time, routeSet + 3000);
}

struct TurnCase {
    CalendarDate date;
    const char* successor;  // by the circulation lists: 8107 on the days it runs, else 8157
};

class TurnRound : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnRound, TerminatingTrainBecomesItsCirculationSuccessor) {
    const TurnCase c = GetParam();
    RailwayRun r("turn-round-" + std::to_string(c.date.day), c.date, 6);
    World& w = r.w;
    // 8104 stands on KL track 1 at 06:00 and ends at OJ; its timetable names no next train.
    r.call([&] {
        const std::optional<TimetableRecord> r = findTimetable(w, "8104");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->nextTrain, "*");
        EXPECT_EQ(r->destinationStation, 8);
    });
    r.until(at(6, 5));
    r.setRoute(27, 137);   // KL track 1 towards OJ
    r.setRoute(214, 139);  // into OJ track 2
    SimTime successorDeparture = 0;
    std::string onTrack, boardLine;
    // The track and the board in the pass of the turnaround.
    r.onPass = [&] {
        const StationTrack& t = w.layout.stationTracks[findStationTrack(w.layout, 139)];
        if (!onTrack.empty() || t.trainNumber.empty() || t.trainNumber == "8104") return;
        onTrack = t.trainNumber.str();
        successorDeparture = t.departureTime;
        for (int i = 1; i <= 12; ++i)
            if (w.tt.departureBoard[i].trainNumber == c.successor) boardLine = w.tt.departureBoard[i].text.str();
    };
    r.until(at(6, 30));
    ASSERT_EQ(r.run(), 0);

    const auto events = r.protocol();
    const RecordedEvent* arrived = findEvent(events, 'P', "8104", 8);
    ASSERT_NE(arrived, nullptr);
    const std::ptrdiff_t i = arrived - events.data();
    ASSERT_LT(i + 2, std::ptrdiff_t(events.size()));
    const RecordedEvent& old = events[std::size_t(i + 1)];
    const RecordedEvent& successor = events[std::size_t(i + 2)];
    EXPECT_EQ(old.kind, 'O');
    EXPECT_EQ(old.train, "8104");
    EXPECT_EQ(successor.kind, 'P');
    EXPECT_EQ(successor.train, c.successor);
    for (const RecordedEvent* e : {&old, &successor}) {
        EXPECT_EQ(e->time, arrived->time);
        EXPECT_EQ(e->station, 8);
        EXPECT_EQ(e->track, 2);
    }
    EXPECT_EQ(onTrack, c.successor);
    EXPECT_EQ(successorDeparture, timetableMinute(w, c.successor, 8, true) * tenthsPerMinute);
    EXPECT_EQ(boardLine.substr(0, 10), std::string("Os  ") + c.successor + " (");
}

INSTANTIATE_TEST_SUITE_P(Days, TurnRound,
                         ::testing::Values(TurnCase{{2001, 6, 10}, "8157"}, TurnCase{{2001, 6, 11}, "8107"}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) { return std::to_string(i.param.date.day) + "June"; });

}  // namespace
