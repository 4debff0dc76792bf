// Trains moving through the track sections of a station along a set route: departure from the
// start signal, hand-off to the open line, arrival on a station track, turnaround at the
// destination, and the release of each section behind the tail.
#include <string>

#include "traffic/traffic_run.h"
#include "layout/diagram.h"

namespace {

// The station track standing on the section in front of a signal, 0 when none.
int stationTrackAtSignal(TrafficView w, int signalId) {
    int sig = findSignal(w.layout, signalId);
    if (sig == 0 || signalId > elementIds::lineBase) return 0;
    int id = findStationTrackIdOfSection(w.layout, w.layout.signals[sig].section);
    return id == 0 ? 0 : findStationTrack(w.layout, id);
}

void turnRound(TrafficRun w, StationTrack& t, const TimetableRecord& arrived);

// `rec` is the arriving train's record.
void arrive(TrafficRun w, int i, SetRoute& route, const TimetableRecord& rec) {
    TrackSection& s = w.layout.trackSections[i];
    setOccupyTime(w.layout, s, idleTime);
    setFreeTime(w.layout, s, idleTime);
    route.startId = route.endId = route.routeTarget = 0;

    int ti = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, i));
    if (ti == 0) {  // an entry route must end on a station track; nothing can stand here
        route.trainNumber.clear();
        return;
    }
    StationTrack& t = w.layout.stationTracks[ti];
    t.trainNumber = route.trainNumber.view();
    const std::string arriving = route.trainNumber.str();

    const int m = lastStopAt(rec, t.stationIndex);
    if (m == 0) {
        // The timetable does not stop here: the train stands without a departure time.
        t.departureState = DepartureStage::Waiting;
        t.departureTime = idleTime;
        warnMissingStop(w, arriving, t.stationIndex);
    } else {
        const SimTime now = w.now;
        t.departureTime = datedMinute(w, rec.departureTime[m]);
        t.departureState = DepartureStage::Waiting;
        if (t.departureTime < now + 3000) t.departureState = DepartureStage::WithinFiveMinutes;
        if (t.departureTime < now + 1200) t.departureState = DepartureStage::WithinTwoMinutes;
        if (t.departureTime < now + 300) t.departureTime = now + 300;  // a train stands at least 30 s
        if (passesThrough(rec, t.stationIndex)) {
            // Ready at once; there is no timed departure that could fire later.
            t.departureState = DepartureStage::Ready;
            t.departureTime = idleTime;
        }
    }
    departureChanged(w.layout, t);
    const bool terminates = m != 0 && t.stationIndex == rec.destinationStation;

    appendProtocolRecord(w, 'P', w.now, t.stationIndex, t.trackLabel.view(), arriving);
    drawStandingTrain(w, t.elementId);
    route.trainNumber.clear();

    if (terminates) turnRound(w, t, rec);
    if (t.trainNumber.empty()) return;  // the trainset was withdrawn at its destination

    // An exit route the dispatcher set while the train was arriving.
    const std::optional<TimetableRecord> standing = lookUpRunnableTrain(w, t.trainNumber.view());
    if (!standing) return;
    const TimetableRecord& now = *standing;
    const int exitId = now.direction == Direction::P ? t.exitSignalP : now.direction == Direction::L ? t.exitSignalL : 0;
    const int sig = exitId == 0 ? 0 : findSignal(w.layout, exitId);
    if (sig == 0 || w.layout.signals[sig].state != SignalState::Proceed) return;
    const int slot = setRouteStartingAt(w, exitId);
    if (slot == 0) return;
    SetRoute& exit = w.ilk.setRoutes[slot];
    if (13 <= exit.startId && exit.startId <= 16 &&
        ((exit.endId == 120 && now.destinationStation != 4) || (exit.endId == 119 && now.destinationStation == 4))) {
        w.messageBar().show("Pre vlak " + now.trainNumber.str() + " je postavena vlakova cesta nespravnym smerom.");
        return;
    }
    exit.trainNumber = t.trainNumber.view();
    reserveRouteLine(w, exit);
    startReadyTrain(w, slot, exitId);
}

