// The departure board as start-up builds it from the railway's own data: the lines at 06:00,
// and the departures of a start late in the evening.
#include <gtest/gtest.h>

#include "platform/backend/png_snapshot.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};

TEST(BoardScenario, StartAtSixShowsTheTrainsOfTheHourWithTheirNextDepartures) {
    RailwayRun r("board-six", firstDay, 6);
    // Filled inside the call by reference and compared only after run() has returned 0.
    std::vector<std::string> lines;
    // The colours of lines 1 (8103, a main-line train) and 6 (8005, a cog train).
    int colours[2][16] = {};
    r.call([&] {
        // The board is indexed from 1; all twelve lines are taken, so the five empty ones are
        // checked too.
        for (int i = 1; i <= 12; ++i) lines.push_back(r.w.tt.departureBoard[i].text.str());
        for (int row : {0, 5})
            for (int y = 4 + 11 * row + 2; y < 4 + 11 * row + 8; ++y)  // clear of the rows beside
                for (int x = 246; x < 440; ++x) ++colours[row == 0 ? 0 : 1][r.w.gfx().getPixel(x, y)];
        writePalettePng(r.workDir() + "/board-0600.png", r.w.gfx());
    });
    ASSERT_EQ(r.run(), 0);

    // The order is the board's own and not by time: 8203 at 06:05 comes before 8104 at 06:01.
    const std::vector<std::string> expected = {
        "Os  8103 (06:01) NJ (LH)", "Os  8160 (06:02) NJ (ZH)", "Os  8203 (06:05) HK (BJ)",
        "Os  8104 (06:01) KL (OJ)", "Os  8105 (06:11) OJ (LH)", "Os  8005 (06:01) OJ (KO)",
        "Os  8004 (06:14) KO (OJ)", "", "", "", "", "",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_GT(colours[0][LightGray], 0);
    EXPECT_EQ(colours[0][LightGreen], 0);
    EXPECT_GT(colours[1][LightGreen], 0);
    EXPECT_EQ(colours[1][LightGray], 0);
}

TEST(BoardScenario, StartAtTenInTheEveningDatesTheMorningTrainOnTheNextDay) {
    RailwayRun r("board-22", firstDay, 22);
    // Points into the layout owned by r, so it stays usable in the second call as well.
    const StationTrack* bj4 = nullptr;
    SimTime departure = 0;
    DepartureStage stage{};
    std::string line;
    r.call([&] {
        // 8200 stands on BJ track 4 overnight and leaves for HK at 05:05.
        bj4 = &r.w.layout.stationTracks[findStationTrack(r.w.layout, 126)];
        departure = bj4->departureTime;
        stage = bj4->departureState;
        for (int i = 1; i <= 12; ++i)
            if (r.w.tt.departureBoard[i].trainNumber == "8200") line = r.w.tt.departureBoard[i].text.str();
    });
    r.until(at(22, 10));
    // Replaces the stage read in the first call, so the check below speaks of 22:10.
    r.call([&] { stage = bj4->departureState; });
    ASSERT_EQ(r.run(), 0);

    // Day 1 is the day after the start: at 22:00 a departure at 05:05 can only mean the next
    // morning.
    EXPECT_EQ(departure, onDay(1, 5, 5));
    EXPECT_EQ(stage, DepartureStage::Waiting);  // still waiting ten minutes on
    EXPECT_EQ(line, "Os  8200 (05:05) BJ (HK)");
}

// The boundary itself: one tenth after 21:00 a morning minute would already be dated on the next
// day.
TEST(BoardScenario, StartAtExactlyNineInTheEveningMovesNothingToTheNextDay) {
    RailwayRun r("board-21", firstDay, 21);
    int standing = 0;
    r.call([&] {
        World& w = r.w;
        for (int i = 1; i <= stationTrackCount; ++i) {
            const StationTrack& t = w.layout.stationTracks[i];
            if (t.trainNumber.empty()) continue;
            ++standing;
            // This r is the timetable record and hides the RailwayRun of the same name until the
            // end of the loop body.
            const TimetableRecord r = findTimetable(w, t.trainNumber.view()).value_or(TimetableRecord{});
            int k = 0;
            for (int j = 1; j <= 7; ++j)
                if (r.stopStation[j] == t.stationIndex) k = j;
            // The plain timetable minute with no day added, so 05:05 would be 305 * 600 = 183000
            // tenths.
            EXPECT_EQ(t.departureTime, SimTime(r.departureTime[k]) * tenthsPerMinute) << t.trainNumber.str();
        }
    });
    ASSERT_EQ(r.run(), 0);
    // Keeps the test from passing with no train compared, as the loop skips empty tracks.
    EXPECT_GE(standing, 5);
}

}  // namespace
