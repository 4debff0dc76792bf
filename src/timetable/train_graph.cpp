#include "timetable/train_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "layout/diagram.h"
#include "layout/layout.h"
#include "timetable/calendar.h"
#include "timetable/trainsets.h"

namespace {

// The open lines of the railway between neighbouring stations, by band and in line order. A
// line's sections are numbered from `lowEnd` to `highEnd`; `forward` says whether the band
// runs the same way (on the branch it runs from BJ, against the sections' numbering).
struct BandLine {
    int band;
    int line;
    int lowEnd, highEnd;
};

constexpr int LH = 1, NJ = 2, ZH = 3, HK = 4, BJ = 5, HR = 6, KL = 7, OJ = 8, KO = 9;

const BandLine bandLines[] = {
    {MainBand, 1, LH, NJ}, {MainBand, 2, NJ, ZH}, {MainBand, 3, ZH, BJ}, {MainBand, 5, BJ, HR},
    {MainBand, 6, HR, KL}, {MainBand, 7, KL, OJ}, {BranchBand, 4, HK, BJ}, {CogBand, 8, OJ, KO},
};
constexpr int bandFirstStation[graphBandCount] = {LH, BJ, OJ};

bool timedMinute(int m) { return m <= lastMinuteOfDay; }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthLength(int y, int m) {
    static constexpr int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m];
}

struct Point {
    SimTime time;
    int station;
};

// Turns a train's points in time order into pieces: between two stations a run in the band
// that holds both, at one station a stop in the band of the run before it and, when that
// differs, of the run after it. A stop with no run next to it goes into the station's first band.
void piecesOf(const GraphLines& lines, const std::vector<Point>& pts, TrainPath& path) {
    std::vector<int> runBand(pts.size(), -1);  // band of the run from point i to i + 1
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (pts[i].station != pts[i + 1].station) runBand[i] = lines.bandOf(pts[i].station, pts[i + 1].station);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[i + 1];
        if (a.station != b.station) {
            if (runBand[i] < 0) continue;
            GraphSegment s;
            s.band = runBand[i];
            s.t1 = a.time;
            s.t2 = b.time;
            s.m1 = lines.metresOf(s.band, a.station);
            s.m2 = lines.metresOf(s.band, b.station);
            path.segments.push_back(s);
            continue;
        }
        const int before = i > 0 ? runBand[i - 1] : -1;
        const int after = i + 2 < pts.size() ? runBand[i + 1] : -1;
        int bands[2] = {before, after != before ? after : -1};
        if (bands[0] < 0 && bands[1] < 0) bands[0] = lines.firstBandOf(a.station);
        for (int band : bands) {
            if (band < 0) continue;
            GraphSegment s;
            s.band = band;
            s.t1 = a.time;
            s.t2 = b.time;
            s.m1 = s.m2 = lines.metresOf(band, a.station);
            s.stop = true;
            path.segments.push_back(s);
        }
    }
}

bool touches(const TrainPath& p, SimTime from, SimTime to) {
    for (const GraphSegment& s : p.segments)
        if (std::min(s.t1, s.t2) <= to && std::max(s.t1, s.t2) >= from) return true;
    return false;
}

// The stop of the record at the station whose time of that kind is timed; 0 when none is.
int timedStop(const TimetableRecord& r, int station, bool arrival) {
    for (int j = 1; j <= 7; ++j) {
        if (r.stopStation[j] != station) continue;
        if (timedMinute(arrival ? r.arrivalTime[j] : r.departureTime[j])) return j;
    }
    return 0;
}

// Lateness of an event against the record, or nothing to compare with.
bool lateness(const TimetableRecord* r, int station, bool arrival, SimTime t, int64_t& late) {
    if (!r) return false;
    const int j = timedStop(*r, station, arrival);
    if (j == 0) return false;
    late = delayAgainst(arrival ? r->arrivalTime[j] : r->departureTime[j], t);
    return true;
}

