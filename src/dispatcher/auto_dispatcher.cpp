// The automatic dispatcher. Every few simulated seconds it looks at the railway as a person at
// the desk would: trains on the line get their entry route onto a free platform track that
// suits where they go next; depot prompts get "ANO" when the service train can come in on time
// without taking a track a timetabled train was sent for; trains due to leave get their exit
// route when the line is free in their direction and the next station will have a track for
// them by the time they reach its entry signal. All of it through route clicks.
//
// Looking ahead rests on the running-time rule and on the trains standing at the next station:
// a track counts as coming free when its train leaves by its own time over another line than
// the one ours arrives on, towards a station that will in turn have room for it. A track a
// train was sent for is kept for it until it arrives.
#include "dispatcher/auto_dispatcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "dispatcher/dispatcher_run.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "traffic/depot_tables.h"

namespace {

constexpr SimTime lookInterval = 3 * tenthsPerSecond;    // between looks
constexpr SimTime reservationLifetime = tenthsPerHour;   // a reservation never outlives its train's run
constexpr SimTime refusalPause = 30 * tenthsPerSecond;   // a refused route is not clicked again meanwhile
constexpr SimTime lineClearing = 30 * tenthsPerSecond;   // from a train reaching an entry signal to its line being free
constexpr SimTime depotEarly = tenthsPerMinute;          // how early a service train may reach the entry signal
constexpr int foresight = 2;                    // stations deep that a track is trusted to come free

SignalState signalState(const DispatcherRun& w, int id) {
    const int sig = findSignal(w.layout, id);
    return sig == 0 ? SignalState::None : w.layout.signals[sig].state;
}

int lineOfExit(const RouteGeography& exit) {
    const int k = lineSectionOfTarget(exit.def.routeTarget);
    return k == 0 ? 0 : lineOfSection(k);
}

bool wasRefused(const DispatcherRun& w, const RouteDefinition& r) {
    for (const RefusedRoute& f : w.autoDispatch.refused)
        if (f.start == r.startId && f.end == r.endId && w.now < f.until) return true;
    return false;
}

// Clicked only when the interlocking would set it now, so that refused clicks stay rare.
bool looksSettable(const DispatcherRun& w, const RouteGeography& r) {
    return !wasRefused(w, r.def) && routeSettable(w, r.def) == RouteRefusal::None;
}

// Two clicks, as the operator makes them. True when the start signal shows proceed afterwards;
// a route the interlocking refused is left alone for a while.
bool click(const DispatcherRun& w, const RouteDefinition& r) {
    InterlockingState& il = w.ilk;
    if (il.clickCount != 0 || il.selectedStart != 0) return false;  // a person is choosing a route
    const int start = r.startId, end = r.endId;
    ++il.clickCount;
    routeClick(w, start);
    if (il.clickCount == 1 && il.selectedStart == start) {
        ++il.clickCount;
        routeClick(w, end);
    }
    if (signalState(w, start) == SignalState::Proceed) return true;
    auto& refused = w.autoDispatch.refused;
    std::erase_if(refused, [&](const RefusedRoute& f) { return w.now >= f.until; });
    refused.push_back({uint8_t(start), uint8_t(end), w.now + refusalPause});
    return false;
}

// ---- the entries a look has to look at ----

// A look goes over every line section and station track, 30,000 times a day, and nearly all
// of them have nothing for it. The two masks below pick the entries that can matter with one
// or two byte tests each, in loops unrolled so that an entry without a train costs about two
// instructions; whoever uses an entry still tests it in full, in the same order as a loop
// over all entries would. A mask taken before a job's clicks still holds every entry the job
// would have found itself, because the dispatcher's clicks never put a train on a line
// section or a station track nor change a track's stage: route setting writes the
// interlocking's state, signals, section reservations and the section times; only the
// traffic's movement and departure countdown, in the main loop's scans, write the others.

// Bit k for line section k occupied by a train.
uint32_t lineSectionsWithTrains(const LayoutTables& L) {
    static_assert(simulatedLineSections < 32);
    uint32_t m = 0;
#pragma GCC unroll 24
    for (int k = 1; k <= simulatedLineSections; ++k)
        if (L.lineSections[k].state == LineSectionState::Occupied) m |= uint32_t(1) << k;
    return m;
}

// Bit ti for station track ti holding a train that is due to leave within two minutes or is
// ready. A track without a train shows the ready stage, so the train is the first test.
uint64_t tracksWithTrainsDue(const LayoutTables& L) {
    static_assert(stationTrackCount < 64);
    uint64_t m = 0;
#pragma GCC unroll 53
    for (int ti = 1; ti <= stationTrackCount; ++ti) {
        const StationTrack& t = L.stationTracks[ti];
        if (t.trainNumber.empty()) continue;
        if (t.departureState == DepartureStage::WithinTwoMinutes || t.departureState == DepartureStage::Ready)
            m |= uint64_t(1) << ti;
    }
    return m;
}

// ---- reservations ----

int reservedTrack(const DispatcherRun& w, std::string_view train) {
    for (const Reservation& r : w.autoDispatch.reservations)
        if (r.train == train) return r.track;
    return 0;
}

bool reservedForOther(const DispatcherRun& w, int track, std::string_view train) {
    for (const Reservation& r : w.autoDispatch.reservations)
        if (r.track == track && !(r.train == train)) return true;
    return false;
}

void reserve(const DispatcherRun& w, int track, std::string_view train, int origin) {
    auto& list = w.autoDispatch.reservations;
    std::erase_if(list, [&](const Reservation& r) { return r.train == train; });
    list.push_back({track, TrainNumber(train), w.now, origin});
}

// Whether two train numbers read the same: the same length, and the same characters up to it,
// compared as six bytes under a mask. The library's compare of the texts calls memcmp, and
// every look compares the number of each reservation with those on the line.
inline bool sameNumber(const TrainNumber& a, const TrainNumber& b) {
    const std::size_t length = a.view().size();  // at most 6
    if (b.view().size() != length) return false;
    const auto chars = [](const TrainNumber& n) {
        const auto at = [&](int i) { return uint64_t(uint8_t(n.chars[i])) << (8 * i); };
        return at(0) | at(1) | at(2) | at(3) | at(4) | at(5);  // one load, as compiled
    };
    return ((chars(a) ^ chars(b)) & ((uint64_t(1) << (8 * length)) - 1)) == 0;
}

// Whether the train runs on the line (onTheLine: lineSectionsWithTrains) or holds a set route.
bool runningOnTheWay(const DispatcherRun& w, uint32_t onTheLine, const TrainNumber& train) {
    for (uint32_t m = onTheLine; m != 0; m &= m - 1)
        if (sameNumber(w.layout.lineSections[std::countr_zero(m)].trainNumber, train)) return true;
    for (int j = 1; j <= setRouteSlots; ++j)
        if (w.ilk.setRoutes[j].startId != 0 && sameNumber(w.ilk.setRoutes[j].trainNumber, train)) return true;
    return false;
}

// A reservation lasts while its train waits to leave where it was sent from or is on its way.
void dropStaleReservations(const DispatcherRun& w, uint32_t onTheLine) {
    std::erase_if(w.autoDispatch.reservations, [&](const Reservation& r) {
        if (w.now - r.since > reservationLifetime) return true;
        const bool waiting = r.origin != 0 && w.layout.stationTracks[r.origin].trainNumber == r.train.view();
        return !waiting && !runningOnTheWay(w, onTheLine, r.train);
    });
}

// ---- the railway seen ahead ----

bool trackFree(const DispatcherRun& w, int ti) {
    const StationTrack& t = w.layout.stationTracks[ti];
    return t.trackKind == 'D' && t.trainNumber.empty() && w.layout.trackSections[t.section].state == TrackSectionState::Free;
}

// The train's record in the timetable, null when it has none. The dispatcher only reads
// records, so it takes them where the lookup keeps them instead of copying one per question.
const TimetableRecord* lookUp(const DispatcherRun& w, std::string_view train) {
    return findTimetableRecord(w.tt, w.files(), train);
}

// When the train standing on track t may leave: now once it is ready, else right after its
// departure time; idleTime when it has none.
SimTime readyAt(const DispatcherRun& w, const StationTrack& t) {
    const SimTime now = w.now;
    if (t.departureState == DepartureStage::Ready) return now;
    if (t.departureTime == idleTime) return idleTime;
    return std::max(now, t.departureTime + 1);
}

// When the train of record r, ready on track t at `ready` and leaving by `exit`, has its head
// enter the last line section before the far station's entry signal: its entry route must be
// set by then, or it is held there.
SimTime entryDue(const DispatcherRun& w, const StationTrack& t, const RouteGeography& exit, const TimetableRecord& r,
                 SimTime ready) {
    SimTime last = 0;
    const SimTime line =
        lineRunTime(w, lineSectionOfTarget(exit.def.routeTarget), exit.direction, r.maxSpeed, &last);
    return ready + pullOutTime(w, t) + routeRunTime(w, exit.def, r.maxSpeed, true) + line - last;
}

// How well track ti suits a train arriving with record r: 2 when the train (or, at its
// destination, the next train of its trainset) can leave from there towards where it goes.
int suitability(const DispatcherRun& w, int ti, const TimetableRecord& r) {
    const StationTrack& t = w.layout.stationTracks[ti];
    if (t.stationIndex != r.destinationStation) {
        const int next = nextStationAfter(r, t.stationIndex);
        return (next == 0 || exitTowards(w, t, r, next)) ? 2 : 1;
    }
    std::string successor = r.nextTrain.str();
    if (successor == "*") successor = continuationOf(w, r.trainNumber.view());
    const TimetableRecord* s = successor.empty() ? nullptr : lookUp(w, successor);
    if (s == nullptr) return 1;
    const int next = nextStationAfter(*s, t.stationIndex);
    return (next != 0 && exitTowards(w, t, *s, next)) ? 2 : 1;
}

struct Room {
    const RouteGeography* entry = nullptr;
    int track = 0;
    SimTime freeAt = 0;
    int score = 0;
};

std::vector<Room> roomsAt(const DispatcherRun& w, int signal, const TimetableRecord& r, int line, SimTime by, int depth);

// When the opposing trains on `line` will have come in at the station of track `except`, so
// that a train there can leave over it in direction d; idleTime when one of them has no other
// track to go to there.
SimTime lineFreeFor(const DispatcherRun& w, int line, LineDirection d, int except) {
    const LineDirection flag = w.ilk.lineDirections[line];
    if (flag == LineDirection::Unclaimed || flag == d) return w.now;
    const int station = w.layout.stationTracks[except].stationIndex;
    SimTime free = w.now;
    for (int k = 1; k <= simulatedLineSections; ++k) {
        const LineSection& s = w.layout.lineSections[k];
        if (lineOfSection(k) != line || s.state == LineSectionState::Free) continue;
        const TimetableRecord* r = s.state == LineSectionState::Occupied ? lookUp(w, s.trainNumber.view()) : nullptr;
        if (r == nullptr) return idleTime;
        const int signal = lineChainEnd(w, k, flag == LineDirection::P);
        if (signal <= 200 || routeAtlas(w).entrySignalStation[signal] != station) return idleTime;
        const int kept = reservedTrack(w, r->trainNumber.view());
        if (kept == 0 || kept == except) return idleTime;
        free = std::max(free, w.now + lineRunTime(w, k, flag, r->maxSpeed) + lineClearing);
    }
    return free;
}

// When station track ti will be free for a train coming in over `line`: now when it is free;
// for a standing train that leaves by its time over another line, towards a station that will
// have room for it, when its tail will have cleared the track; idleTime when that cannot be
// foreseen.
SimTime freeFrom(const DispatcherRun& w, int ti, int line, int depth) {
    if (trackFree(w, ti)) return w.now;
    const StationTrack& t = w.layout.stationTracks[ti];
    const TimetableRecord* found = t.trainNumber.empty() ? nullptr : lookUp(w, t.trainNumber.view());
    if (found == nullptr || found->maxSpeed <= 0) return idleTime;
    const TimetableRecord& r = *found;
    const int next = nextStationAfter(r, t.stationIndex);
    const RouteGeography* exit = next == 0 ? nullptr : exitTowards(w, t, r, next);
    if (exit == nullptr || lineOfExit(*exit) == 0 || lineOfExit(*exit) == line) return idleTime;
    SimTime ready = readyAt(w, t);
    if (ready == idleTime) return idleTime;
    const bool depotLine = exit->farSignal == 0;
    if (!depotLine) ready = std::max(ready, lineFreeFor(w, lineOfExit(*exit), exit->direction, ti));
    if (ready == idleTime) return idleTime;
    if (!depotLine) {
        const SimTime due = entryDue(w, t, *exit, r, ready);
        if (roomsAt(w, exit->farSignal, r, lineOfExit(*exit), due, depth).empty()) return idleTime;
    }
    const int len = w.layout.trackSections[t.section].length;
    return ready + runningTime(len + r.trainLength, stationSpeedLimit);
}

// The tracks at the far end of entry signal `signal` that train r coming in over `line` may
// take and that are free by `by`, the best first: its own reserved track, then tracks it can
// leave from towards where it goes, then those free now. At depth 0 only tracks free now count.
std::vector<Room> roomsAt(const DispatcherRun& w, int signal, const TimetableRecord& r, int line, SimTime by, int depth) {
    const TimetableRecord& rec = r;
    const int kept = reservedTrack(w, rec.trainNumber.view());
    std::vector<Room> rooms;
    if (signal < 0 || signal > 255) return rooms;
    const RouteAtlas& atlas = routeAtlas(w);
    for (uint16_t i : atlas.from[signal]) {
        const RouteGeography& p = atlas.routes[i];
        const int ti = findStationTrack(w.layout, p.def.endId);
        if (ti == 0 || w.layout.stationTracks[ti].trackKind != 'D') continue;
        if (reservedForOther(w, ti, rec.trainNumber.view())) continue;
        const bool freeNow = trackFree(w, ti);
        const SimTime freeAt = freeNow ? w.now : depth > 0 ? freeFrom(w, ti, line, depth - 1) : idleTime;
        if (freeAt > by) continue;
        rooms.push_back({&p, ti, freeAt, suitability(w, ti, rec) * 2 + (ti == kept ? 5 : 0) + (freeNow ? 1 : 0)});
    }
    std::stable_sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) {
        return a.score != b.score ? a.score > b.score : a.freeAt < b.freeAt;
    });
    return rooms;
}

