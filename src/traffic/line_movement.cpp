// Trains on the open line: section after section in the line's direction, held behind an
// occupied section, stopped at an entry signal showing stop, handed to a set entry route.
#include <algorithm>
#include <string>

#include "traffic/traffic_run.h"
#include "layout/diagram.h"
#include "traffic/depot_tables.h"

namespace {

bool isLineIndex(int v) { return 1 <= v && v <= elementIds::lineBase; }

// A train is named after standing this long, and again each time as long once more.
constexpr SimTime standingNotice = 3 * tenthsPerMinute;

// The station at each end of the lines 1..10: where a train running 'P' arrives, and where one
// running 'L' arrives. 'P' runs from LH towards OJ and on to KO, on the branch from HK to BJ,
// and on the depot lines into the depots (10 dLH, 11 dKO).
constexpr int lineEndP[lineCount + 1] = {0, 2, 3, 5, 5, 6, 7, 8, 9, 10, 11};
constexpr int lineEndL[lineCount + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 9};

void clearWait(TrafficRun w, int k) {
    if (1 <= k && k <= lineWaitSlots) w.traffic.lineWaits[k] = LineWait{};
}

// A pending time moved on without running past idleTime, which means "nothing pending".
SimTime postponed(SimTime t, SimTime by) {
    if (t == idleTime) return t;
    return t > idleTime - by ? idleTime - 1 : t + by;
}

}  // namespace

void drawDepotLineLabels(TrafficRun w) {
    for (const DepotConstants& depot : depots) {
        const LineSection& s = w.layout.lineSections[depot.stationEndSection];
        if (s.trainNumber.empty() || w.ilk.lineDirections[depot.line] != LineDirection::L) continue;
        const int len = s.trainNumber.length;
        Graphics& g = w.gfx();
        w.pc->hidePointer();
        g.setFillStyle(EmptyFill, Black);
        g.bar(s.x[0] + depotTrainLabelWidth - (6 * len + 2), s.y[0] - 4, s.x[0] + depotTrainLabelWidth, s.y[0] + 4);
        g.setColor(Red);
        g.setTextStyle(SmallFont, 4);
        g.outText(s.x[0] + depotTrainLabelWidth - 6 * len, s.y[0] - 6, s.trainNumber.view());
        w.pc->showPointer();
    }
}

SimTime scanLineSections(TrafficRun w) {
    for (int i = 1; i <= simulatedLineSections; ++i) {
        if (w.layout.lineSections[i].occupyTime <= w.now) enterLineSection(w, i);
        if (w.layout.lineSections[i].freeTime <= w.now) clearLineSection(w, i);
    }
    return noticeStandingTrains(w);
}

void enterLineSection(TrafficRun w, int i) {
    LineSection& s = w.layout.lineSections[i];
    const LineDirection d = w.ilk.lineDirections[lineOfSection(i)];
    const int behind = d == LineDirection::P ? s.nextL : d == LineDirection::L ? s.nextP : 0;
    const int ahead = d == LineDirection::P ? s.nextP : d == LineDirection::L ? s.nextL : 0;
    const SimTime now = w.now;

    if (s.state == LineSectionState::Occupied) {
        // The train ahead has not cleared the section yet: try again in 10 s, tail kept behind.
        setOccupyTime(w.layout, s, postponed(s.occupyTime, lineRetryDelay));
        if (isLineIndex(behind)) {
            LineSection& b = w.layout.lineSections[behind];
            setFreeTime(w.layout, b, postponed(b.freeTime, lineRetryDelay));
        }
        if (isLineIndex(behind) && behind <= lineWaitSlots) w.traffic.lineWaits[behind].heldBehind = true;
    } else if (s.state == LineSectionState::Free || s.state == LineSectionState::Reserved) {
        s.state = LineSectionState::Occupied;
        drawLineSection(w, i);
        if (isLineIndex(behind)) {
            s.trainNumber = w.layout.lineSections[behind].trainNumber.view();
            clearWait(w, behind);  // its head has moved on
        }
        if (d == LineDirection::P || d == LineDirection::L) {
            if (ahead <= elementIds::lineBase) {
                if (const std::optional<TimetableRecord> train = lookUpRunnableTrain(w, s.trainNumber.view())) {
                    const int v = train->maxSpeed;
                    if (ahead != 0) setOccupyTime(w.layout, w.layout.lineSections[ahead], now + runningTime(s.length, v));
                    setFreeTime(w.layout, s, now + clearingTime(s.length, train->trainLength, v));
                } else {
                    setFreeTime(w.layout, s, idleTime);  // held here until the timetable knows the train
                }
            } else {
                const int sig = findSignal(w.layout, ahead);
                if (sig == 0 || w.layout.signals[sig].state != SignalState::Proceed) {
                    setFreeTime(w.layout, s, idleTime);
                    w.messageBar().show("Vlak " + s.trainNumber.str() + " nema postaveny vchod");
                } else {
                    const int slot = setRouteStartingAt(w, ahead);
                    const std::optional<TimetableRecord> train =
                        slot != 0 ? lookUpRunnableTrain(w, s.trainNumber.view()) : std::nullopt;
                    if (train) {
                        SetRoute& route = w.ilk.setRoutes[slot];
                        const int v = train->maxSpeed;
                        route.trainNumber = train->trainNumber.view();
                        if (route.pathSections[0] != 0)
                            setOccupyTime(w.layout, w.layout.trackSections[route.pathSections[0]], now + runningTime(s.length, v));
                        setFreeTime(w.layout, s, now + clearingTime(s.length, train->trainLength, v));
                        w.ilk.routeBuffer = route;
                        drawEntryTrainNumber(w, route.routeTarget, route.trainNumber.view());
                    }
                }
            }
        }
        setOccupyTime(w.layout, s, idleTime);
    }
    drawDepotLineLabels(w);
}