// The station after the train's stop at `station`, and the planned minutes of leaving that
// stop and of reaching the next; false when the record has no timed next stop.
bool plannedNextLeg(const TimetableRecord& r, int station, int& next, int& leave, int& reach) {
    int j = 0;
    for (int k = 1; k <= 7; ++k)
        if (r.stopStation[k] == station) j = k;
    if (j == 0) return false;
    for (int k = j + 1; k <= 7; ++k) {
        if (r.stopStation[k] == 0) continue;
        next = r.stopStation[k];
        leave = r.departureTime[j];
        reach = timedMinute(r.arrivalTime[k]) ? r.arrivalTime[k] : r.departureTime[k];
        return timedMinute(leave) && timedMinute(reach);
    }
    return false;
}

// The state of one train while the events are read.
struct Trip {
    int path = -1;           // index into the paths, -1 between trips
    bool standing = false;   // since `since` at `station`; otherwise running from there
    SimTime since = 0;
    int station = 0;
    int64_t lastLate = 0;    // lateness at the last event that had one
};

}  // namespace

int32_t GraphLines::metresOf(int band, int station) const {
    for (const GraphStation& s : stations)
        if (s.band == band && s.station == station) return s.metres;
    return -1;
}

int GraphLines::bandOf(int a, int b) const {
    for (int band = 0; band < graphBandCount; ++band)
        if (metresOf(band, a) >= 0 && metresOf(band, b) >= 0) return band;
    return -1;
}

int GraphLines::firstBandOf(int station) const {
    for (int band = 0; band < graphBandCount; ++band)
        if (metresOf(band, station) >= 0) return band;
    return -1;
}

GraphLines graphLines(const LayoutTables& layout) {
    GraphLines g;
    for (int band = 0; band < graphBandCount; ++band) {
        int at = bandFirstStation[band];
        int32_t metres = 0;
        g.stations.push_back({at, band, 0});
        // The band's lines follow each other from its first station.
        for (bool found = true; found;) {
            found = false;
            for (const BandLine& l : bandLines) {
                if (l.band != band || (l.lowEnd != at && l.highEnd != at)) continue;
                const int other = l.lowEnd == at ? l.highEnd : l.lowEnd;
                if (g.metresOf(band, other) >= 0) continue;
                int32_t length = 0;
                for (int k = 1; k <= simulatedLineSections; ++k)
                    if (lineOfSection(k) == l.line) length += std::max<int32_t>(layout.lineSections[k].length, 0);
                metres += length;
                g.stations.push_back({other, band, metres});
                at = other;
                found = true;
                break;
            }
        }
        g.bandLength[band] = metres;
    }
    return g;
}

GraphGeometry::GraphGeometry(const GraphLines& lines, const GraphFrame& frame) : lines_(lines), frame_(frame) {
    double total = 0;
    for (int32_t l : lines.bandLength) total += std::max<int32_t>(l, 1);
    const double height = frame.bottom - frame.top - frame.bandGap * (graphBandCount - 1);
    metresScale_ = height / total;
    double y = frame.top;
    for (int band = 0; band < graphBandCount; ++band) {
        bandTop_[band] = y;
        y += std::max<int32_t>(lines.bandLength[band], 1) * metresScale_ + frame.bandGap;
    }
}

double GraphGeometry::x(SimTime t) const {
    const double span = double(frame_.to) - double(frame_.from);
    return frame_.left + (double(t) - double(frame_.from)) * (frame_.right - frame_.left) / (span > 0 ? span : 1);
}

double GraphGeometry::y(int band, double metres) const { return bandTop_[band] + metres * metresScale_; }

double GraphGeometry::bandBottom(int band) const { return y(band, lines_.bandLength[band]); }

double GraphGeometry::stationY(int band, int station) const { return y(band, lines_.metresOf(band, station)); }

