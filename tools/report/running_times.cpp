#include "report/running_times.h"

#include <algorithm>

#include "console/world.h"
#include "traffic/depot_tables.h"

namespace {

// A track label as the protocol stores it: the number it reads as, 0 for a label that is no
// number ("9a"), in one byte.
int labelNumber(std::string_view label) {
    if (label.empty() || label.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    int n = 0;
    for (char c : label) n = (n * 10 + (c - '0')) & 0xff;
    return n;
}

// The station track that the protocol names by station and track number: one a train can
// stand on and leave from (exit pieces carry labels too).
int trackByNumber(const World& w, int station, int number) {
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = w.layout.stationTracks[i];
        if (t.stationIndex != station || t.trackKind != 'D' || (t.exitSignalL == 0 && t.exitSignalP == 0)) continue;
        if (labelNumber(t.trackLabel.view()) == number) return i;
    }
    return 0;
}

}  // namespace

std::optional<SimTime> LayoutRunningTimes::leg(const TimetableRecord& r, int from, int fromTrack, int to,
                                               int toTrack) const {
    World& w = *w_;
    if (r.maxSpeed <= 0) return std::nullopt;
    SimTime before = 0;
    int signal = 0;
    if (from == 10 || from == 11) {
        // Out of a depot: five minutes on the depot line, then its station end section.
        const DepotConstants& c = depots[from == 10 ? 0 : 1];
        before = 3000 + lineRunTime(w, c.stationEndSection, LineDirection::L, r.maxSpeed);
        signal = lineChainEnd(w, c.stationEndSection, false);
    } else {
        const int ti = trackByNumber(w, from, fromTrack);
        if (ti == 0) return std::nullopt;
        const RouteGeography* exit = exitTowards(w, w.layout.stationTracks[ti], r, to);
        if (exit == nullptr || exit->farSignal == 0) return std::nullopt;
        before = routeRunTime(w, exit->def, r.maxSpeed, true) +
                 lineRunTime(w, lineSectionOfTarget(exit->def.routeTarget), exit->direction, r.maxSpeed);
        signal = exit->farSignal;
    }
    // Into the track it reached, or, when it has not arrived, the quickest way into the station.
    std::optional<SimTime> best;
    for (const RouteGeography& p : routeAtlas(w).routes) {
        if (p.def.startId != signal) continue;
        const int ti = findStationTrack(w.layout, p.def.endId);
        if (ti == 0 || w.layout.stationTracks[ti].stationIndex != to) continue;
        if (toTrack != 0 && ti != trackByNumber(w, to, toTrack)) continue;
        const SimTime t = before + routeRunTime(w, p.def, r.maxSpeed, false);
        if (!best || t < *best) best = t;
    }
    return best;
}

std::optional<SimTime> LayoutRunningTimes::pullOut(int station, int track) const {
    const int ti = trackByNumber(*w_, station, track);
    if (ti == 0) return std::nullopt;
    return pullOutTime(*w_, w_->layout.stationTracks[ti]);
}
