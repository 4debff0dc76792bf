// Direction letters and running times over the layout: a train leaves and enters each station
// by signals that govern its direction, and its timetable gives it at least the time the
// program's running-time rule needs over the longest track and routes it could be given. What
// the day from midnight needs of the same sums (when a train's entry route holds a track, and
// how long its tail takes to leave one) is here too.
#include <algorithm>
#include <array>

#include "kvac/timetable_checks.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "traffic/depot_tables.h"
#include "traffic/traffic.h"

namespace timetableChecks {

namespace {

// The time of each entry route from signal `e`: from the signal until the head reaches the
// end track, over every section of the route but that track.
std::vector<int> entryRouteTimes(const TimetableCheck& c, int e, int vs) {
    std::vector<int> times;
    for (const RouteDefinition& r : *c.in.routes) {
        if (r.startId != e) continue;
        int sum = 0, n = 0;
        while (n < 7 && r.pathSections[n] != 0) ++n;
        for (int p = 0; p + 1 < n; ++p) sum += tenths(c.sectionLength(r.pathSections[p]), vs);
        times.push_back(sum);
    }
    return times;
}
// The time of each way out of a station onto a line: from a start on a platform track
// over the track and an exit route.
std::vector<int> exitTimes(const TimetableCheck& c, int station, int line, int vs) {
    std::vector<int> times;
    for (int i : c.platformTracks(station)) {
        const StationTrack& st = c.in.layout->stationTracks[i];
        for (int g : {int(st.exitSignalL), int(st.exitSignalP)})
            for (const RouteDefinition* r : c.exitRoutes(g, line)) {
                int sum = tenths(c.sectionLength(st.section), stationSpeedLimit);
                for (int p = 0; p < 7 && r->pathSections[p] != 0; ++p) sum += tenths(c.sectionLength(r->pathSections[p]), vs);
                times.push_back(sum);
            }
    }
    return times;
}

// The longest time from a departure at `from` to the arrival at `to`, over every track and
// route the train could be given; -1 when no route exists.
int legTenths(const TimetableCheck& c, const TimetableTrain& t, int from, int to) {
    const LegLine* ll = legLine(from, to);
    const int v = t.speed, vs = std::min(t.speed, stationSpeedLimit);
    int line = 0;
    for (int k = 1; k <= simulatedLineSections; ++k)
        if (lineOfSection(k) == ll->line) line += tenths(c.in.layout->lineSections[k].length, v);
    int worstEntry = -1;
    if (!isDepot(to)) {
        for (int sum : entryRouteTimes(c, c.entrySignal(ll->line, ll->flag), vs)) worstEntry = std::max(worstEntry, sum);
        if (worstEntry < 0) return -1;
    } else {
        worstEntry = 0;
    }
    if (isDepot(from)) {
        // Out of the depot: the fixed run to the station end section, then that section.
        const LineSection& s = c.in.layout->lineSections[depotStationEnd(ll->line)];
        return depotLineRunTime + tenths(s.length, v) + worstEntry;
    }
    int worstExit = -1;
    for (int sum : exitTimes(c, from, ll->line, vs)) worstExit = std::max(worstExit, sum);
    if (worstExit < 0) return -1;
    return worstExit + line + worstEntry;
}

}  // namespace

Approach approach(const TimetableCheck& c, const TimetableTrain& t, int from, int to) {
    const LegLine* ll = legLine(from, to);
    const int v = t.speed, vs = std::min(t.speed, stationSpeedLimit);
    Approach a;
    const int e = c.entrySignal(ll->line, ll->flag);
    int last = 0;
    for (int k = 1; k <= simulatedLineSections; ++k) {
        if (lineOfSection(k) != ll->line) continue;
        const LineSection& s = c.in.layout->lineSections[k];
        if ((ll->flag == LineDirection::P ? s.nextP : s.nextL) == e) last = tenths(s.length, v);
        else a.toLast += tenths(s.length, v);
    }
    int entry = -1;
    for (int sum : entryRouteTimes(c, e, vs))
        if (entry < 0 || sum < entry) entry = sum;
    a.lastAndEntry = last + std::max(entry, 0);
    if (isDepot(from)) {
        a.toLast = depotLineRunTime;  // the depot line's far section is not timed by the rule
        return a;
    }
    int exit = -1;
    for (int sum : exitTimes(c, from, ll->line, vs))
        if (exit < 0 || sum < exit) exit = sum;
    a.toLast += std::max(exit, 0);
    return a;
}
int clearTrack(const TimetableCheck& c, const TimetableTrain& t, int station) {
    int worst = 0;
    for (int i : c.platformTracks(station))
        worst = std::max(worst, clearing(c.sectionLength(c.in.layout->stationTracks[i].section), t, stationSpeedLimit));
    return worst;
}

void checkDirectionsAndRunningTimes(TimetableCheck& c) {
    if (!c.in.layout || !c.in.routes) return;
    for (const TimetableTrain& t : c.trains) {
        const int o = t.stops.front().station, de = t.stops.back().station;
        for (std::size_t k = 0; k + 1 < t.stops.size(); ++k) {
            const int from = t.stops[k].station, to = t.stops[k + 1].station;
            const LegLine* ll = legLine(from, to);
            if (!ll) continue;
            if (!isDepot(from)) {
                for (int i : c.platformTracks(from)) {
                    const StationTrack& st = c.in.layout->stationTracks[i];
                    const std::array<int, 2> may = leavingSignals(st, t.direction, o, de);
                    for (int g : {int(st.exitSignalL), int(st.exitSignalP)}) {
                        if (c.exitRoutes(g, ll->line).empty()) continue;
                        // A departure leaves only by these (never by a 0, which has no exit routes).
                        const bool leaves = g == may[0] || g == may[1];
                        const Signal* sg = c.signal(g);
                        if (!leaves)
                            c.error(t.number + " runs '" + std::string(1, letterOf(t.direction)) + "' and never leaves track " +
                                    st.trackLabel.str() + " of " + code(from) + " by signal " + std::to_string(g) + " towards " + code(to));
                        else if (sg && sg->direction != t.direction)
                            c.error(t.number + " runs '" + std::string(1, letterOf(t.direction)) + "' but leaves " + code(from) + " by signal " +
                                    std::to_string(g) + ", which governs '" + std::string(1, letterOf(sg->direction)) +
                                    "' trains: a route set late would not start it");
                    }
                }
            }
            if (!isDepot(to)) {
                const Signal* e = c.signal(c.entrySignal(ll->line, ll->flag));
                if (e && e->direction != t.direction)
                    c.error(t.number + " runs '" + std::string(1, letterOf(t.direction)) + "' but enters " + code(to) + " by signal " +
                            std::to_string(e->elementId) + ", which governs '" + std::string(1, letterOf(e->direction)) +
                            "' trains: an entry route set late would not bring it in");
            }
        }
        // Running times between consecutive timed events, through any passed stations.
        std::size_t k = 0;
        while (k + 1 < t.stops.size()) {
            std::size_t j = k + 1;
            int need = 0;
            bool known = true;
            for (;; ++j) {
                const int leg = legLine(t.stops[j - 1].station, t.stops[j].station) ? legTenths(c, t, t.stops[j - 1].station, t.stops[j].station) : -1;
                if (leg < 0) known = false;
                need += std::max(leg, 0);
                if (t.stops[j].arrival != passMark || j + 1 == t.stops.size()) break;
            }
            const int have = (int(t.stops[j].arrival) - int(t.stops[k].departure)) * 600;
            if (!known)
                c.error(t.number + " runs from " + code(t.stops[k].station) + " to " + code(t.stops[j].station) + " over no route of the route table");
            else if (timed(t.stops[j].arrival) && need > have)
                c.error(t.number + " needs " + std::to_string((need + 599) / 600) + " min from " + code(t.stops[k].station) + " to " +
                        code(t.stops[j].station) + " but has " + std::to_string(have / 600));
            k = j;
        }
    }
}

}  // namespace timetableChecks
