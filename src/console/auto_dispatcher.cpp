// The automatic dispatcher. Every few simulated seconds it looks at the railway as a person at
// the desk would: trains due to leave get their exit route when the line is free in their
// direction and the next station has a track for them; trains on the line get their entry
// route onto a free platform track that suits where they go next; depot prompts get "ANO"
// once the station can take the service train. All of it through route clicks.
#include "console/auto_dispatcher.h"

#include <string>

#include "common/world.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "traffic/depot_tables.h"

namespace {

constexpr SimTime lookInterval = 30;           // tenths: three simulated seconds between looks
constexpr SimTime reservationLifetime = 36000;  // an hour: a reservation never outlives its train's run

char signalState(const World& w, int id) {
    const int sig = findSignal(w, id);
    return sig == 0 ? 0 : w.layout.signals[sig].state;
}

// What the interlocking would check, seen beforehand so that refused clicks stay rare.
bool looksSettable(const World& w, const RouteGeography& r) {
    if (signalState(w, r.def.startId) != 'S') return false;
    // A damaged record the interlocking would refuse is never clicked.
    for (uint8_t s : r.def.pathSections)
        if (s > trackSectionCount || (s != 0 && w.layout.trackSections[s].state != 'V')) return false;
    for (uint8_t s : r.def.checkSections)
        if (s > trackSectionCount || (s != 0 && w.layout.trackSections[s].state != 'V')) return false;
    if (r.def.routeTarget > 200) {
        const int k = lineSectionOfTarget(r.def.routeTarget);
        if (k == 0) return false;
        if (w.layout.lineSections[k].state != 'V') return false;
        const char flag = w.ilk.lineDirections[lineOfSection(k)];
        const bool depotLine = k >= 21;
        if (!depotLine && flag != '0' && flag != r.direction) return false;
        if (depotLine && w.layout.lineSections[k + 1].state != 'V') return false;
    }
    return firstFreeSetRoute(w) != 0;
}

// Two clicks, as the operator makes them. True when the start signal shows proceed afterwards.
bool click(World& w, int start, int end) {
    InterlockingState& il = w.ilk;
    if (il.clickCount != 0 || il.selectedStart != 0) return false;  // a person is choosing a route
    ++il.clickCount;
    handleRouteClick(w, start);
    if (il.clickCount == 1 && il.selectedStart == start) {
        ++il.clickCount;
        handleRouteClick(w, end);
    }
    return signalState(w, start) == 'V';
}

int reservedTrack(const World& w, std::string_view train) {
    for (const Reservation& r : w.autoDispatch.reservations)
        if (r.train == train) return r.track;
    return 0;
}

bool reservedForOther(const World& w, int track, std::string_view train) {
    for (const Reservation& r : w.autoDispatch.reservations)
        if (r.track == track && !(r.train == train)) return true;
    return false;
}

void reserve(World& w, int track, std::string_view train) {
    auto& list = w.autoDispatch.reservations;
    for (Reservation& r : list)
        if (r.train == train) {
            r.track = track;
            r.since = w.console.simTime;
            return;
        }
    list.push_back({track, TrainNumber(train), w.console.simTime});
}

void dropStaleReservations(World& w) {
    auto& list = w.autoDispatch.reservations;
    for (std::size_t i = 0; i < list.size();) {
        // Tracks are reserved only while free; once taken, the reserved train (or, after a
        // turnaround, its successor) stands there.
        const StationTrack& t = w.layout.stationTracks[list[i].track];
        const bool taken = !t.trainNumber.empty() || w.layout.trackSections[t.section].state == 'O';
        if (taken || w.console.simTime - list[i].since > reservationLifetime)
            list.erase(list.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

bool trackFree(const World& w, int ti) {
    const StationTrack& t = w.layout.stationTracks[ti];
    return t.trackKind == 'D' && t.trainNumber.empty() && w.layout.trackSections[t.section].state == 'V';
}

// How well track ti suits a train arriving with record r: 2 when the train (or, at its
// destination, the next train of its trainset) can leave from there towards where it goes.
int suitability(World& w, int ti, const TimetableRecord& r) {
    const StationTrack& t = w.layout.stationTracks[ti];
    if (t.stationIndex != r.destinationStation) {
        const int next = nextStationAfter(r, t.stationIndex);
        return (next == 0 || exitTowards(w, t, r, next)) ? 2 : 1;
    }
    std::string successor = r.nextTrain.str();
    if (successor == "*") successor = continuationOf(w, r.trainNumber.view());
    if (successor.empty()) return 1;
    findTimetable(w, successor);
    if (!w.tt.found) return 1;
    const TimetableRecord s = w.tt.current;
    const int next = nextStationAfter(s, t.stationIndex);
    return (next != 0 && exitTowards(w, t, s, next)) ? 2 : 1;
}

// The best free track at the far end of entry signal `signal` for train r, with its entry
// route; the train's reserved track first.
const RouteGeography* entryFor(World& w, int signal, const TimetableRecord& r, int* trackOut) {
    const TimetableRecord rec = r;  // suitability() looks other trains up
    const int reserved = reservedTrack(w, rec.trainNumber.view());
    const RouteGeography* best = nullptr;
    int bestScore = 0, bestTrack = 0;
    for (const RouteGeography& p : routeAtlas(w).routes) {
        if (p.def.startId != signal) continue;
        const int ti = findStationTrack(w, p.def.endId);
        if (ti == 0 || !trackFree(w, ti) || reservedForOther(w, ti, rec.trainNumber.view())) continue;
        int score = suitability(w, ti, rec) * 2 + (ti == reserved ? 5 : 0);
        if (score > bestScore) {
            best = &p;
            bestScore = score;
            bestTrack = ti;
        }
    }
    *trackOut = bestTrack;
    return best;
}

void sendOffStandingTrains(World& w) {
    for (int ti = 1; ti <= stationTrackCount; ++ti) {
        const StationTrack& t = w.layout.stationTracks[ti];
        if (t.trainNumber.empty() || w.layout.trackSections[t.section].state != 'O') continue;
        if (t.departureState != 'B' && t.departureState != 'A') continue;
        findTimetable(w, t.trainNumber.view());
        if (!w.tt.found || w.tt.current.maxSpeed <= 0) continue;
        const TimetableRecord r = w.tt.current;
        const int next = nextStationAfter(r, t.stationIndex);
        if (next == 0) continue;
        const RouteGeography* exit = exitTowards(w, t, r, next);
        if (exit == nullptr || !looksSettable(w, *exit)) continue;
        int arrivalTrack = 0;
        if (exit->farSignal != 0) {
            // Never send a train onto a single-track line towards a station that cannot take it.
            if (entryFor(w, exit->farSignal, r, &arrivalTrack) == nullptr) continue;
        }
        const int exitStart = exit->def.startId, exitEnd = exit->def.endId;
        if (click(w, exitStart, exitEnd) && arrivalTrack != 0) reserve(w, arrivalTrack, r.trainNumber.view());
    }
}

void bringInApproachingTrains(World& w) {
    for (int k = 1; k <= simulatedLineSections; ++k) {
        const LineSection& s = w.layout.lineSections[k];
        if (s.state != 'O' || s.trainNumber.empty()) continue;
        const char d = w.ilk.lineDirections[lineOfSection(k)];
        if (d != 'P' && d != 'L') continue;
        const int signal = lineChainEnd(w, k, d == 'P');
        if (signal <= 200 || signalState(w, signal) != 'S') continue;
        findTimetable(w, s.trainNumber.view());
        if (!w.tt.found) continue;
        const TimetableRecord r = w.tt.current;
        int track = 0;
        const RouteGeography* entry = entryFor(w, signal, r, &track);
        if (entry == nullptr || !looksSettable(w, *entry)) continue;
        const int start = entry->def.startId, end = entry->def.endId;
        if (click(w, start, end)) reserve(w, track, r.trainNumber.view());
    }
}

void answerDepotPrompts(World& w) {
    for (int depot = 0; depot < 2; ++depot) {
        if (!w.traffic.depots[depot].depotPromptOpen) continue;
        const int station = depot == 0 ? 1 : 9;
        bool room = false;
        for (int ti = 1; ti <= stationTrackCount; ++ti)
            if (w.layout.stationTracks[ti].stationIndex == station && trackFree(w, ti) &&
                !reservedForOther(w, ti, w.traffic.depots[depot].depotRunTrain.view()))
                room = true;
        if (!room) continue;
        // A click in the middle of the prompt box's "ANO".
        ConsoleState& c = w.console;
        const int16_t x = c.pointerX, y = c.pointerY, mode = c.operatorMode;
        c.pointerX = int16_t(depots[depot].promptX + 37);
        c.pointerY = int16_t(depots[depot].promptY + 32);
        c.operatorMode = 1;
        serveDepotPrompt(w, depot);
        c.pointerX = x;
        c.pointerY = y;
        c.operatorMode = mode;
    }
}

}  // namespace

void autoDispatch(World& w) {
    AutoDispatchState& a = w.autoDispatch;
    if (!a.enabled || w.console.simTime < a.nextLook) return;
    a.nextLook = w.console.simTime + lookInterval;
    dropStaleReservations(w);
    answerDepotPrompts(w);
    bringInApproachingTrains(w);
    sendOffStandingTrains(w);
}