DelayClass delayClass(int64_t late) {
    if (late > 5 * tenthsPerMinute) return DelayClass::Late5;
    if (late > 3 * tenthsPerMinute) return DelayClass::Late3;
    if (late > 1 * tenthsPerMinute) return DelayClass::Late1;
    return DelayClass::OnTime;
}

// In 64 bits: a time from a protocol file may lie anywhere in 32 bits, and the day after it
// beyond them. The nearest day is at most a day and a half away, so the result fits an int.
int64_t delayAgainst(int minute, SimTime actual) {
    int64_t best = 0;
    bool first = true;
    for (int64_t day = actual / tenthsPerDay - 1; day <= actual / tenthsPerDay + 1; ++day) {
        if (day < 0) continue;
        const int64_t d = int64_t(actual) - (day * tenthsPerDay + int64_t(minute) * tenthsPerMinute);
        if (first || std::llabs(d) < std::llabs(best)) best = d;
        first = false;
    }
    return best;
}

CirculationDate addDays(CirculationDate date, int days) {
    int y = date.year, m = date.month, d = date.day;
    if (m < 1 || m > 12 || d < 1) return date;
    for (; days > 0; --days)
        if (++d > monthLength(y, m)) {
            d = 1;
            if (++m > 12) { m = 1; ++y; }
        }
    for (; days < 0; ++days)
        if (--d < 1) {
            if (--m < 1) { m = 12; --y; }
            d = monthLength(y, m);
        }
    return {uint16_t(d), uint16_t(m), uint16_t(y)};
}

bool runsOnDate(const std::string& train, const CirculationDate& date, const std::vector<TimetableRecord>& timetable) {
    if (calendarGroupOf(train) >= 0) return runsOn(train, date);
    // A train that only the circulation lists lead to runs when the train they prefer does not.
    for (const TimetableRecord& r : timetable)
        if (r.nextTrain == train) return true;
    bool alternative = false;
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& c = circulationLists[k];
        if (train != c.otherwise) continue;
        alternative = true;
        if (!runsOn(c.ifRuns, date)) return true;
    }
    return !alternative;
}

std::vector<TrainPath> plannedPaths(const GraphLines& lines, const std::vector<TimetableRecord>& timetable,
                                    SimTime from, SimTime to, const CirculationDate& firstDay) {
    std::vector<TrainPath> paths;
    // A train of the day before may still run after midnight.
    const int64_t firstDayIndex = std::max<int64_t>(0, int64_t(from) / tenthsPerDay - 1);
    const int64_t lastDayIndex = std::max<int64_t>(0, int64_t(to) / tenthsPerDay);
    for (int64_t day = firstDayIndex; day <= lastDayIndex; ++day) {
        const CirculationDate date = addDays(firstDay, int(day));
        for (const TimetableRecord& r : timetable) {
            const std::string number = r.trainNumber.str();
            if (firstDay.year != 0 && !runsOnDate(number, date, timetable)) continue;
            std::vector<Point> pts;
            int64_t base = day * tenthsPerDay;
            int last = -1;
            auto add = [&](int minute, int station) {
                if (minute < last) base += tenthsPerDay;
                last = minute;
                const int64_t t = base + int64_t(minute) * tenthsPerMinute;
                pts.push_back({SimTime(std::min<int64_t>(t, idleTime - 1)), station});
            };
            for (int j = 1; j <= 7; ++j) {
                const int s = r.stopStation[j];
                if (s == 0) continue;
                if (timedMinute(r.arrivalTime[j])) add(r.arrivalTime[j], s);
                if (timedMinute(r.departureTime[j])) add(r.departureTime[j], s);
            }
            TrainPath p;
            p.train = number;
            piecesOf(lines, pts, p);
            if (!p.segments.empty() && touches(p, from, to)) paths.push_back(std::move(p));
        }
    }
    return paths;
}

