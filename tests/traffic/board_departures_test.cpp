// The departure board while the railway runs: the automatic dispatcher sets the routes, the
// trains leave on time, and each departure rewrites the train's line: the next stop's
// departure, or the arrival at its destination with the train its set runs as next. A train
// into a depot leaves the board when it departs.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};

// The twelve visible lines, empty ones included.
std::vector<std::string> boardLines(World& w) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i) lines.push_back(w.tt.departureBoard[i].trainNumber.empty() ? "" : w.tt.departureBoard[i].text.str());
    return lines;
}

std::string lineOf(World& w, const std::string& train) {
    for (int i = 1; i <= 12; ++i)
        if (w.tt.departureBoard[i].trainNumber == train) return w.tt.departureBoard[i].text.str();
    return "";
}

bool departed(RailwayRun& r, const std::string& train, int station) {
    for (const RecordedEvent& e : r.protocol())
        if (e.kind == 'O' && e.train == train && e.station == station) return true;
    return false;
}

TEST(BoardDepartures, EachDepartureRewritesTheTrainsLine) {
    RailwayRun r("board-departures", firstDay, 6);
    r.w.autoDispatch.enabled = true;
    std::vector<std::string> atStart, after, later;
    std::ptrdiff_t packed = 0;
    bool left8103 = false, left8105 = false, left8005 = false;
    r.call([&] { atStart = boardLines(r.w); });
    r.until(at(6, 5));
    r.call([&] {
        after = boardLines(r.w);
        for (int i = 1; i <= 12; ++i) packed += !r.w.tt.departureBoard[i].trainNumber.empty();
        left8103 = departed(r, "8103", 2);
        left8005 = departed(r, "8005", 8);
    });
    r.until(at(6, 13));
    r.call([&] {
        later = boardLines(r.w);
        left8105 = departed(r, "8105", 8);
    });
    ASSERT_EQ(r.run(), 0);

    ASSERT_NE(std::find(atStart.begin(), atStart.end(), "Os  8103 (06:01) NJ (LH)"), atStart.end());
    ASSERT_NE(std::find(atStart.begin(), atStart.end(), "Os  8105 (06:11) OJ (LH)"), atStart.end());
    ASSERT_NE(std::find(atStart.begin(), atStart.end(), "Os  8005 (06:01) OJ (KO)"), atStart.end());
    ASSERT_TRUE(left8103 && left8105 && left8005) << "the dispatcher did not send the trains out";
    // 8103 left NJ for its destination LH, where its set runs on as 8106; the cog train 8005
    // left OJ for KO, its destination; later 8105 left OJ for KL, its next stop.
    EXPECT_NE(std::find(after.begin(), after.end(), "Os  8103 (06:08) LH / 8106"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "Os  8005 (06:11) KO / 8008"), after.end());
    EXPECT_NE(std::find(later.begin(), later.end(), "Os  8105 (06:27) KL (LH)"), later.end());
    for (const char* l : {"Os  8103 (06:01) NJ (LH)", "Os  8005 (06:01) OJ (KO)"})
        EXPECT_EQ(std::find(after.begin(), after.end(), l), after.end()) << l;
    EXPECT_EQ(std::find(later.begin(), later.end(), "Os  8105 (06:11) OJ (LH)"), later.end());
    // The lines stay packed from the top.
    EXPECT_EQ(std::find(after.begin(), after.end(), ""), after.begin() + packed) << "a gap among the lines";
}

TEST(BoardDepartures, TrainsIntoTheDepotsLeaveTheBoardWhenTheyDepart) {
    RailwayRun r("board-depots", firstDay, 18);
    r.w.autoDispatch.enabled = true;
    std::string lh, ko, lhLater, koLater;
    bool left1011 = false, left2000 = false;
    r.call([&] {
        lh = lineOf(r.w, "1011");
        ko = lineOf(r.w, "2000");
    });
    r.until(at(18, 24));
    r.call([&] {
        lhLater = lineOf(r.w, "1011");
        koLater = lineOf(r.w, "2000");
        left1011 = departed(r, "1011", 1);
        left2000 = departed(r, "2000", 9);
    });
    ASSERT_EQ(r.run(), 0);

    EXPECT_EQ(lh, "Sv  1011 (18:05) LH (dLH)");
    EXPECT_EQ(ko, "Sv  2000 (18:21) KO (dKO)");
    ASSERT_TRUE(left1011 && left2000) << "the dispatcher did not send the trains out";
    EXPECT_EQ(lhLater, "");
    EXPECT_EQ(koLater, "");
}

// The colours of a board line's text: [LightGreen, LightGray] pixels of its row.
std::pair<int, int> lineColours(World& w, const std::string& train) {
    for (int i = 1; i <= 12; ++i) {
        if (w.tt.departureBoard[i].trainNumber != train) continue;
        const int row = (i - 1) % 6, x0 = i <= 6 ? 246 : 446;
        int green = 0, grey = 0;
        for (int y = 4 + 11 * row + 2; y < 4 + 11 * row + 8; ++y)  // clear of the rows beside
            for (int x = x0; x < x0 + 190; ++x) {
                green += w.gfx().getPixel(x, y) == LightGreen;
                grey += w.gfx().getPixel(x, y) == LightGray;
            }
        return {green, grey};
    }
    return {0, 0};
}

// 8225 reaches LH at 17:32 and its set runs on as 1011 into the LH depot; 8033 reaches KO at
// 17:41 and its set runs on as the service train 2000 into the KO depot, whose line is green.
TEST(BoardDepartures, ASetTurningRoundIntoADepotTrainShowsWhichDepot) {
    RailwayRun r("board-turnround", firstDay, 17);
    r.w.autoDispatch.enabled = true;
    std::string lh, ko;
    std::pair<int, int> lhColours, koColours;
    r.until(at(17, 45));
    r.call([&] {
        lh = lineOf(r.w, "1011");
        ko = lineOf(r.w, "2000");
        lhColours = lineColours(r.w, "1011");
        koColours = lineColours(r.w, "2000");
    });
    ASSERT_EQ(r.run(), 0);

    // A board line holds 32 characters: the depot's name is cut after its first letter.
    EXPECT_EQ(lh, "Sv  1011 (18:05) LH (dLH)/depo L");
    EXPECT_EQ(ko, "Sv  2000 (18:21) KO (dKO)/depo K");
    EXPECT_GT(koColours.first, 0);
    EXPECT_EQ(koColours.second, 0);
    EXPECT_EQ(lhColours.first, 0);
    EXPECT_GT(lhColours.second, 0);
}

}  // namespace
