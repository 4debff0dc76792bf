// The train graph's geometry and paths, shared by the report's drawing and the live screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/support/test_names.h"
#include "tests/support/graph_fixture.h"

namespace {

using namespace graphfix;

struct Position {
    int band, station;
    int32_t metres;
};

// Each station at the sum of the line sections between it and its band's first station; BJ and
// OJ in two bands each; a depot in none.
TEST(TrainGraphLines, StationsLieAtTheSummedLengthsOfTheirLines) {
    const GraphLines lines = graphLines(*layout());
    const Position expected[] = {{MainBand, LH, 0},      {MainBand, NJ, 2000},   {MainBand, ZH, 5000},
                                 {MainBand, BJ, 6000},   {MainBand, HR, 10000},  {MainBand, KL, 13000},
                                 {MainBand, OJ, 16000},  {BranchBand, BJ, 0},    {BranchBand, HK, 4000},
                                 {CogBand, OJ, 0},       {CogBand, KO, 3000}};
    ASSERT_EQ(lines.stations.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(lines.stations[i].band, expected[i].band) << i;
        EXPECT_EQ(lines.stations[i].station, expected[i].station) << i;
        EXPECT_EQ(lines.stations[i].metres, expected[i].metres) << i;
    }
    EXPECT_EQ(lines.bandLength[MainBand], 16000);
    EXPECT_EQ(lines.bandOf(BJ, HK), BranchBand);
    EXPECT_EQ(lines.bandOf(OJ, KO), CogBand);
    EXPECT_EQ(lines.bandOf(HK, HR), -1);
    EXPECT_EQ(lines.bandOf(LH, dLH), -1);
}

// One scale of metres for all bands, the gap between them, time linear across.
TEST(TrainGraphGeometry, MapsTimeAndPlaceToTheFrame) {
    const GraphLines lines = graphLines(*layout());
    GraphFrame f;
    f.from = at(6, 0);
    f.to = at(8, 0);
    f.left = 100;
    f.right = 700;
    f.top = 50;
    f.bottom = 50 + 230 + 2 * 10;  // 23 km at 10 units a km, two gaps of 10
    f.bandGap = 10;
    const GraphGeometry g(lines, f);
    EXPECT_DOUBLE_EQ(g.x(at(6, 0)), 100);
    EXPECT_DOUBLE_EQ(g.x(at(7, 30)), 550);
    EXPECT_DOUBLE_EQ(g.stationY(MainBand, NJ), 70);
    EXPECT_DOUBLE_EQ(g.stationY(MainBand, OJ), 210);
    EXPECT_DOUBLE_EQ(g.stationY(BranchBand, BJ), 220);
    EXPECT_DOUBLE_EQ(g.stationY(BranchBand, HK), 260);
    EXPECT_DOUBLE_EQ(g.stationY(CogBand, KO), 300);
}

struct DelayCase {
    int tenths;
    DelayClass expected;
};

class Lateness : public testing::TestWithParam<DelayCase> {};

TEST_P(Lateness, FallsIntoItsClass) { EXPECT_EQ(delayClass(GetParam().tenths), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(TrainGraph, Lateness,
                         testing::Values(DelayCase{-3000, DelayClass::OnTime}, DelayCase{600, DelayClass::OnTime},
                                         DelayCase{601, DelayClass::Late1}, DelayCase{1800, DelayClass::Late1},
                                         DelayCase{1801, DelayClass::Late3}, DelayCase{3000, DelayClass::Late3},
                                         DelayCase{3001, DelayClass::Late5}),
                         [](const testing::TestParamInfo<DelayCase>& i) {
                             const int t = i.param.tenths;
                             return std::string(t < 0 ? "early" : "late") + std::to_string(t < 0 ? -t : t) + "tenths";
                         });

// A train leaving LH 23:50, passing NJ without a timed stop, standing at ZH from 00:05 to 00:07,
// arriving BJ 00:12: the times after midnight belong to the next day, the pass leaves no point.
TEST(TrainGraphPlanned, RunsPastMidnightAndStraightThroughAPass) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {record("8164", {{LH, noTimeMark, hm(23, 50)},
                                                             {NJ, passMark, passMark},
                                                             {ZH, hm(0, 5), hm(0, 7)},
                                                             {BJ, hm(0, 12), noTimeMark}})};
    const auto paths = plannedPaths(lines, tt, at(23, 0), at(1, 0, 0, 1), {0, 0, 0});
    ASSERT_EQ(paths.size(), 1u);  // day 0's trip; the one of day 1 starts after the window
    const std::vector<GraphSegment>& s = paths[0].segments;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FALSE(s[0].stop);
    EXPECT_EQ(s[0].t1, at(23, 50));
    EXPECT_EQ(s[0].t2, at(0, 5, 0, 1));
    EXPECT_EQ(s[0].m1, 0);
    EXPECT_EQ(s[0].m2, 5000);
    EXPECT_TRUE(s[1].stop);
    EXPECT_EQ(s[1].t2, at(0, 7, 0, 1));
    EXPECT_EQ(s[2].t2, at(0, 12, 0, 1));
    EXPECT_EQ(s[2].m2, 6000);
}

// A branch train going on to the main line: its runs in their bands, its stop at BJ in both.
TEST(TrainGraphPlanned, AStopBetweenTwoBandsStandsInBoth) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {
        record("8205", {{HK, noTimeMark, hm(8, 0)}, {BJ, hm(8, 10), hm(8, 20)}, {HR, hm(8, 26), noTimeMark}})};
    const auto paths = plannedPaths(lines, tt, at(7, 0), at(9, 0), {0, 0, 0});
    ASSERT_EQ(paths.size(), 1u);
    std::vector<std::pair<int, bool>> pieces;
    for (const GraphSegment& s : paths[0].segments) pieces.push_back({s.band, s.stop});
    const std::vector<std::pair<int, bool>> expected = {
        {BranchBand, false}, {BranchBand, true}, {MainBand, true}, {MainBand, false}};
    EXPECT_EQ(pieces, expected);
}

// With a date, only the trains that run that day: a calendar train off its days is left out,
// and of a pair in the circulation lists the one the day does not take.
TEST(TrainGraphPlanned, TakesTheTrainsOfTheDay) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {record("8107", {{OJ, noTimeMark, hm(7, 0)}, {KL, hm(7, 9), noTimeMark}}),
                                             record("8157", {{OJ, noTimeMark, hm(7, 0)}, {KL, hm(7, 9), noTimeMark}}),
                                             record("8101", {{OJ, noTimeMark, hm(7, 0)}, {KL, hm(7, 9), noTimeMark}})};
    auto names = [&](CirculationDate d) {
        std::vector<std::string> n;
        for (const TrainPath& p : plannedPaths(lines, tt, at(6, 0), at(8, 0), d)) n.push_back(p.train);
        return n;
    };
    // 10.06.2001 is a Sunday: 8157 runs, 8107 does not; 11.06.2001 the other way round.
    EXPECT_EQ(names({10, 6, 2001}), (std::vector<std::string>{"8157", "8101"}));
    EXPECT_EQ(names({11, 6, 2001}), (std::vector<std::string>{"8107", "8101"}));
    EXPECT_EQ(names({0, 0, 0}).size(), 3u);
}