// ---- the three jobs ----

// The train in line section k gets its entry route when it runs towards an entry signal at
// stop.
void bringIn(const DispatcherRun& w, int k) {
    const LineSection& s = w.layout.lineSections[k];
    if (s.state != LineSectionState::Occupied || s.trainNumber.empty()) return;
    const int line = lineOfSection(k);
    const LineDirection d = w.ilk.lineDirections[line];
    if (d != LineDirection::P && d != LineDirection::L) return;
    const int signal = lineChainEnd(w, k, d == LineDirection::P);
    if (signal <= 200 || signalState(w, signal) != SignalState::Stop) return;
    const TimetableRecord* r = lookUp(w, s.trainNumber.view());
    if (r == nullptr) return;
    // Every free track in turn: the interlocking may refuse one that looked settable.
    for (const Room& room : roomsAt(w, signal, *r, line, w.now, 0)) {
        if (!looksSettable(w, *room.entry)) continue;
        if (click(w, room.entry->def)) {
            reserve(w, room.track, r->trainNumber.view(), 0);
            return;
        }
    }
}

void bringInApproachingTrains(const DispatcherRun& w, uint32_t onTheLine) {
    for (uint32_t m = onTheLine; m != 0; m &= m - 1) bringIn(w, std::countr_zero(m));
}

