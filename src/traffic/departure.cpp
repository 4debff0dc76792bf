// The departure sequence of trains standing on station tracks: the countdown stages, the start
// at the departure time when the exit route is set, the start of a train waiting at a signal
// when its route is set, and the readiness window.
#include <string>

#include "common/data_files.h"
#include "common/screen.h"
#include "traffic/traffic_run.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"

namespace {

bool cleared(TrafficView w, int signalId) {
    if (signalId == 0) return false;
    int sig = findSignal(w.layout, signalId);
    return sig != 0 && w.layout.signals[sig].state != SignalState::Stop;
}

// Head time of the route's first section and tail time of the station track: the train pulls
// out at the station speed limit.
void setOff(TrafficRun w, SetRoute& route, int trackSection, const TimetableRecord& train) {
    LayoutTables& L = w.layout;
    const TrackSection& s = L.trackSections[trackSection];
    const SimTime now = w.now;
    if (route.pathSections[0] != 0)
        setOccupyTime(L, L.trackSections[route.pathSections[0]], now + runningTime(s.length, stationSpeedLimit));
    setFreeTime(L, L.trackSections[trackSection], now + clearingTime(s.length, train.trainLength, stationSpeedLimit));
}

// A train the trainset plan puts on a track from which no route leads towards its next
// station can never leave; the dispatcher is told once instead of waiting for a route that
// does not exist.
void warnIfNoWayOut(TrafficRun w, const StationTrack& t, const TimetableRecord& r) {
    const int next = nextStationAfter(r, t.stationIndex);
    if (next == 0 || !w.files().exists(dataFiles::routes) || routeAtlas(w).routes.empty()) return;
    if (exitTowards(w, t, r, next) != nullptr) return;
    warnHeldTrain(w, r.trainNumber.view(),
                  "Vlak " + r.trainNumber.str() + " nema z kolaje " + t.trackLabel.str() + " (" +
                      stationCodes[t.stationIndex] + ") vlakovu cestu do " + stationCodes[next] + ".");
}

void departIfRouteSet(TrafficRun w, StationTrack& t) {
    if (t.trainNumber.empty()) return;
    const std::optional<TimetableRecord> train = lookUpRunnableTrain(w, t.trainNumber.view());
    if (!train) return;
    const TimetableRecord& r = *train;
    int e = 0;
    if (r.direction == Direction::L && cleared(w, t.exitSignalL)) e = t.exitSignalL;
    if (r.direction == Direction::L && cleared(w, t.exitSignalP) && r.originStation == 8 && r.destinationStation == 9)
        e = t.exitSignalP;
    if (r.direction == Direction::P && cleared(w, t.exitSignalP)) e = t.exitSignalP;
    if (r.direction == Direction::P && cleared(w, t.exitSignalL) && r.originStation == 9 && r.destinationStation == 8)
        e = t.exitSignalL;
    if (e == 0) {
        warnIfNoWayOut(w, t, r);
        return;
    }
    const int slot = setRouteStartingAt(w, e);
    if (slot == 0) return;
    SetRoute& route = w.ilk.setRoutes[slot];
    const int s = w.layout.signals[findSignal(w.layout, e)].section;
    const bool toBranch = route.endId == 120;
    if (toBranch != (r.destinationStation == 4)) {
        // The branch exit is for trains to HK only, and trains to HK have no other way.
        w.messageBar().show("Vlak " + r.trainNumber.str() + " ma postaveny odchod nespravnym smerom.");
        noteWrongDirection(w, e, 0, r.trainNumber.view());
        return;
    }
    setOff(w, route, s, r);
}

}  // namespace

void departureCheck(TrafficRun w) {
    const SimTime now = w.now;
    for (int i = 1; i <= stationTrackCount; ++i) {
        StationTrack& t = w.layout.stationTracks[i];
        if (t.departureTime - 3000 < now && t.departureState == DepartureStage::Waiting) {
            t.departureState = DepartureStage::WithinFiveMinutes;
            drawStandingTrain(w, t.elementId);
            if (w.messages.soundEnabled) w.messageBar().beep(BeepKind::Low);
        }
    }
    for (int i = 1; i <= stationTrackCount; ++i) {
        StationTrack& t = w.layout.stationTracks[i];
        if (t.departureTime - 1200 < now && t.departureState == DepartureStage::WithinFiveMinutes) {
            t.departureState = DepartureStage::WithinTwoMinutes;
            drawStandingTrain(w, t.elementId);
        }
    }
    for (int i = 1; i <= stationTrackCount; ++i) {
        StationTrack& t = w.layout.stationTracks[i];
        if (t.departureTime < now) {
            t.departureState = DepartureStage::Ready;
            t.departureTime = idleTime;
            drawStandingTrain(w, t.elementId);
            if (w.messages.soundEnabled) w.messageBar().beep(BeepKind::High);
            departIfRouteSet(w, t);
        }
    }
}

