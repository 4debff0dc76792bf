// The main loop: one pass reads the mouse, lets simulated time and every timed object of the
// railway act, serves the depot prompts, then takes at most one key and one click and acts on
// whatever lies under the pointer.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "console/hit_tables.h"
#include "console/panel.h"
#include "console/session_save.h"
#include "console/world.h"
#include "layout/diagram.h"
#include "platform/keys.h"

#include <cstdio>

void showSaveNotice(World& w) {
    w.messageBar().beginInformationLine();
    w.gfx().setColor(White);
    w.gfx().outText(245, 84, std::string("Stav simulacie bol ulozeny do ") + sessionFileName + ".");
    w.messageBar().endInformationLine();
}

namespace {

// What a pass has to do besides the timed work.
enum OperatorMode : int16_t {
    NoAction = 0,
    LeftClick = 1,
    RightClick = 2,
    PlaceInfo = 11,      // F1
    TrackInfo = 12,      // F2
    TrainInfo = 13,      // F3
    AddToBoard = 14,     // F4
    TimetableInfo = 15,  // F5
    Readiness = 16,      // F6
    Closure = 17,        // F7
    Pause = 20,          // F10
};

// Characters that work the speed.
constexpr int keyPlus = 43, keyMinus = 45;

// The depot symbols on the diagram, for the trip lists of the keys V and K.
bool onDepotLH(int x, int y) { return 618 < x && x < 635 && 232 < y && y < 244; }
bool onDepotKO(int x, int y) { return 42 < x && x < 60 && 219 < y && y < 231; }

void listDepotTrips(World& w, bool out) {
    int x = w.console.pointerX, y = w.console.pointerY;
    int depot = onDepotLH(x, y) ? 0 : onDepotKO(x, y) ? 1 : -1;
    if (depot < 0) return;
    showDepotTrips(w, depot, out);
    w.messageBar().armClearTimer(MessageArea::InfoBox);
}

// One key per pass; every key not listed is read and dropped.
bool readKeyboard(World& w) {
    Platform& pc = *w.pc;
    if (!pc.keyPressed()) return false;
    int key = pc.readKey();
    if (w.graphScreen.shown) {
        // Any key ends the train graph, and does nothing else.
        if (key == 0) pc.readKey();
        closeTrainGraph(w);
        return true;
    }
    if (key == 0) {
        int code = pc.readKey();
        if (code == pcKeys::f8) openTrainGraph(w);
        if (code == pcKeys::f9) w.console.saveRequested = true;
        if (pcKeys::f1 <= code && code <= pcKeys::f7) w.console.operatorMode = int16_t(PlaceInfo + code - pcKeys::f1);
        if (code == pcKeys::f10) w.console.operatorMode = Pause;
        if (code == pcKeys::altX) w.console.quitRequested = true;
        return true;
    }
    switch (key) {
    case keyPlus: changeSpeed(w, true); break;
    case keyMinus: changeSpeed(w, false); break;
    case 'V': case 'v': listDepotTrips(w, true); break;
    case 'K': case 'k': listDepotTrips(w, false); break;
    case '?': keyHelpRequested(w); break;  // the key of the "?" button
    default: break;
    }
    return true;
}

// F1: every place whose rectangle holds the pointer is shown in table order, so where two
// overlap the last one stays on screen.
void showPlacesUnderPointer(World& w) {
    for (const HitRect& r : placeHitTable)
        if (insideOpen(r, w.console.pointerX, w.console.pointerY)) placeWindow(w, r.id);
}

// A right click stops the signal of a half-made selection, or else the signal under the
// pointer, and cancels the route that starts there.
void cancelAtPointer(World& w) {
    InterlockingState& ilk = w.ilk;
    int id = ilk.selectedStart != 0 ? ilk.selectedStart : w.console.elementId;
    if (id != 0) {
        if (int s = findSignal(w.layout, id); s != 0) {
            w.layout.signals[s].state = SignalState::Stop;
            drawSignal(w, s);
        }
        if (isExitSignal(id) || isEntrySignal(id)) {
            const RouteRefusal why = cancelRoute(w, id);
            if (w.console.aids) showRefusal(w, why);
        }
    }
    ilk.selectedStart = ilk.selectedEnd = ilk.clickCount = 0;
}

// The click or function key of this pass, acting on the element under the pointer.
void actOnElement(World& w) {
    ConsoleState& c = w.console;
    c.elementId = uint8_t(elementAt(c.pointerX, c.pointerY));
    int id = c.elementId;
    switch (c.operatorMode) {
    case LeftClick: {
        ++w.ilk.clickCount;
        const RouteRefusal why = routeClick(w, id);
        if (c.aids) showRefusal(w, why);
        break;
    }
    case RightClick: cancelAtPointer(w); break;
    case TrackInfo:
        if (isTrackId(id)) stationTrackWindow(w, id);
        break;
    case TrainInfo:
        if (isTrainInfoId(id)) trainWindow(w, id, c.aids);
        break;
    case AddToBoard:
        if (isReadinessId(id)) addTrainToBoard(w, id);
        break;
    case TimetableInfo:
        if (isTrainInfoId(id)) timetableWindow(w, id, c.aids);
        break;
    case Readiness:
        if (isReadinessId(id)) showReadiness(w, id);
        break;
    case Closure: {
        const int section = isClosureId(id) ? findTrackSectionOfStationTrack(w.layout, id) : 0;
        const TrackSectionState before = section != 0 ? w.layout.trackSections[section].state : TrackSectionState::None;
        if (isClosureId(id)) toggleClosure(w, id);
        if (c.aids && (section == 0 || w.layout.trackSections[section].state == before)) showClosureRefusal(w, id, before);
        break;
    }
    default: break;
    }
}

bool actsOnElement(int mode) { return mode == LeftClick || mode == RightClick || (TrackInfo <= mode && mode <= Closure); }

// Nothing else runs during the pause, so simulated time stands still.
void pause(World& w) {
    Platform& pc = *w.pc;
    w.messageBar().show("Pauza, stlac F10");
    w.pc->hidePointer();
    for (;;) {
        if (pc.readKey() == 0 && pc.readKey() == pcKeys::f10) break;
    }
    w.messageBar().blankMessageBar();
    pc.setPointer(320, 240);
    w.pc->showPointer();
}

// F9: the session is saved when the pass has done all its work, so that a resumed run begins
// with the next pass as this one would. The message comes after the save, which does not hold it.
void saveAtEndOfPass(World& w) {
    w.console.saveRequested = false;
    std::string error;
    if (saveSession(w, error)) {
        showSaveNotice(w);
    } else {
        std::fprintf(stderr, "stavadlo: cannot save the session to %s: %s\n", sessionFileName, error.c_str());
        w.messageBar().show("Stav simulacie sa nepodarilo ulozit.");
    }
}

// A scan whose due time has not come would find nothing to fire. Each due time is taken afresh
// right after its scan; what the later steps write comes in through the setters.
void scanWhenDue(World& w) {
    const SimTime now = w.console.simTime;
    LayoutTables& L = w.layout;
    if (w.console.scanMode == ScanMode::Checked) checkDueTimes(w);
    if (now >= L.trackSectionsDue) L.trackSectionsDue = scanPendingTrackSections(w);
    if (now >= L.lineSectionsDue) {
        const SimTime notices = scanLineSections(w);
        L.lineSectionsDue = std::min(notices, earliestLineSectionTime(L));
    }
    if (now >= L.departuresDue) {
        departureCheck(w);
        L.departuresDue = earliestDepartureDue(L);
    }
    if (now >= w.ilk.releaseTimersDue) {
        scanReleaseTimers(w);
        w.ilk.releaseTimersDue = earliestExpiry(w.ilk);
    }
}

// nextDue as the end of the last pass with work found it. The passes after it that only move
// the clock change nothing it is made of, and each of its times is a fixed moment or idle
// (a depot run waiting for its line stays idle until the line is free), so while it lies
// ahead it is still the answer, unless code from outside the program has run since.
SimTime dueSinceLastPass(World& w) {
    DueMemo& m = w.dueMemo;
    const uint32_t actions = w.pc->outsideActions();
    if (!m.known || m.outsideActions != actions) m = {true, actions, nextDue(w)};
    return m.due;
}

// Nothing is due before the next tick of the clock: until then a pass without input does
// nothing at all. 0 when the next pass may have work at once, or has to take this pass's
// click or key back out of operatorMode.
int32_t quietUntil(World& w) {
    const ConsoleState& c = w.console;
    if (c.quitRequested || c.operatorMode != 0 || dueSinceLastPass(w) <= c.simTime) return 0;
    // The blinking box of a pending start signal follows the real clock, not simulated time.
    if (c.aids && w.ilk.clickCount == 1 && w.ilk.selectedStart != 0) return 0;
    return c.nextTickAt;
}

// A tick before anything is due, without input, moves the clock and nothing else: every step
// after it would find nothing to do. The training aids and the train graph follow the clock on
// their own, and the checked mode checks every pass, so their passes go the whole way.
bool onlyTheClockMoves(World& w) {
    const ConsoleState& c = w.console;
    return c.scanMode == ScanMode::WhenDue && c.operatorMode == NoAction && !c.aids && !w.graphScreen.shown &&
           !c.saveRequested && !c.quitRequested && dueSinceLastPass(w) > c.simTime && !w.pc->keyPressed();
}

// One pass of the main loop; the order of the steps is the order in which the railway acts.
void mainLoopPass(World& w) {
    ConsoleState& c = w.console;
    SimTime before = c.simTime;

    readMouse(w);
    if (w.graphScreen.shown && c.operatorMode != NoAction) {
        // A click ends the train graph; it answers nothing on the diagram.
        closeTrainGraph(w);
        c.operatorMode = NoAction;
        w.dueMemo.known = false;
    }
    advanceClock(w);
    advanceDate(w);
    if (onlyTheClockMoves(w)) {
        w.pc->promiseQuietUntil(c.nextTickAt);
        w.pc->pass(c.simTime != before);
        return;
    }
    w.dueMemo.known = false;  // the work of this pass may change every due time
    runExercise(w);
    const bool full = c.scanMode == ScanMode::Full;
    if (full) {
        scanTrackSections(w);
        scanLineSections(w);
        departureCheck(w);
        scanReleaseTimers(w);
    } else {
        scanWhenDue(w);
    }
    w.messageBar().scanClearTimers();
    for (int depot : {0, 1})
        if (serveDepotPrompt(w, depot, c.operatorMode == LeftClick, c.pointerX, c.pointerY)) c.operatorMode = NoAction;
    if (c.aids) serveQuitPrompt(w);
    if (c.operatorMode == NoAction) autoDispatch(w);
    bool keyRead = readKeyboard(w);
    if (c.operatorMode == LeftClick) pressPanelButton(w, c.pointerX, c.pointerY);
    if (c.operatorMode == PlaceInfo) showPlacesUnderPointer(w);
    if (actsOnElement(c.operatorMode)) actOnElement(w);
    if (c.aids) refreshAids(w);
    if (c.operatorMode == Pause) pause(w);
    refreshTrainGraph(w);
    if (c.saveRequested) saveAtEndOfPass(w);

    if (!full) w.pc->promiseQuietUntil(quietUntil(w));
    w.pc->pass(keyRead || c.operatorMode != NoAction || c.simTime != before);
}

}  // namespace

