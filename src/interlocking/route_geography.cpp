/*
 * Works out which station each exit route leads to and answers the questions built on that. The
 * first call to routeAtlas copies the route table, learns each entry signal's station from the
 * entry routes, then follows the line chain behind each exit route to its two ends. Later calls
 * reuse that result, and exitTowards searches it by signal and station.
 */
#include "interlocking/route_geography.h"

#include "interlocking/interlocking_run.h"

namespace {

int stationOfTrackId(InterlockingView w, int id) {
    const int t = findStationTrack(w.layout, id);
    return t == 0 ? 0 : w.layout.stationTracks[t].stationIndex;
}

void build(InterlockingRun w, RouteAtlas& a) {
    a.routes.clear();
    for (const RouteDefinition& def : routeTable(w)) {
        RouteGeography r;
        r.def = def;
        a.routes.push_back(r);
    }
    // Entry routes come first in a pass of their own: the exit pass below looks up both line ends
    // in entrySignalStation, whatever the table's order.
    for (RouteGeography& r : a.routes)
        if (isEntrySignal(r.def.startId)) {
            r.fromStation = stationOfTrackId(w, r.def.endId);
            if (a.entrySignalStation[r.def.startId] == 0) a.entrySignalStation[r.def.startId] = r.fromStation;
        }
    for (RouteGeography& r : a.routes) {
        if (!isExitSignal(r.def.startId) || r.def.routeTarget <= elementIds::lineBase) continue;
        const int sig = findSignal(w.layout, r.def.startId);
        if (sig == 0) continue;
        r.fromStation = stationOfTrackId(w, findStationTrackIdOfSection(w.layout, w.layout.signals[sig].section));
        const int k = lineSectionOfTarget(r.def.routeTarget);
        if (k == 0) continue;
        const int endP = lineChainEnd(w, k, true), endL = lineChainEnd(w, k, false);
        // The end whose entry signal belongs to the departure station is the near one, so the
        // train runs to the other: home at the L end means direction P and the far signal at endP.
        auto home = [&](int end) { return end > elementIds::lineBase && a.entrySignalStation[end] == r.fromStation; };
        int far = 0;
        if (home(endL)) {
            far = endP;
            r.direction = LineDirection::P;
        } else if (home(endP)) {
            far = endL;
            r.direction = LineDirection::L;
        } else {
            continue;
        }
        if (far > elementIds::lineBase) {
            r.farSignal = far;
            r.toStation = a.entrySignalStation[far];
        } else if (far == 0) {
            // A depot line ends in its depot: LH's is dLH, KO's is dKO.
            r.toStation = r.fromStation == 1 ? 10 : r.fromStation == 9 ? 11 : 0;
        }
    }
    for (std::vector<uint16_t>& list : a.from) list.clear();
    // Indexes are stored in table order, so the first match in exitTowards is the earliest table
    // entry.
    for (std::size_t i = 0; i < a.routes.size(); ++i) a.from[a.routes[i].def.startId].push_back(uint16_t(i));
    a.built = true;
}

}  // namespace

const RouteAtlas& routeAtlas(InterlockingRun w) {
    if (!w.atlas.built) build(w, w.atlas);
    return w.atlas;
}

int lineChainEnd(InterlockingView w, int k, bool towardsP) {
    for (int guard = 0; guard < simulatedLineSections + 2; ++guard) {
        const LineSection& s = w.layout.lineSections[k];
        const int next = towardsP ? s.nextP : s.nextL;
        if (next == 0 || next > elementIds::lineBase) return next;
        // A link that is neither a simulated section nor above lineBase also gives -1, before it
        // could index lineSections.
        if (next > simulatedLineSections) return -1;
        k = next;
    }
    return -1;
}

int nextStationAfter(const TimetableRecord& r, int station) {
    const int k = lastStopAt(r, station);
    // Also 0 when the timetable has no stop at the station; the k < 7 test below keeps k + 1
    // inside the stop list.
    if (k == 0 || r.stopStation[k] == r.destinationStation) return 0;
    return (k < 7 && r.stopStation[k + 1] != 0) ? r.stopStation[k + 1] : 0;
}

std::array<int, 2> leavingSignals(const StationTrack& t, Direction direction, int originStation, int destinationStation) {
    std::array<int, 2> signals = {direction == Direction::P ? t.exitSignalP : t.exitSignalL, 0};
    if (direction == Direction::L && originStation == 8 && destinationStation == 9) signals[1] = t.exitSignalP;
    if (direction == Direction::P && originStation == 9 && destinationStation == 8) signals[1] = t.exitSignalL;
    return signals;
}

const RouteGeography* exitTowards(InterlockingRun w, const StationTrack& t, const TimetableRecord& r, int toStation) {
    const RouteAtlas& a = routeAtlas(w);
    // The signal of the train's own direction is tried first, the other only when no route from it
    // reaches the station. The pointer returned is into the atlas and belongs to it.
    for (int e : leavingSignals(t, r.direction, r.originStation, r.destinationStation)) {
        if (e == 0) continue;
        for (uint16_t i : a.from[e])
            if (a.routes[i].toStation == toStation) return &a.routes[i];
    }
    return nullptr;
}