// Two trainsets would run as the same train: on some days the trainset plan already has the
// next train on the railway when this set arrives to become it. The set that arrives second
// is taken out of service and off its track, and the dispatcher is told, rather than running
// a second train of that number or leaving a set that nothing will ever move on the track.
void withdrawTrainset(TrafficRun w, StationTrack& t, const std::string& arriving, const std::string& next) {
    removeTrainFromBoard(w, arriving);
    clearTrackSection(w, t.section);
    t.departureState = DepartureStage::Ready;
    t.departureTime = idleTime;
    departureChanged(w.layout, t);
    w.messageBar().show("Suprava vlaku " + arriving + " odstavena: vlak " + next + " uz je v prevadzke.");
}

// The arriving train has reached its destination and becomes the next train of its trainset.
void turnRound(TrafficRun w, StationTrack& t, const TimetableRecord& arrived) {
    const std::string arriving = t.trainNumber.str();
    std::string next = arrived.nextTrain.str();
    if (next == "*") next = continuationOf(w, arriving);
    if (next.empty()) {
        // No continuation is known: the trainset stays as it arrived, without a departure.
        t.departureState = DepartureStage::Waiting;
        t.departureTime = idleTime;
        departureChanged(w.layout, t);
        drawStandingTrain(w, t.elementId);
        return;
    }
    const SimTime now = w.now;
    appendProtocolRecord(w, 'O', now, t.stationIndex, t.trackLabel.view(), arriving);
    if (trainInService(w, next)) {
        withdrawTrainset(w, t, arriving, next);
        return;
    }
    t.trainNumber = next;
    appendProtocolRecord(w, 'P', now, t.stationIndex, t.trackLabel.view(), next);
    drawStandingTrain(w, t.elementId);
    trainTurnedRound(w, arriving, next);

    if (const std::optional<TimetableRecord> turned = lookUpRunnableTrain(w, next); !turned) {
        t.departureState = DepartureStage::Waiting;
        t.departureTime = idleTime;
    } else {
        const int first = turned->departureTime[1];
        t.departureTime = datedMinute(w, first);
        const SimTime dayStart = now / tenthsPerDay * tenthsPerDay;
        if (now - dayStart > 756000 && SimTime(first) * tenthsPerMinute < 432000) {
            t.departureState = DepartureStage::Waiting;  // the trainset waits overnight for its first morning train
        } else {
            if (t.departureTime < now + 3000) t.departureState = DepartureStage::WithinFiveMinutes;
            if (t.departureTime < now + 1200) {
                t.departureTime = now + 600;
                t.departureState = DepartureStage::WithinTwoMinutes;
            }
        }
    }
    departureChanged(w.layout, t);
    drawStandingTrain(w, t.elementId);
    compactBoard(w);
}

}  // namespace

void scanTrackSections(TrafficRun w) {
    for (int i = 1; i <= trackSectionCount; ++i) {
        if (w.layout.trackSections[i].occupyTime <= w.now) enterTrackSection(w, i);
        if (w.layout.trackSections[i].freeTime <= w.now) clearTrackSection(w, i);
    }
}

SimTime scanPendingTrackSections(TrafficRun w) {
    const SimTime now = w.now;
    LayoutTables& L = w.layout;
    // A section without its pending bit holds idle times, which only a clock at idleTime reaches.
    if (now >= idleTime) {
        scanTrackSections(w);
        return earliestTrackSectionTime(L);
    }
    // The bits are read afresh at every step: a section that a step ahead of it gave a time to
    // is still reached in this scan, as the whole walk reaches it.
    for (int i = nextPendingTrackSection(L, 1); i <= trackSectionCount; i = nextPendingTrackSection(L, i + 1)) {
        if (L.trackSections[i].occupyTime <= now) enterTrackSection(w, i);
        if (L.trackSections[i].freeTime <= now) clearTrackSection(w, i);
    }
    return earliestPendingTrackSectionTime(L);
}

