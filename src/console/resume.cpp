// Taking up a saved session: the layout read as at a start, the saved tables put over it, and
// the whole screen drawn again from them, since nothing of the old screen survives.
#include "console/session_save.h"
#include "console/world.h"
#include "layout/diagram.h"
#include "traffic/depot_tables.h"

namespace {

bool routeEndsAt(const World& w, int elementId) {
    for (int i = 1; i <= setRouteSlots; ++i)
        if (w.ilk.setRoutes[i].endId == elementId) return true;
    for (int i = 1; i <= releaseTimerSlots; ++i)
        if (w.ilk.releaseTimers[i].endId == elementId) return true;
    return false;
}

}  // namespace

void redrawFromState(World& w) {
    Graphics& g = w.gfx();
    LayoutTables& L = w.layout;
    w.pc->hidePointer();
    g.clear();
    w.pc->showPointer();

    // Where two elements meet, the one drawn last owns the pixels between them; in a run that
    // is the one that changed last, most often a set route or a train, and a signal cleared for
    // it, so those come last. (A pixel or two can still differ from the run's own picture.)
    // A line section reserved for a train by an exit route is not drawn when it is reserved, so
    // it shows as it stood while free, under whatever the route drew over it (the KO depot
    // line's station end shares its pixels with the route's green track).
    const auto drawnAsFree = [](LineSectionState s) { return s == LineSectionState::Free || s == LineSectionState::Reserved; };
    for (int i = 1; i <= trackSectionCount; ++i)
        if (L.trackSections[i].state == TrackSectionState::Free) drawTrackSection(w, i);
    for (int i = 1; i <= lineSectionCount; ++i)
        if (const LineSectionState s = L.lineSections[i].state; s != LineSectionState::None && drawnAsFree(s)) drawLineSection(w, i);
    for (int i = 1; i <= signalCount; ++i)
        if (L.signals[i].elementId != 0 && L.signals[i].state == SignalState::Stop) drawSignal(w, i);
    for (int i = 1; i <= trackSectionCount; ++i)
        if (const TrackSectionState s = L.trackSections[i].state; s != TrackSectionState::None && s != TrackSectionState::Free)
            drawTrackSection(w, i);
    for (int i = 1; i <= lineSectionCount; ++i)
        if (const LineSectionState s = L.lineSections[i].state; s != LineSectionState::None && !drawnAsFree(s)) drawLineSection(w, i);
    for (int i = 1; i <= signalCount; ++i)
        if (L.signals[i].elementId != 0 && L.signals[i].state != SignalState::Stop) drawSignal(w, i);
    drawStaticDiagram(w);
    // A track shows its number while it is free and no route ends there.
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = L.stationTracks[i];
        if (t.section != 0 && L.trackSections[t.section].state == TrackSectionState::Free && !routeEndsAt(w, t.elementId))
            showTrackNumber(w, t.section, true);
    }
    for (int i = 1; i <= stationTrackCount; ++i)
        if (!L.stationTracks[i].trainNumber.empty()) drawStandingTrain(w, L.stationTracks[i].elementId);
    for (int i = 1; i <= signalCount; ++i)
        if (L.signals[i].elementId != 0 && L.signals[i].state != SignalState::Stop) drawSignal(w, i);
    drawLineDirections(w, w.ilk.lineDirections);
    for (int k = 1; k <= simulatedLineSections; ++k) drawLineTrainList(w, k, w.ilk.lineDirections);
    drawDepotLineLabels(w);
    // The number of a train approaching on its entry route stands at the route's target once
    // the train has been handed to the route, which gave the route's first section its time;
    // a route set before its train came up to the signal may hold a number not yet written.
    for (int i = 1; i <= setRouteSlots; ++i) {
        const SetRoute& r = w.ilk.setRoutes[i];
        if (!isEntrySignal(r.startId) || r.trainNumber.empty()) continue;
        const int first = r.pathSections[0];
        const bool handed = first == 0 || L.trackSections[first].state == TrackSectionState::Occupied ||
                            L.trackSections[first].occupyTime != idleTime;
        if (handed) drawEntryTrainNumber(w, r.routeTarget, r.trainNumber.view());
    }
    for (char kind : {'A', 'C'}) {
        bool running = false;
        for (int i = 1; i <= releaseTimerSlots; ++i) running = running || w.ilk.releaseTimers[i].kind == kind;
        if (running) showDelayIndicator(w, kind, true);
    }
    for (int d = 0; d < depotCount; ++d)
        if (w.traffic.depots[d].depotPromptOpen) showDepotPrompt(w, depots[d].promptCode, w.traffic.depots[d].depotRunTrain.view());

    drawButtonPanel(w);
    if (w.console.messages.soundEnabled) {
        // The button is drawn lit by turning the sound off and on again.
        toggleSound(w);
        toggleSound(w);
    }
    g.setColor(DarkGray);
    g.rectangle(1, 1, 72, 67);
    drawSpeed(w);
    drawBoard(w);
    drawDate(w);
    drawClock(w);
}

void takeUpSession(World& w, const SavedSession& s, bool autoDispatch) {
    // The layout as start-up reads it, on the saved date; the saved tables over it.
    w.console.simDay = s.console.simDay;
    w.console.simMonth = s.console.simMonth;
    w.console.simYear = s.console.simYear;
    loadLayout(*w.pc, w.layout);
    applySession(w, s);
    // KVA.SUP as the saved run's start-up wrote it.
    writeTrainsetPlan(w);
    if (autoDispatch) w.autoDispatch.enabled = true;
    redrawFromState(w);
    drawSavedInfoBox(w, s);
    // The run that saved went on with the word of its save in the message bar, written after
    // the save: the bar and its clear time are what they were there.
    showSaveNotice(w);
    w.pc->setPointer(w.console.pointerX, w.console.pointerY);
    w.pc->setVerticalRange(80, 479);
}