SimTime nextDue(const World& w) {
    const ConsoleState& c = w.console;
    SimTime due = std::min({w.layout.trackSectionsDue, w.layout.lineSectionsDue, w.layout.departuresDue,
                            w.ilk.releaseTimersDue, c.messages.messageBarClearTime, c.messages.infoBoxClearTime, depotPromptDue(w, 0),
                            depotPromptDue(w, 1), exerciseDue(w)});
    if (w.autoDispatch.enabled) due = std::min(due, w.autoDispatch.nextLook);
    return due;
}

void checkDueTimes(const World& w) {
    const LayoutTables& L = w.layout;
    const SimTime track = earliestTrackSectionTime(L), departures = earliestDepartureDue(L);
    const SimTime line = std::min(standingNoticeDue(w), earliestLineSectionTime(L)), release = earliestExpiry(w.ilk);
    auto check = [&](const char* what, SimTime cached, SimTime pending) {
        if (cached <= pending) return;
        throw std::logic_error(std::string("due time of the ") + what + " is " + std::to_string(cached) +
                               ", but " + std::to_string(pending) + " is pending (simulated time " +
                               std::to_string(w.console.simTime) + ")");
    };
    check("track sections", L.trackSectionsDue, track);
    check("line sections", L.lineSectionsDue, line);
    check("departures", L.departuresDue, departures);
    check("release timers", w.ilk.releaseTimersDue, release);
}

void mainLoop(World& w) {
    w.dueMemo.known = false;  // whoever called may have changed the run since an earlier loop
    do {
        mainLoopPass(w);
    } while (!w.console.quitRequested);
}

void readMouse(World& w) {
    MouseReading first = w.pc->readMouseOnce();
    // A held button holds the whole loop, and simulated time with it, until it is let go.
    for (MouseReading r = first; r.buttons != 0;) r = w.pc->readMouseOnce();
    w.console.operatorMode = int16_t(first.buttons);
    w.console.pointerX = int16_t(first.x);
    w.console.pointerY = int16_t(first.y);
}