void startReadyTrain(TrafficRun w, int slot, int startSignalId) {
    if (!isExitSignal(startSignalId) || slot < 1 || slot > setRouteSlots) return;
    const int sig = findSignal(w.layout, startSignalId);
    if (sig == 0) return;
    const int s = w.layout.signals[sig].section;
    if (w.layout.trackSections[s].state != TrackSectionState::Occupied) return;
    const int ti = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, s));
    if (ti == 0) return;
    const StationTrack& t = w.layout.stationTracks[ti];
    const std::optional<TimetableRecord> train = lookUpRunnableTrain(w, t.trainNumber.view());
    if (!train) return;
    if (w.layout.signals[sig].direction != train->direction || t.departureState != DepartureStage::Ready) return;
    setOff(w, w.ilk.setRoutes[slot], s, *train);
}

void scheduleEntryTrain(TrafficRun w, int start) {
    if (!isEntrySignal(start)) return;
    const int sig = findSignal(w.layout, start);
    if (sig == 0) return;
    const Signal& signal = w.layout.signals[sig];
    LineSection& line = w.layout.lineSections[signal.section];
    if (line.state != LineSectionState::Occupied) return;
    // A train the movement code cannot drive (no timetable, no speed) keeps waiting here.
    const std::optional<TimetableRecord> found = lookUpRunnableTrain(w, line.trainNumber.view());
    if (!found) return;
    const TimetableRecord& train = *found;
    if (signal.direction != train.direction) return;
    const int slot = setRouteStartingAt(w, start);
    if (slot == 0) return;
    SetRoute& route = w.ilk.setRoutes[slot];
    route.trainNumber = train.trainNumber;
    // Still on the line: the train approaches at its own speed, not at the station limit.
    const SimTime now = w.now;
    if (route.pathSections[0] != 0)
        setOccupyTime(w.layout, w.layout.trackSections[route.pathSections[0]], now + runningTime(line.length, train.maxSpeed));
    setFreeTime(w.layout, line, now + clearingTime(line.length, train.trainLength, train.maxSpeed));
    w.ilk.routeBuffer = route;
    drawEntryTrainNumber(w, route.routeTarget, route.trainNumber.view());
}

RouteRefusal routeClick(TrafficRun w, int elementId) {
    const RouteOutcome done = handleRouteClick(w, elementId);
    if (done.setSlot != 0) {
        if (isExitSignal(done.startId)) startReadyTrain(w, done.setSlot, done.startId);
        if (isEntrySignal(done.startId)) scheduleEntryTrain(w, done.startId);
    }
    return done.refusal;
}

std::string readinessText(TrafficView w, const StationTrack& t) {
    const SimTime r = t.departureState == DepartureStage::Ready ? 0 : t.departureTime - w.now;
    const int32_t minutes = r / 600 + (r % 600 > 0 ? 1 : 0);
    // A held train has no departure time at all: it is further off than any count of minutes.
    const int16_t n = t.departureState != DepartureStage::Ready && t.departureTime == idleTime ? int16_t(-1) : int16_t(minutes);
    std::string text = std::string(" (") + stationCodes[t.stationIndex] + ")";
    if (n == 0)
        text += " je pohotovy";
    else if (n == 1)
        text += " bude pohotovy do 1 minuty";
    else if (n >= 2 && n <= 60)
        text += " bude pohotovy do " + std::to_string(n) + " minut";
    else
        text += " bude pohotovy za viac ako 60 minut";
    return text;
}

void showReadiness(TrafficRun w, int elementId) {
    const int ti = findStationTrack(w.layout, elementId);
    if (ti == 0) return;
    const StationTrack& t = w.layout.stationTracks[ti];
    if (t.trainNumber.empty()) return;
    const std::string text = readinessText(w, t);

    Graphics& g = w.gfx();
    w.messageBar().beginInformationLine();
    const std::string number = t.trainNumber.str();
    g.setColor(White);
    g.outText(messageTextX, messageTextY, "Vlak ");
    g.setColor(LightGreen);
    g.outText(messageTextX + g.textWidth("Vlak "), messageTextY, number);
    g.setColor(White);
    g.outText(messageTextX + g.textWidth("Vlak " + number), messageTextY, text);
    w.messageBar().endInformationLine();
}