// A service train is let out when it would reach the station about on time and a track there
// will be free for it, one that no timetabled train was sent for; until then the prompt waits.
void answerDepotPrompts(const DispatcherRun& w) {
    for (int depot = 0; depot < depotCount; ++depot) {
        const DepotState& d = w.traffic.depots[depot];
        if (!d.depotPromptOpen) continue;
        const DepotConstants& c = depots[depot];
        const int station = depot == 0 ? 1 : 9;
        const int signal = lineChainEnd(w, c.stationEndSection, false);
        if (signal <= 200) continue;
        TimetableRecord r;
        // The depot line's run up to the station end section, where the entry route is due.
        const SimTime due = w.now + depotLineRunTime;
        const TimetableRecord* found = lookUp(w, d.depotRunTrain.view());
        if (found != nullptr && found->maxSpeed > 0) {
            r = *found;
            if (const int m = lastStopAt(r, station); m != 0 && r.arrivalTime[m] < minutesPerDay) {
                // Not sooner than needed: an early service train holds a track that others need.
                const SimTime atSignal = due + lineRunTime(w, c.stationEndSection, LineDirection::L, r.maxSpeed);
                const SimTime arrival = datedMinute(w, r.arrivalTime[m]);
                if (atSignal < arrival - depotEarly && arrival - w.now < tenthsPerDay / 2) continue;
            }
        } else {
            r = TimetableRecord{};
            r.trainNumber = d.depotRunTrain;
        }
        const std::vector<Room> rooms = roomsAt(w, signal, r, c.line, due + lookInterval, foresight);
        if (rooms.empty()) continue;
        // A click in the middle of the prompt box's "ANO".
        // False when the prompt went instead, its line taken meanwhile: no service train left.
        if (serveDepotPrompt(w, depot, true, c.promptX + 37, c.promptY + 32))
            reserve(w, rooms.front().track, r.trainNumber.view(), 0);
    }
}

