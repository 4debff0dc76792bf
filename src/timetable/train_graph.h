// The train graph (the time-distance diagram) in the abstract, shared by the report's drawing
// and the program's live screen: where the stations lie along the railway's three lines, how a
// time and a place become a point of a drawing, and the paths of the trains as the timetable
// plans them and as the protocol of arrivals and departures records them. Nothing here draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "timetable/timetable.h"

struct LayoutTables;

// The three lines, each a band of the graph of its own.
enum GraphBand : uint8_t { MainBand = 0, BranchBand = 1, CogBand = 2 };
inline constexpr int graphBandCount = 3;

struct GraphStation {
    int station = 0;      // stationIndex 1..9
    int band = MainBand;
    int32_t metres = 0;   // from the band's first station
};

// The stations of the three bands in line order, main line LH..OJ, branch BJ..HK and cog line
// OJ..KO: a station's position is the sum of the lengths of the line sections between it and
// its band's first station, so the stations count as points and their own tracks as nothing.
// BJ and OJ stand in two bands.
struct GraphLines {
    std::vector<GraphStation> stations;
    int32_t bandLength[graphBandCount] = {};

    // The station's position in the band, -1 when the band does not hold it.
    int32_t metresOf(int band, int station) const;
    // The band that holds both stations, -1 when none does (a depot, or two lines apart).
    int bandOf(int stationA, int stationB) const;
    // The first band that holds the station, -1 for none.
    int firstBandOf(int station) const;
};

// From the lengths of the line sections of the layout (KVA.TRU).
GraphLines graphLines(const LayoutTables& layout);

// Where a drawing puts the graph: `from` at x `left`, `to` at x `right`; the first band's first
// station at y `top`, the last band's last station at y `bottom`, `bandGap` between two bands.
// Every band has the same metres per unit, so slopes compare across bands.
struct GraphFrame {
    SimTime from = 0, to = 1;
    double left = 0, right = 1, top = 0, bottom = 1;
    double bandGap = 0;
};

class GraphGeometry {
public:
    GraphGeometry(const GraphLines& lines, const GraphFrame& frame);

    const GraphFrame& frame() const { return frame_; }
    double x(SimTime t) const;
    double y(int band, double metres) const;
    double bandTop(int band) const { return bandTop_[band]; }
    double bandBottom(int band) const;
    double stationY(int band, int station) const;

private:
    GraphLines lines_;
    GraphFrame frame_;
    double metresScale_ = 0;
    double bandTop_[graphBandCount] = {};
};

// Lateness classes, each drawn in a colour of its own: on time (at most a minute late), more
// than 1, 3 and 5 minutes late.
enum class DelayClass : uint8_t { OnTime, Late1, Late3, Late5 };
DelayClass delayClass(int64_t tenthsLate);

// One straight piece of a path: a run between two stations or a stop at one (m1 == m2).
struct GraphSegment {
    int band = MainBand;
    SimTime t1 = 0, t2 = 0;
    int32_t m1 = 0, m2 = 0;  // metres along the band
    bool stop = false;
    bool open = false;       // its end is an estimate: still running or standing when the record ends
    DelayClass delay = DelayClass::OnTime;
};

// One trip of a train: its pieces in time order.
struct TrainPath {
    std::string train;
    std::vector<GraphSegment> segments;
};

// The planned paths of the trains that run on the days the window touches and that have a
// piece inside it. `firstDay` is the date of simulated day 0; a year of 0 takes every train of
// the timetable on every day. A train's times that go back past midnight continue on the next
// day. Passes (no timed stop) give the straight line past the station.
std::vector<TrainPath> plannedPaths(const GraphLines& lines, const std::vector<TimetableRecord>& timetable,
                                    SimTime from, SimTime to, const CirculationDate& firstDay);

// An arrival ('P') or departure ('O') on a station track, as PROTOKOL.DAT records it.
struct PathEvent {
    char kind = 0;
    SimTime time = 0;
    uint8_t station = 0;
    uint8_t track = 0;
    TrainNumber train;
};

// The actual paths: a train's arrival after its departure from another station is a run, its
// departure after an arrival at the same station a stop. A departure followed at once by the
// arrival of another train on the same track is the end of a train that turned into the next
// of its trainset. What the record leaves open at `end` (a train standing, or running towards
// the next station of its timetable) is drawn up to `end`, the running one where its plan,
// late by its departure delay, puts it. Each piece gets the lateness at its end against the
// timetable, or the lateness it has reached by `end` when open.
std::vector<TrainPath> actualPaths(const GraphLines& lines, const std::vector<PathEvent>& events,
                                   const std::vector<TimetableRecord>& timetable, SimTime end);

// The arrivals and departures the program has written in this run, kept for the live graph.
// Events older than `keptTenths` before the latest are let go, except each train's last one.
struct GraphEventLog {
    static constexpr SimTime keptTenths = 4 * 36000;
    std::vector<PathEvent> events;
    std::size_t pruneAt = 4096;
    uint64_t recorded = 0;  // every event ever recorded, so a reader sees that one came

    void record(const PathEvent& e);
};

// The lateness of an event at simulated time `actual` against the timetable minute, on the
// simulated day nearest to it; tenths of a second, late positive.
int64_t delayAgainst(int minute, SimTime actual);

// The date `days` after (or before, when negative) `date`.
CirculationDate addDays(CirculationDate date, int days);
// Whether the train runs on the date: a train of the running-day calendar on its days; one that
// only the circulation lists name, as the alternative of another, when that other does not run;
// every other train every day.
bool runsOnDate(const std::string& train, const CirculationDate& date, const std::vector<TimetableRecord>& timetable);

// Where a segment crosses the graph's window: the part of it from `from` to `to` in drawing
// coordinates. False when none of it lies inside.
struct GraphLine {
    double x1, y1, x2, y2;
};
bool segmentInWindow(const GraphGeometry& g, const GraphSegment& s, GraphLine& out);
