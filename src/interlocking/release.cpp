// Cancelling a set route: the signal falls to stop at once, but the sections stay locked for a
// release delay, long when a train stands at or approaches the signal, so that a train that
// may already be moving cannot run into unlocked points. During the delay the route can be
// taken back.
#include <algorithm>
#include <cstring>
#include <string>

#include "interlocking/internal.h"
#include "layout/diagram.h"

namespace {

// How long the sections of a cancelled route stay locked, in tenths of a second.
constexpr SimTime shortDelay = 50;   // nothing at the signal: 5 seconds
constexpr SimTime longDelay = 900;   // a train at or approaching the signal: 1.5 minutes

struct DelayBox {
    char kind;
    int x1, y1, x2, y2;
    int textX, textY;
    const char* text;
};

constexpr DelayBox delayBoxes[] = {
    {'A', 3, 423, 53, 437, 12, 424, "5 sec."},
    {'C', 3, 463, 53, 477, 7, 464, "1,5 min."},
};

bool timerFree(const ReleaseTimer& t) { return t.expiry == idleTime && t.sections[0] == 0; }

void freeTimer(ReleaseTimer& t) { t = ReleaseTimer{}; }

bool kindStillRunning(InterlockingView w, char kind) {
    for (int i = 1; i <= releaseTimerSlots; ++i)
        if (w.ilk.releaseTimers[i].kind == kind) return true;
    return false;
}

bool linesFree(InterlockingView w, const uint8_t (&sections)[3]) {
    for (uint8_t k : sections)
        if (k != 0 && w.layout.lineSections[k].state != LineSectionState::Free) return false;
    return true;
}

bool endMatches(const LineReleaseRule& rule, int end) {
    if (rule.ends[0] == 0 && rule.ends[1] == 0) return true;
    return end == rule.ends[0] || end == rule.ends[1];
}

// Calls f for every line release rule that the route (start, end) comes under: the first of
// the chain whose start range matches, and each of the others that matches on its own.
template <class F>
void forReleaseRules(int start, int end, F f) {
    for (int i = 0; i < releaseChainLength; ++i) {
        const LineReleaseRule& rule = lineReleaseRules[i];
        if (start < rule.firstStart || start > rule.lastStart) continue;
        if (endMatches(rule, end)) f(rule);
        break;
    }
    for (int i = releaseChainLength; i < lineReleaseRuleCount; ++i) {
        const LineReleaseRule& rule = lineReleaseRules[i];
        if (start >= rule.firstStart && start <= rule.lastStart && endMatches(rule, end)) f(rule);
    }
}

// Whether a release delay other than the one in slot `except` still holds the line.
bool heldByOtherTimer(InterlockingView w, int line, int except) {
    for (int i = 1; i <= releaseTimerSlots; ++i) {
        const ReleaseTimer& t = w.ilk.releaseTimers[i];
        if (i == except || t.startId == 0) continue;
        bool holds = false;
        forReleaseRules(t.startId, t.endId, [&](const LineReleaseRule& rule) { holds |= rule.line == line; });
        if (holds) return true;
    }
    return false;
}

void releaseLines(InterlockingRun w, int slot) {
    const ReleaseTimer& t = w.ilk.releaseTimers[slot];
    forReleaseRules(t.startId, t.endId, [&](const LineReleaseRule& rule) {
        if (linesFree(w, rule.sections) && !heldByOtherTimer(w, rule.line, slot)) w.ilk.lineDirections[rule.line] = LineDirection::Unclaimed;
    });
}

// Keeps the train at the signal from starting into the cancelled route: its head time on the
// route goes back to idle, and the caller takes its tail time where it stands back too when
// this says so. Only a train running the way the signal governs can have been started through it.
bool holdTrain(InterlockingRun w, const Signal& signal, std::string_view trainNumber, const SetRoute& route) {
    const std::optional<TimetableRecord> train = findTimetable(w.tt, w.files(), trainNumber);
    if (!train || train->direction != signal.direction) return false;
    if (route.pathSections[0] != 0) setOccupyTime(w.layout, w.layout.trackSections[route.pathSections[0]], idleTime);
    return true;
}

}  // namespace