std::vector<TrainPath> actualPaths(const GraphLines& lines, const std::vector<PathEvent>& events,
                                   const std::vector<TimetableRecord>& timetable, SimTime end) {
    std::unordered_map<std::string, const TimetableRecord*> records;
    for (const TimetableRecord& r : timetable) records.emplace(r.trainNumber.str(), &r);
    auto recordOf = [&](const std::string& n) -> const TimetableRecord* {
        auto it = records.find(n);
        return it == records.end() ? nullptr : it->second;
    };

    std::vector<TrainPath> paths;
    std::unordered_map<std::string, Trip> trips;
    auto add = [&](Trip& trip, GraphSegment s) {
        if (s.m1 < 0 || s.m2 < 0) return;
        paths[std::size_t(trip.path)].segments.push_back(s);
    };
    // The band of a stop: that of the run into it, else that of the planned run out of it.
    auto stopBand = [&](const Trip& trip, const TimetableRecord* r) {
        const TrainPath& p = paths[std::size_t(trip.path)];
        for (auto it = p.segments.rbegin(); it != p.segments.rend(); ++it)
            if (!it->stop) return lines.metresOf(it->band, trip.station) >= 0 ? it->band : lines.firstBandOf(trip.station);
        int next = 0, leave = 0, reach = 0;
        if (r && plannedNextLeg(*r, trip.station, next, leave, reach) && lines.bandOf(trip.station, next) >= 0)
            return lines.bandOf(trip.station, next);
        return lines.firstBandOf(trip.station);
    };
    auto stopSegment = [&](const Trip& trip, const TimetableRecord* r, SimTime until) {
        GraphSegment s;
        s.band = stopBand(trip, r);
        if (s.band < 0) return s;
        s.stop = true;
        s.t1 = trip.since;
        s.t2 = until;
        s.m1 = s.m2 = lines.metresOf(s.band, trip.station);
        return s;
    };
    // A stop up to `until`: late by `after` at its end, and when it outlasted its planned
    // departure `planned`, with the lateness it came with (`before`) up to that moment.
    auto addStop = [&](Trip& trip, const TimetableRecord* r, SimTime until, int64_t before, int64_t after,
                       const int64_t* planned, bool open) {
        GraphSegment s = stopSegment(trip, r, until);
        if (s.band < 0) return;
        s.open = open;
        if (planned && *planned > s.t1 && *planned < s.t2 && delayClass(before) != delayClass(after)) {
            GraphSegment first = s;
            first.t2 = SimTime(*planned);
            first.delay = delayClass(before);
            first.open = false;
            add(trip, first);
            s.t1 = SimTime(*planned);
        }
        s.delay = delayClass(after);
        add(trip, s);
    };

    for (std::size_t k = 0; k < events.size(); ++k) {
        const PathEvent& e = events[k];
        const std::string number = e.train.str();
        const TimetableRecord* r = recordOf(number);
        Trip& trip = trips[number];
        if (trip.path < 0) {
            trip = Trip{};
            trip.path = int(paths.size());
            paths.push_back({number, {}});
            trip.standing = e.kind == 'P';
            trip.since = e.time;
            trip.station = e.station;
            if (e.kind == 'P') continue;
        }
        if (e.kind == 'P') {
            if (!trip.standing && trip.station != e.station) {
                GraphSegment s;
                s.band = lines.bandOf(trip.station, e.station);
                if (s.band >= 0) {
                    s.t1 = trip.since;
                    s.t2 = e.time;
                    s.m1 = lines.metresOf(s.band, trip.station);
                    s.m2 = lines.metresOf(s.band, e.station);
                    int64_t late = trip.lastLate;
                    if (lateness(r, e.station, true, e.time, late)) trip.lastLate = late;
                    s.delay = delayClass(late);
                    add(trip, s);
                }
            }
            trip.standing = true;
            trip.since = e.time;
            trip.station = e.station;
            continue;
        }
        // A departure.
        const bool endsTrain = k + 1 < events.size() && events[k + 1].kind == 'P' && events[k + 1].time == e.time &&
                               events[k + 1].station == e.station && events[k + 1].track == e.track &&
                               !(events[k + 1].train == e.train);
        const int64_t before = trip.lastLate;
        int64_t late = before;
        const bool timed = !endsTrain && lateness(r, e.station, false, e.time, late);
        if (timed) trip.lastLate = late;
        const int64_t planned = int64_t(e.time) - late;
        if (trip.standing && trip.station == e.station) addStop(trip, r, e.time, before, late, timed ? &planned : nullptr, false);
        if (endsTrain) {
            trip.path = -1;
            continue;
        }
        trip.standing = false;
        trip.since = e.time;
        trip.station = e.station;
    }

    // What is still going on when the record ends.
    constexpr SimTime longestOpenRun = 3 * tenthsPerHour;
    for (auto& [number, trip] : trips) {
        if (trip.path < 0 || end < trip.since || (!trip.standing && end == trip.since)) continue;
        const TimetableRecord* r = recordOf(number);
        if (trip.standing) {
            int64_t due = 0;
            const bool timed = lateness(r, trip.station, false, end, due);
            const int64_t planned = int64_t(end) - due;
            addStop(trip, r, end, trip.lastLate, timed ? std::max(trip.lastLate, due) : trip.lastLate,
                    timed ? &planned : nullptr, true);
            continue;
        }
        int next = 0, leave = 0, reach = 0;
        if (!r || end - trip.since > longestOpenRun || !plannedNextLeg(*r, trip.station, next, leave, reach)) continue;
        const int band = lines.bandOf(trip.station, next);
        if (band < 0) continue;
        int runMinutes = reach - leave;
        if (runMinutes <= 0) runMinutes += 24 * 60;
        const double share = std::min(1.0, double(end - trip.since) / (double(runMinutes) * tenthsPerMinute));
        GraphSegment s;
        s.band = band;
        s.t1 = trip.since;
        s.t2 = end;
        s.m1 = lines.metresOf(band, trip.station);
        s.m2 = int32_t(std::lround(s.m1 + (lines.metresOf(band, next) - s.m1) * share));
        int64_t late = trip.lastLate;
        int64_t overdue = 0;
        if (lateness(r, next, true, end, overdue)) late = std::max(late, overdue);
        s.delay = delayClass(late);
        s.open = true;
        add(trip, s);
    }
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const TrainPath& p) { return p.segments.empty(); }),
                paths.end());
    return paths;
}