// The train on station track ti, due to leave within two minutes or ready, gets its exit
// route when the line is free and the far station will have room for it.
void sendOff(const DispatcherRun& w, int ti) {
    const StationTrack& t = w.layout.stationTracks[ti];
    if (t.trainNumber.empty() || w.layout.trackSections[t.section].state != TrackSectionState::Occupied) return;
    if (t.departureState != DepartureStage::WithinTwoMinutes && t.departureState != DepartureStage::Ready) return;
    const TimetableRecord* found = lookUp(w, t.trainNumber.view());
    if (found == nullptr || found->maxSpeed <= 0) return;
    const TimetableRecord& r = *found;
    const int next = nextStationAfter(r, t.stationIndex);
    if (next == 0) return;
    const RouteGeography* exit = exitTowards(w, t, r, next);
    if (exit == nullptr || !looksSettable(w, *exit)) return;
    int arrivalTrack = 0;
    if (exit->farSignal != 0) {
        // Never send a train onto a single-track line towards a station that will not have
        // a track for it by the time its entry route is due.
        const SimTime due = entryDue(w, t, *exit, r, readyAt(w, t)) + lookInterval;
        std::vector<Room> rooms = roomsAt(w, exit->farSignal, r, lineOfExit(*exit), due, 0);
        if (rooms.empty()) rooms = roomsAt(w, exit->farSignal, r, lineOfExit(*exit), due, foresight);
        if (rooms.empty()) return;
        arrivalTrack = rooms.front().track;
    }
    if (click(w, exit->def) && arrivalTrack != 0) reserve(w, arrivalTrack, r.trainNumber.view(), ti);
}

