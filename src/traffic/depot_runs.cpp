// Service trains out of the depots: offered on the depot's daily schedule when the depot line
// is free, started on "ANO", offered again two minutes after "NIE".
#include <string>

#include "traffic/traffic_run.h"
#include "layout/diagram.h"
#include "messages/question_box.h"
#include "traffic/depot_tables.h"

namespace {

// A run that brings out the set of a train that does not run today is not made (the KO
// depot's second run, for 8002).
bool skipped(TrafficView w, int depot, int entry) {
    return !depotRunMadeOn(depots[depot].schedule[entry - 1], w.tt.circulationDate);
}

// Points the depot at schedule entry `entry`, wrapping to the first run of the next day.
void aim(TrafficRun w, int depot, int entry) {
    DepotState& d = w.traffic.depots[depot];
    const DepotConstants& c = depots[depot];
    if (entry <= c.scheduleLength && skipped(w, depot, entry)) ++entry;
    if (entry > c.scheduleLength) {
        entry = 1;
        ++d.depotRunDay;
    }
    d.nextDepotRun = uint8_t(entry);
    // A run is due on the day it belongs to, so after a wrap the next day's runs keep their times.
    d.depotRunDue = d.depotRunDay * minutesPerDay + c.schedule[entry - 1].minute;
    d.depotRunTrain = c.schedule[entry - 1].trainNumber;
}

void erasePrompt(TrafficRun w, int depot) {
    const DepotConstants& c = depots[depot];
    w.pc->hidePointer();
    eraseQuestionBox(w.gfx(), c.promptX, c.promptY);
    w.pc->showPointer();
}

}  // namespace

namespace {

// A run due before the start has brought its set to the station, or would have soon: the set
// stands there as its next train, while that one has still to leave and is not already placed.
void placeBroughtSet(TrafficRun w, const DepotScheduleEntry& e, int32_t startMinute) {
    const std::optional<TimetableRecord> run = findTimetable(w, e.trainNumber);
    if (!run) return;
    std::string next = run->nextTrain.str();
    const int station = run->destinationStation;
    if (next == "*") next = continuationOf(w, e.trainNumber);
    if (next.empty() || trainInService(w, next)) return;
    const std::optional<TimetableRecord> brought = findTimetable(w, next);
    if (!brought || brought->originStation != station || brought->departureTime[1] < startMinute) return;
    const int element = freeTrackFor(w, station, next);
    if (element != 0) placeStandingTrain(w, element, next);
}

}  // namespace

void initDepotRuns(TrafficRun w) {
    const int32_t minute = w.now / tenthsPerMinute;
    const int32_t ofDay = minute % minutesPerDay;
    for (int depot = 0; depot < depotCount; ++depot) {
        const DepotConstants& c = depots[depot];
        DepotState& d = w.traffic.depots[depot];
        int next = 1;
        for (int e = 0; e < c.scheduleLength && c.schedule[e].minute < ofDay; ++e) {
            if (skipped(w, depot, e + 1)) {
                ++next;
                continue;
            }
            // The plan has no record for a set that a run brings across the start hour (1008
            // at 08:00, 1014 at 15:00) or that waits at the station for its train (1004's
            // 8104 at 05:00): without this, the start would lose that set and every train it
            // runs for the day.
            placeBroughtSet(w, c.schedule[e], ofDay);
            ++next;
        }
        d.depotRunDay = minute / minutesPerDay;
        d.depotPromptOpen = false;
        aim(w, depot, next);
    }
}

namespace {

// The run is offered once its time has come and its depot line is free and has no direction.
bool lineReady(TrafficView w, int depot) {
    const DepotConstants& c = depots[depot];
    const LayoutTables& L = w.layout;
    return L.lineSections[c.stationEndSection].state == LineSectionState::Free && L.lineSections[c.depotEndSection].state == LineSectionState::Free &&
           w.ilk.lineDirections[c.line] == LineDirection::Unclaimed;
}

}  // namespace

SimTime depotPromptDue(TrafficView w, int depot) {
    const DepotState& d = w.traffic.depots[depot];
    // An open prompt whose line has been taken is withdrawn at once.
    if (d.depotPromptOpen) return lineReady(w, depot) ? idleTime : w.now;
    const int64_t due = int64_t(d.depotRunDue) * tenthsPerMinute;
    if (due > w.now) return due > idleTime ? idleTime : SimTime(due);
    // Due already: it waits for its line, which only the railway's own moves free.
    return lineReady(w, depot) ? w.now : idleTime;
}

bool serveDepotPrompt(TrafficRun w, int depot, bool leftClick, int x, int y) {
    const DepotConstants& c = depots[depot];
    DepotState& d = w.traffic.depots[depot];
    LayoutTables& L = w.layout;
    const SimTime now = w.now;

    // The line may be taken while the prompt stands, by an exit route that sends a train into
    // the depot: "ANO" would then put the service train on the line against it. The prompt
    // goes, and comes again once the line is free.
    if (d.depotPromptOpen && !lineReady(w, depot)) {
        erasePrompt(w, depot);
        d.depotPromptOpen = false;
    }
    if (!d.depotPromptOpen && now >= int64_t(d.depotRunDue) * tenthsPerMinute && lineReady(w, depot)) {
        showDepotPrompt(w, c.promptCode, d.depotRunTrain.view());
        d.depotPromptOpen = true;
    }

    if (!d.depotPromptOpen || !leftClick) return false;
    const Answer answer = answerAt(x, y, c.promptX, c.promptY);
    if (answer == Answer::None) return false;

    erasePrompt(w, depot);
    d.depotPromptOpen = false;
    if (answer == Answer::No) {
        d.depotRunDue = now / tenthsPerMinute + 2;
        return true;
    }
    LineSection& depotEnd = L.lineSections[c.depotEndSection];
    setLineState(L, depotEnd, LineSectionState::Occupied);
    drawLineSection(w, c.depotEndSection);
    depotEnd.trainNumber = d.depotRunTrain.view();
    // The depot line takes five minutes; the tail leaves the depot end ten seconds after the head arrives.
    setOccupyTime(L, L.lineSections[c.stationEndSection], now + depotLineRunTime);
    setFreeTime(L, depotEnd, now + depotLineRunTime + 10 * tenthsPerSecond);
    w.ilk.lineDirections[c.line] = LineDirection::L;
    drawLineDirections(w, w.ilk.lineDirections);
    addTrainToBoard(w, c.boardElement);
    aim(w, depot, d.nextDepotRun + 1);
    return true;
}

void showDepotPrompt(TrafficRun w, std::string_view code, std::string_view trainNumber) {
    const DepotConstants* c = &depots[0];
    for (const DepotConstants& k : depots)
        if (code == k.promptCode) c = &k;
    w.pc->hidePointer();
    drawQuestionBox(w.gfx(), c->promptX, c->promptY,
                    "Depo " + std::string(code) + ": " + std::string(trainNumber) + " (" + std::string(code) + ")");
    w.pc->showPointer();
}

void showDepotTrips(TrafficRun w, int depot, bool out) {
    const DepotConstants& c = depots[depot];
    Graphics& g = w.gfx();
    w.messageBar().beginInfoBox(395);
    g.setColor(LightCyan);
    g.outText(230, 382, out ? "Suprava - z depa - do zst -   na vlak" : "Suprava - zo zst - do depa -  od vlaku");
    g.setColor(White);
    const char* const* lines = out ? c.tripsOut : c.tripsIn;
    for (int n = 0; n < c.tripCount; ++n) g.outText(230, 395 + 10 * n, lines[n]);
    w.pc->showPointer();
}