TEST(TrainGraphDates, AddDaysAcrossMonthsYearsAndLeapDays) {
    auto same = [](CirculationDate a, CirculationDate b) { return a.day == b.day && a.month == b.month && a.year == b.year; };
    EXPECT_TRUE(same(addDays({31, 12, 2001}, 1), {1, 1, 2002}));
    EXPECT_TRUE(same(addDays({1, 3, 2004}, -1), {29, 2, 2004}));
    EXPECT_TRUE(same(addDays({10, 6, 2001}, 30), {10, 7, 2001}));
    EXPECT_TRUE(same(addDays({1, 1, 2002}, -1), {31, 12, 2001}));
}

// The protocol of one train from its placement to its turnaround: a stop, a run, a stop, a run
// ending where it turns into its next train, which starts a path of its own.
TEST(TrainGraphActual, PlacementDeparturesArrivalsAndTheTurnaround) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {
        record("8102", {{LH, noTimeMark, hm(5, 0)}, {NJ, hm(5, 7), hm(5, 8)}, {ZH, hm(5, 15), noTimeMark}}, "8103")};
    const std::vector<PathEvent> ev = {
        event('P', at(4, 0), LH, "8102"),      event('O', at(5, 0, 25), LH, "8102"),
        event('P', at(5, 7, 10), NJ, "8102"),  event('O', at(5, 8, 25), NJ, "8102"),
        event('P', at(5, 19, 30), ZH, "8102"), event('O', at(5, 19, 30), ZH, "8102"),
        event('P', at(5, 19, 30), ZH, "8103"),
    };
    const auto paths = actualPaths(lines, ev, tt, at(5, 30));
    ASSERT_EQ(paths.size(), 2u);
    const std::vector<GraphSegment>& s = paths[0].segments;
    ASSERT_EQ(paths[0].train, "8102");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_TRUE(s[0].stop);
    EXPECT_EQ(s[0].t1, at(4, 0));
    EXPECT_EQ(s[0].t2, at(5, 0, 25));
    EXPECT_FALSE(s[1].stop);
    EXPECT_EQ(s[1].m2, 2000);
    EXPECT_EQ(s[1].delay, DelayClass::OnTime);
    EXPECT_EQ(s[3].t2, at(5, 19, 30));
    EXPECT_EQ(s[3].m2, 5000);
    EXPECT_EQ(s[3].delay, DelayClass::Late3);  // 4.5 minutes late at ZH
    EXPECT_TRUE(s[4].stop);
    EXPECT_EQ(s[4].t1, s[4].t2);  // the moment of the turnaround
    // 8103 stands at ZH until the record ends, open, on time.
    ASSERT_EQ(paths[1].train, "8103");
    ASSERT_EQ(paths[1].segments.size(), 1u);
    EXPECT_TRUE(paths[1].segments[0].open);
    EXPECT_EQ(paths[1].segments[0].t2, at(5, 30));
}