void clearLineSection(TrafficRun w, int i) {
    LineSection& s = w.layout.lineSections[i];
    const bool depotStationEnd = i == depots[depotLH].stationEndSection || i == depots[depotKO].stationEndSection;
    if (depotStationEnd) {
        Graphics& g = w.gfx();
        w.pc->hidePointer();
        g.setFillStyle(EmptyFill, Black);
        g.bar(s.x[0], s.y[0] - 4, s.x[0] + depotTrainLabelWidth, s.y[0] + 4);
        w.pc->showPointer();
    }
    s.state = LineSectionState::Free;
    drawLineSection(w, i);
    // At LH the label's bar reaches over the first pixels of the depot end section, which
    // would stay blank until the next train ran onto it.
    if (i == depots[depotLH].stationEndSection) drawLineSection(w, depots[depotLH].depotEndSection);
    setFreeTime(w.layout, s, idleTime);
    s.trainNumber.clear();
    clearWait(w, i);
    bool inUse[lineCount + 1] = {};
    for (int k = 1; k <= simulatedLineSections; ++k)
        if (w.layout.lineSections[k].state != LineSectionState::Free)
            if (const int line = lineOfSection(k); 1 <= line && line <= lineCount) inUse[line] = true;
    for (int line = 1; line <= lineCount; ++line) {
        LineDirection& flag = w.ilk.lineDirections[line];
        if (flag != LineDirection::L && flag != LineDirection::P) continue;
        // A cancelled route onto the line may still be taken back: its delay gives the line up.
        if (!inUse[line] && !lineHeldByReleaseDelay(w, line)) flag = LineDirection::Unclaimed;
    }
    drawLineDirections(w, w.ilk.lineDirections);
    drawLineTrainList(w, i, w.ilk.lineDirections);
    // The depot end section freed behind a train has just been drawn over its number.
    drawDepotLineLabels(w);
}

// A train stands when its section's tail time is idle (at an entry signal, or held where it
// is) or when its head waits behind an occupied section. The clock of its stand starts at the
// first pass that finds it standing and stops when it moves on.
SimTime noticeStandingTrains(TrafficRun w) {
    SimTime due = idleTime;
    const SimTime now = w.now;
    for (int k = 1; k <= lineWaitSlots; ++k) {
        const LineSection& s = w.layout.lineSections[k];
        LineWait& wait = w.traffic.lineWaits[k];
        const bool standing = s.state == LineSectionState::Occupied && (s.freeTime == idleTime || wait.heldBehind);
        if (!standing) {
            wait = LineWait{};
            continue;
        }
        if (wait.since == idleTime) {
            wait.since = now;
            wait.nextNotice = now + standingNotice;
        }
        if (now >= wait.nextNotice) {
            wait.nextNotice += standingNotice;
            w.messageBar().show(standingTrainText(w, k, now - wait.since));
        }
        due = std::min(due, wait.nextNotice);
    }
    return due;
}

SimTime standingNoticeDue(TrafficView w) {
    SimTime due = idleTime;
    for (int k = 1; k <= lineWaitSlots; ++k) {
        const LineSection& s = w.layout.lineSections[k];
        const LineWait& wait = w.traffic.lineWaits[k];
        const bool standing = s.state == LineSectionState::Occupied && (s.freeTime == idleTime || wait.heldBehind);
        const bool reset = wait.since == idleTime && wait.nextNotice == idleTime && !wait.heldBehind;
        if (standing != !reset || (standing && wait.since == idleTime)) return 0;
        if (standing) due = std::min(due, wait.nextNotice);
    }
    return due;
}

std::string standingTrainText(TrafficRun w, int k, SimTime waited) {
    const LineSection& s = w.layout.lineSections[k];
    const std::string train = s.trainNumber.str();
    const int line = lineOfSection(k);
    LineDirection d = w.ilk.lineDirections[line];
    if (d != LineDirection::L && d != LineDirection::P) {
        // A line without a direction: the train's own says where it was going.
        const std::optional<TimetableRecord> r = findTimetable(w, train);
        d = r ? lineDirectionOf(r->direction) : LineDirection::None;
    }
    const int ahead = d == LineDirection::P ? s.nextP : d == LineDirection::L ? s.nextL : 0;
    const int station = d == LineDirection::P ? lineEndP[line] : d == LineDirection::L ? lineEndL[line] : 0;
    const std::string minutes = ", caka " + std::to_string(waited / tenthsPerMinute) + " min.";
    if (station == 0) return "Vlak " + train + " stoji na trati" + minutes;
    if (station > 9) return "Vlak " + train + " stoji na trati pred depom " + stationNames[station == 10 ? 1 : 9] + minutes;
    const std::string name = stationNames[station];
    if (ahead > elementIds::lineBase && s.freeTime == idleTime)
        return "Vlak " + train + " nema postaveny vchod do zst. " + name + minutes;
    return "Vlak " + train + " stoji na trati pred zst. " + name + minutes;
}