void enterTrackSection(TrafficRun w, int i) {
    TrackSection& s = w.layout.trackSections[i];
    s.state = TrackSectionState::Occupied;
    drawTrackSection(w, i);

    int j = 0, k = 0;
    for (int slot = 1; slot <= setRouteSlots && j == 0; ++slot)
        for (int pos = 1; pos <= 7; ++pos)
            if (w.ilk.setRoutes[slot].pathSections[pos - 1] == i) {
                j = slot;
                k = pos;
                break;
            }
    if (j == 0) {
        // A head time on a section that no route holds: nothing can carry the train on.
        setOccupyTime(w.layout, s, idleTime);
        return;
    }
    SetRoute& route = w.ilk.setRoutes[j];
    uint8_t* path = route.pathSections;

    // The head has just entered the route's first section: the train has left its signal.
    if (path[0] != 0 && w.layout.trackSections[path[0]].state == TrackSectionState::Occupied) {
        int sig = findSignal(w.layout, route.startId);
        if (sig != 0) {
            w.layout.signals[sig].state = SignalState::Stop;
            drawSignal(w, sig);
        }
        if (isExitSignal(route.startId)) {
            if (int ti = stationTrackAtSignal(w, route.startId)) {
                const StationTrack& t = w.layout.stationTracks[ti];
                appendProtocolRecord(w, 'O', w.now, t.stationIndex, t.trackLabel.view(),
                                     route.trainNumber.view());
                trainDeparted(w, t.stationIndex, route.trainNumber.view());
            }
        }
    }

    std::optional<TimetableRecord> train = lookUpRunnableTrain(w, route.trainNumber.view());
    if (!train) {
        setOccupyTime(w.layout, s, idleTime);  // held with its head in this section
        return;
    }
    // Through the station a train runs at the station limit at most. The copy of the last
    // lookup that STAVADLO.SAV carries shows the lowered speed, as saves always have.
    if (train->maxSpeed > stationSpeedLimit) train->maxSpeed = w.tt.lastLookup.maxSpeed = stationSpeedLimit;
    const int v = train->maxSpeed;
    const SimTime now = w.now;
    const bool last = k == 7 || path[k] == 0;

    if (!last) setOccupyTime(w.layout, w.layout.trackSections[path[k]], now + runningTime(s.length, v));
    if (last && isExitSignal(route.startId)) {
        if (int line = lineSectionOfTarget(route.routeTarget))
            setOccupyTime(w.layout, w.layout.lineSections[line], now + runningTime(s.length, v));
        route.startId = route.endId = route.routeTarget = 0;
        route.trainNumber.clear();
    }
    setFreeTime(w.layout, s, now + clearingTime(s.length, train->trainLength, v));
    const bool arrival = last && isEntrySignal(route.startId);
    if (arrival) arrive(w, i, route, *train);
    setOccupyTime(w.layout, s, idleTime);
    // After an arrival the entry stays: the slot is free and is refilled whole by the next route.
    if (!arrival) path[k - 1] = 0;
}

void clearTrackSection(TrafficRun w, int i) {
    TrackSection& s = w.layout.trackSections[i];
    s.state = TrackSectionState::Free;
    drawTrackSection(w, i);
    setFreeTime(w.layout, s, idleTime);
    const int id = findStationTrackIdOfSection(w.layout, i);
    if (101 <= id && id <= 153) {
        Graphics& g = w.gfx();
        w.pc->hidePointer();
        g.setFillStyle(EmptyFill, Black);
        g.bar(s.x1 + 2, s.y1 - 4, s.x2, s.y2 + 4);
        w.pc->showPointer();
        drawTrackSection(w, i);
        showTrackNumber(w, i, true);
        if (int ti = findStationTrack(w.layout, id)) w.layout.stationTracks[ti].trainNumber.clear();
    }
}