SimTime releaseDelay(InterlockingRun w, int startId, char* kind) {
    *kind = 'A';
    const int sig = findSignal(w.layout, startId);
    if (sig == 0) return shortDelay;
    const Signal& s = w.layout.signals[sig];
    bool trainThere = false;
    if (startId < elementIds::lineBase) {
        const TrackSectionState state = w.layout.trackSections[s.section].state;
        // A closed track in front counts like a standing train: a train may be on it unseen.
        trainThere = state == TrackSectionState::Occupied || state == TrackSectionState::Closed;
    } else if (startId > elementIds::lineBase) {
        trainThere = w.layout.lineSections[s.section].state == LineSectionState::Occupied;
    }
    if (!trainThere) return shortDelay;
    *kind = 'C';
    return longDelay;
}

RouteRefusal cancelRoute(InterlockingRun w, int start) {
    InterlockingState& ilk = w.ilk;
    const int slot = setRouteStartingAt(w, start);
    if (slot == 0) return RouteRefusal::None;
    SetRoute& route = ilk.setRoutes[slot];
    ilk.routeBuffer = route;

    int t = 0;
    for (int i = 1; i <= releaseTimerSlots && t == 0; ++i)
        if (timerFree(ilk.releaseTimers[i])) t = i;
    if (t == 0) return RouteRefusal::CancelNoTimer;
    // The train empties the path from the front as it runs; a gap means it is on the route.
    for (int k = 1; k < 7; ++k)
        if (route.pathSections[k - 1] == 0 && route.pathSections[k] != 0) return RouteRefusal::CancelInUse;

    ReleaseTimer& timer = ilk.releaseTimers[t];
    char kind = 'A';
    timer.expiry = w.now + releaseDelay(w, start, &kind);
    ilk.releaseTimersDue = std::min(ilk.releaseTimersDue, timer.expiry);
    timer.startId = route.startId;
    timer.endId = route.endId;
    timer.kind = kind;

    const int sig = findSignal(w.layout, start);
    if (sig != 0) {
        const Signal& signal = w.layout.signals[sig];
        if (isExitSignal(start) && w.layout.trackSections[signal.section].state == TrackSectionState::Occupied) {
            timer.kind = 'C';
            TrackSection& standing = w.layout.trackSections[signal.section];
            const int track = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, signal.section));
            if (track != 0) {
                const TrainNumber train(w.layout.stationTracks[track].trainNumber.view());
                if (holdTrain(w, signal, train.view(), route)) setFreeTime(w.layout, standing, idleTime);
            }
        }
        if (isEntrySignal(start) && w.layout.lineSections[signal.section].state == LineSectionState::Occupied) {
            timer.kind = 'C';
            LineSection& line = w.layout.lineSections[signal.section];
            if (holdTrain(w, signal, line.trainNumber.view(), route)) setFreeTime(w.layout, line, idleTime);
        }
    }
    std::memcpy(timer.sections, route.pathSections, sizeof timer.sections);

    route.startId = 0;
    route.endId = 0;
    route.trainNumber.clear();
    if (const int k = lineSectionOfTarget(route.routeTarget); k != 0) {
        LineSection& line = w.layout.lineSections[k];
        setLineState(w.layout, line, LineSectionState::Free);
        line.trainNumber.clear();
        drawLineTrainList(w, k, w.ilk.lineDirections);
    }
    route.routeTarget = 0;
    std::memset(route.pathSections, 0, sizeof route.pathSections);
    std::memset(route.checkSections, 0, sizeof route.checkSections);
    showDelayIndicator(w, timer.kind, true);
    return RouteRefusal::None;
}

void expireTimer(InterlockingRun w, int slot) {
    ReleaseTimer& t = w.ilk.releaseTimers[slot];
    const int endSection = findTrackSectionOfStationTrack(w.layout, t.endId);
    if (endSection != 0 && isEntrySignal(t.startId)) {
        // The number of the train the entry route was set for goes with the route.
        const TrackSection& s = w.layout.trackSections[endSection];
        Graphics& g = w.gfx();
        w.pc->hidePointer();
        g.setFillStyle(EmptyFill, Black);
        g.bar(s.x1 + 2, s.y1 - 4, s.x1 + 40, s.y1 + 4);
        w.pc->showPointer();
    }
    for (uint8_t s : t.sections) {
        if (s == 0) continue;
        w.layout.trackSections[s].state = TrackSectionState::Free;
        drawTrackSection(w, s);
    }
    if (endSection != 0) showTrackNumber(w, endSection, true);
    releaseLines(w, slot);
    const char kind = t.kind;
    freeTimer(t);
    drawLineDirections(w, w.ilk.lineDirections);
    if (!kindStillRunning(w, kind)) showDelayIndicator(w, kind, false);
}