void sendOffStandingTrains(const DispatcherRun& w) {
    for (uint64_t m = tracksWithTrainsDue(w.layout); m != 0; m &= m - 1) sendOff(w, std::countr_zero(m));
}

}  // namespace

SimTime routeRunTime(DispatcherRun w, const RouteDefinition& r, int speed, bool throughLast) {
    const int v = std::min(speed, stationSpeedLimit);
    SimTime t = 0;
    for (int i = 0; i < 7 && r.pathSections[i] != 0 && r.pathSections[i] <= trackSectionCount; ++i) {
        const bool last = i == 6 || r.pathSections[i + 1] == 0;
        if (last && !throughLast) break;
        t += runningTime(w.layout.trackSections[r.pathSections[i]].length, v);
    }
    return t;
}

SimTime lineRunTime(DispatcherRun w, int k, LineDirection d, int speed, SimTime* last) {
    SimTime t = 0, one = 0;
    for (int guard = 0; guard < simulatedLineSections && 1 <= k && k <= simulatedLineSections; ++guard) {
        const LineSection& s = w.layout.lineSections[k];
        one = runningTime(s.length, speed);
        t += one;
        k = d == LineDirection::P ? s.nextP : s.nextL;
    }
    if (last) *last = one;
    return t;
}

SimTime pullOutTime(DispatcherRun w, const StationTrack& t) {
    return runningTime(w.layout.trackSections[t.section].length, stationSpeedLimit);
}

void autoDispatch(DispatcherRun w) {
    AutoDispatchState& a = w.autoDispatch;
    if (!a.enabled || w.now < a.nextLook) return;
    a.nextLook = w.now + lookInterval;
    // One look at the line for both: dropping reservations writes nothing but the list.
    const uint32_t onTheLine = lineSectionsWithTrains(w.layout);
    dropStaleReservations(w, onTheLine);
    bringInApproachingTrains(w, onTheLine);
    answerDepotPrompts(w);
    sendOffStandingTrains(w);
}