// A train that has left and not arrived runs on where its plan, late by its departure delay,
// puts it, never past the next station; one standing past its departure grows late as it stands.
TEST(TrainGraphActual, WhatTheRecordLeavesOpenIsEstimatedUpToItsEnd) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {
        record("8104", {{LH, noTimeMark, hm(6, 0)}, {NJ, hm(6, 10), noTimeMark}}),
        record("8106", {{ZH, noTimeMark, hm(6, 0)}, {BJ, hm(6, 5), noTimeMark}}),
    };
    const std::vector<PathEvent> ev = {event('O', at(6, 2), LH, "8104"), event('P', at(5, 50), ZH, "8106")};
    auto segmentOf = [](const std::vector<TrainPath>& paths, const std::string& n) {
        for (const TrainPath& p : paths)
            if (p.train == n) return p.segments.back();
        return GraphSegment{};
    };
    auto paths = actualPaths(lines, ev, tt, at(6, 7));
    GraphSegment run = segmentOf(paths, "8104");
    EXPECT_TRUE(run.open);
    EXPECT_EQ(run.m2, 1000);  // half of its ten planned minutes
    GraphSegment stand = segmentOf(paths, "8106");
    EXPECT_EQ(stand.delay, DelayClass::Late5);  // seven minutes past its departure
    paths = actualPaths(lines, ev, tt, at(6, 40));
    EXPECT_EQ(segmentOf(paths, "8104").m2, 2000);
    EXPECT_EQ(segmentOf(paths, "8104").delay, DelayClass::Late5);  // 30 minutes past its arrival
}

// A train that came on time and left ten minutes late: its stop is on time up to its planned
// departure and late from then on.
TEST(TrainGraphActual, AStopTurnsLateAtItsPlannedDeparture) {
    const GraphLines lines = graphLines(*layout());
    const std::vector<TimetableRecord> tt = {
        record("8105", {{NJ, noTimeMark, hm(7, 0)}, {ZH, hm(7, 6), hm(7, 8)}, {BJ, hm(7, 12), noTimeMark}})};
    const std::vector<PathEvent> ev = {event('O', at(7, 0, 20), NJ, "8105"), event('P', at(7, 6), ZH, "8105"),
                                       event('O', at(7, 18), ZH, "8105")};
    const auto paths = actualPaths(lines, ev, tt, at(7, 20));
    ASSERT_EQ(paths.size(), 1u);
    std::vector<std::tuple<bool, SimTime, SimTime, DelayClass>> pieces;
    for (const GraphSegment& g : paths[0].segments) pieces.push_back({g.stop, g.t1, g.t2, g.delay});
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[1], std::make_tuple(true, at(7, 6), at(7, 8), DelayClass::OnTime));
    EXPECT_EQ(pieces[2], std::make_tuple(true, at(7, 8), at(7, 18), DelayClass::Late5));
}

// A segment crossing the window's edge is cut there, at the point of the line at that time.
TEST(TrainGraphWindow, CutsASegmentAtTheEdges) {
    const GraphLines lines = graphLines(*layout());
    GraphFrame f;
    f.from = at(6, 0);
    f.to = at(7, 0);
    f.left = 0;
    f.right = 600;
    f.top = 0;
    f.bottom = 230 + 20;
    f.bandGap = 10;
    const GraphGeometry g(lines, f);
    GraphSegment s;
    s.band = MainBand;
    s.t1 = at(5, 50);
    s.t2 = at(6, 10);
    s.m1 = 0;
    s.m2 = 2000;
    GraphLine l;
    ASSERT_TRUE(segmentInWindow(g, s, l));
    EXPECT_DOUBLE_EQ(l.x1, 0);
    EXPECT_DOUBLE_EQ(l.y1, 10);
    EXPECT_DOUBLE_EQ(l.x2, 100);
    EXPECT_DOUBLE_EQ(l.y2, 20);
    s.t1 = at(7, 1);
    s.t2 = at(7, 5);
    EXPECT_FALSE(segmentInWindow(g, s, l));
}

// The log lets old events go but keeps each train's last one, which still says where it stands.
TEST(TrainGraphLog, PrunesOldEventsButKeepsEachTrainsLast) {
    GraphEventLog log;
    log.pruneAt = 8;
    log.record(event('P', at(1, 0), OJ, "8103"));
    for (int i = 0; i < 7; ++i) log.record(event(i % 2 ? 'P' : 'O', at(6, i), LH + i % 2, "8102"));
    ASSERT_EQ(log.recorded, 8u);
    EXPECT_EQ(log.events.front().train, "8103");
    EXPECT_EQ(log.events.size(), 8u);
    log.pruneAt = 8;
    log.record(event('O', at(11, 0), LH, "8102"));
    // Everything of 8102 older than four hours went; 8103's only event stayed.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].train, "8103");
    EXPECT_EQ(log.events[1].time, at(11, 0));
}

}  // namespace