void GraphEventLog::record(const PathEvent& e) {
    events.push_back(e);
    ++recorded;
    if (events.size() < pruneAt) return;
    const SimTime keepFrom = e.time - keptTenths;
    std::unordered_map<std::string, std::size_t> lastOf;
    for (std::size_t i = 0; i < events.size(); ++i) lastOf[events[i].train.str()] = i;
    std::vector<PathEvent> kept;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].time >= keepFrom || lastOf[events[i].train.str()] == i) kept.push_back(events[i]);
    events.swap(kept);
    // The next pruning comes after as many events again as are kept, so it costs little per event.
    pruneAt = std::max<std::size_t>(4096, events.size() * 2);
}

bool segmentInWindow(const GraphGeometry& g, const GraphSegment& s, GraphLine& out) {
    const GraphFrame& f = g.frame();
    SimTime t1 = s.t1, t2 = s.t2;
    if (std::max(t1, t2) < f.from || std::min(t1, t2) > f.to) return false;
    const double y1 = g.y(s.band, s.m1), y2 = g.y(s.band, s.m2);
    const double dt = double(t2) - double(t1);
    auto yAt = [&](SimTime t) { return dt == 0 ? y1 : y1 + (y2 - y1) * ((double(t) - double(t1)) / dt); };
    const SimTime a = std::max(std::min(t1, t2), f.from), b = std::min(std::max(t1, t2), f.to);
    const SimTime start = t1 <= t2 ? a : b, stop = t1 <= t2 ? b : a;
    out = {g.x(start), yAt(start), g.x(stop), yAt(stop)};
    return true;
}