RouteOutcome restoreRoute(InterlockingRun w, int start) {
    InterlockingState& ilk = w.ilk;
    int t = 0;
    for (int i = 1; i <= releaseTimerSlots && t == 0; ++i)
        if (ilk.releaseTimers[i].startId == start) t = i;
    if (t == 0) return {};
    ReleaseTimer& timer = ilk.releaseTimers[t];
    const int slot = firstFreeSetRoute(w);
    if (slot == 0) {
        setSignal(w, start, SignalState::Stop);
        ilk.clickCount = ilk.selectedStart = ilk.selectedEnd = 0;
        return {RouteRefusal::RestoreTableFull};
    }
    SetRoute& route = ilk.setRoutes[slot];
    route = SetRoute{};
    route.startId = timer.startId;
    route.endId = timer.endId;
    std::memcpy(route.pathSections, timer.sections, sizeof route.pathSections);
    setSignal(w, start, SignalState::Proceed);
    drawLineDirections(w, w.ilk.lineDirections);

    // The train number and the target come back before the waiting train is started, so that
    // an entry train's number is written at the route's target like on a fresh route.
    route.trainNumber = trainAtStart(w, start);
    if (readRouteDefinition(w, route.startId, route.endId) && routeIndexesUsable(ilk.routeBuffer))
        route.routeTarget = ilk.routeBuffer.routeTarget;
    reserveRouteLine(w, route);

    const char kind = timer.kind;
    freeTimer(timer);
    ilk.clickCount = ilk.selectedStart = ilk.selectedEnd = 0;
    if (!kindStillRunning(w, kind)) showDelayIndicator(w, kind, false);
    return {RouteRefusal::None, slot, start};
}

// A cancelled route keeps its line's direction while its delay runs, just as its sections
// stay locked: the line section it had reserved is free at once, but the route may still be
// taken back, and a line given up under it would leave its train on the line with no
// direction to run in. Expiry decides by the line release rules; until then nobody else may.
bool lineHeldByReleaseDelay(InterlockingView w, int line) { return heldByOtherTimer(w, line, 0); }

namespace {

void drawDelayBox(InterlockingRun w, const DelayBox& b, std::string_view text) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setFillStyle(SolidFill, Red);
    g.bar(b.x1, b.y1, b.x2, b.y2);
    g.setColor(White);
    g.rectangle(b.x1, b.y1, b.x2, b.y2);
    g.setTextStyle(SmallFont, 4);
    g.outText(b.textX, b.textY, text);
    w.pc->showPointer();
}

}  // namespace

void showDelayIndicator(InterlockingRun w, char kind, bool on) {
    for (const DelayBox& b : delayBoxes) {
        if (b.kind != kind) continue;
        if (on) {
            drawDelayBox(w, b, b.text);
            continue;
        }
        Graphics& g = w.gfx();
        w.pc->hidePointer();
        g.setFillStyle(EmptyFill, Black);
        g.bar(b.x1, b.y1, b.x2, b.y2);
        w.pc->showPointer();
    }
}

void showDelayCountdown(InterlockingRun w, char kind, int seconds) {
    for (const DelayBox& b : delayBoxes)
        if (b.kind == kind) drawDelayBox(w, b, std::to_string(seconds) + " sec.");
}

void scanReleaseTimers(InterlockingRun w) {
    for (int i = 1; i <= releaseTimerSlots; ++i)
        if (w.ilk.releaseTimers[i].expiry <= w.now) expireTimer(w, i);
}

SimTime earliestExpiry(const InterlockingState& ilk) {
    SimTime due = idleTime;
    for (int i = 1; i <= releaseTimerSlots; ++i) due = std::min(due, ilk.releaseTimers[i].expiry);
    return due;
}
