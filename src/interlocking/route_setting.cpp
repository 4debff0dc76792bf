// Setting a route with two clicks: the start signal, then the station track or exit piece at
// its end. A route is set only when it is in the table, its sections are free, the waiting
// train is not sent the wrong way and the single-track line ahead allows the direction; a
// refused route leaves no trace but its signal back at stop.
#include <cstring>
#include <string>

#include "interlocking/internal.h"
#include "layout/diagram.h"

namespace {

void resetSelection(InterlockingState& ilk) { ilk.clickCount = ilk.selectedStart = ilk.selectedEnd = 0; }

// A route's overlap beyond its end track may already lie inside the route set onward from that
// track in the same direction: that route keeps it locked for a train running the same way,
// which is all the overlap asks. The section must be locked, not occupied: a train still on
// it refuses the route as before.
bool heldOnward(InterlockingView w, const RouteDefinition& r, uint8_t section) {
    if (w.layout.trackSections[section].state != TrackSectionState::Locked) return false;
    const int startSig = findSignal(w.layout, r.startId);
    uint8_t endSection = 0;
    for (uint8_t s : r.pathSections)
        if (s != 0) endSection = s;
    if (startSig == 0 || endSection == 0) return false;
    for (int j = 1; j <= setRouteSlots; ++j) {
        const SetRoute& onward = w.ilk.setRoutes[j];
        if (!isExitSignal(onward.startId)) continue;
        const int sig = findSignal(w.layout, onward.startId);
        if (sig == 0 || w.layout.signals[sig].section != endSection ||
            w.layout.signals[sig].direction != w.layout.signals[startSig].direction)
            continue;
        for (uint8_t s : onward.pathSections)
            if (s == section) return true;
    }
    return false;
}

// What keeps a section that is not free from being used.
RouteRefusal sectionRefusal(InterlockingView w, uint8_t section) {
    switch (w.layout.trackSections[section].state) {
    case TrackSectionState::Occupied: return RouteRefusal::SectionOccupied;
    case TrackSectionState::Closed: return RouteRefusal::SectionClosed;
    case TrackSectionState::Locked:
        for (int j = 1; j <= setRouteSlots; ++j)
            for (uint8_t s : w.ilk.setRoutes[j].pathSections)
                if (s == section) return RouteRefusal::ConflictingRoute;
        for (int i = 1; i <= releaseTimerSlots; ++i)
            for (uint8_t s : w.ilk.releaseTimers[i].sections)
                if (s == section) return RouteRefusal::SectionReleasing;
        return RouteRefusal::ConflictingRoute;
    default: return RouteRefusal::SectionNotFree;
    }
}

// None when every path and check section is free, else why the first one that is not is not.
RouteRefusal sectionsFree(InterlockingView w, const RouteDefinition& r) {
    for (uint8_t s : r.pathSections)
        if (s != 0 && w.layout.trackSections[s].state != TrackSectionState::Free) return sectionRefusal(w, s);
    for (uint8_t s : r.checkSections)
        if (s != 0 && w.layout.trackSections[s].state != TrackSectionState::Free && !heldOnward(w, r, s)) return sectionRefusal(w, s);
    return RouteRefusal::None;
}

// What a record read from the table needs before the train's direction is judged: every index
// it names lies inside the layout tables, and its sections are free.
RouteRefusal recordRefusal(InterlockingView w, const RouteDefinition& r) {
    if (!routeIndexesUsable(r)) return RouteRefusal::NoSuchRoute;
    return sectionsFree(w, r);
}

// Signals 34..37 lead between the tracks of one station, never onto a line.
bool leadsOntoLine(int start) { return (start >= 1 && start <= 33) || (start >= 38 && start <= 41); }

bool claimApplies(const LineClaimRule& rule, int start, int end) {
    return start >= rule.firstStart && start <= rule.lastStart && (rule.requiredEnd == 0 || rule.requiredEnd == end);
}

// A rule that applies can claim its line when its sections are free and, unless it is a depot
// line's, the flag is '0' or already its direction.
bool claimable(InterlockingView w, const LineClaimRule& rule) {
    for (uint8_t k : rule.freeSections)
        if (k != 0 && w.layout.lineSections[k].state != LineSectionState::Free) return false;
    const LineDirection flag = w.ilk.lineDirections[rule.line];
    return rule.depotLine || flag == LineDirection::Unclaimed || flag == rule.direction;
}

// Why claimLineDirection found no rule that it could apply: a line section not free weighs
// more than a flag, since it is what the operator sees on the diagram.
RouteRefusal lineRefusal(InterlockingView w, int start, int end) {
    RouteRefusal why = RouteRefusal::NoLineRule;
    for (const LineClaimRule& rule : lineClaimRules) {
        if (!claimApplies(rule, start, end)) continue;
        for (uint8_t k : rule.freeSections)
            if (k != 0 && w.layout.lineSections[k].state != LineSectionState::Free) return RouteRefusal::LineOccupied;
        why = RouteRefusal::LineOtherWay;
    }
    return why;
}

// None when claimLineDirection would claim a line for the route or it leads onto none, else why
// it would not; claims nothing. One rule that can claim is enough, as there.
RouteRefusal lineClaimRefusal(InterlockingView w, int start, int end) {
    if (!leadsOntoLine(start)) return RouteRefusal::None;
    for (const LineClaimRule& rule : lineClaimRules)
        if (claimApplies(rule, start, end) && claimable(w, rule)) return RouteRefusal::None;
    return lineRefusal(w, start, end);
}

// The first click's condition: the element is a signal that shows stop.
RouteRefusal startRefusal(InterlockingView w, int elementId) {
    const int sig = isSignalId(elementId) ? findSignal(w.layout, elementId) : 0;
    if (sig != 0 && w.layout.signals[sig].state == SignalState::Stop) return RouteRefusal::None;
    return sig != 0 && w.layout.signals[sig].state == SignalState::Proceed ? RouteRefusal::SignalNotAtStop : RouteRefusal::NotAStart;
}

}  // namespace

RouteRefusal routeSettable(InterlockingView w, const RouteDefinition& r) {
    if (const RouteRefusal why = startRefusal(w, r.startId); why != RouteRefusal::None) return why;
    if (const RouteRefusal why = recordRefusal(w, r); why != RouteRefusal::None) return why;
    if (const RouteRefusal why = lineClaimRefusal(w, r.startId, r.endId); why != RouteRefusal::None) return why;
    return firstFreeSetRoute(w) == 0 ? RouteRefusal::TableFull : RouteRefusal::None;
}

int establishRoute(InterlockingRun w) {
    InterlockingState& ilk = w.ilk;
    const int start = ilk.selectedStart;
    const int slot = firstFreeSetRoute(w);
    if (slot == 0) {
        setSignal(w, start, SignalState::Stop);
        return 0;
    }
    SetRoute& route = ilk.setRoutes[slot];
    route = SetRoute{};
    route.startId = ilk.routeBuffer.startId;
    route.endId = ilk.routeBuffer.endId;
    std::memcpy(route.pathSections, ilk.routeBuffer.pathSections, sizeof route.pathSections);
    route.routeTarget = ilk.routeBuffer.routeTarget;
    // Routes from other signals carry their train in the table.
    if (isExitSignal(start) || isEntrySignal(start)) ilk.routeBuffer.trainNumber = trainAtStart(w, start);
    route.trainNumber = ilk.routeBuffer.trainNumber;

    reserveRouteLine(w, route);
    if (const int endSection = findTrackSectionOfStationTrack(w.layout, ilk.selectedEnd); endSection != 0)
        showTrackNumber(w, endSection, false);
    for (uint8_t s : route.pathSections) {
        if (s == 0) continue;
        w.layout.trackSections[s].state = TrackSectionState::Locked;
        drawTrackSection(w, s);
    }
    setSignal(w, start, SignalState::Proceed);
    drawLineDirections(w, w.ilk.lineDirections);
    return slot;
}

RouteOutcome handleRouteClick(InterlockingRun w, int elementId) {
    InterlockingState& ilk = w.ilk;
    if (elementId == 0 && ilk.selectedStart == 0) {
        ilk.clickCount = 0;
        return {};
    }
    if (ilk.clickCount == 1) ilk.selectedStart = uint8_t(elementId);
    if (ilk.clickCount == 2) ilk.selectedEnd = uint8_t(elementId);

    if (ilk.clickCount == 1) {
        if (const RouteRefusal why = startRefusal(w, elementId); why != RouteRefusal::None) {
            ilk.clickCount = 0;
            ilk.selectedStart = 0;
            return {why};
        }
        if (refusedAtFailedSignal(w, elementId)) {
            // The failure has told its own message.
            resetSelection(ilk);
            return {};
        }
        const int sig = findSignal(w.layout, elementId);
        w.layout.signals[sig].state = SignalState::Selected;
        drawSignal(w, sig);
        return restoreRoute(w, elementId);
    }
    RouteOutcome why;
    if (ilk.clickCount == 2) {
        if (isTrackId(elementId)) {
            why = requestRoute(w, ilk.selectedStart, elementId);
        } else {
            setSignal(w, ilk.selectedStart, SignalState::Stop);
            why.refusal = RouteRefusal::NotAnEnd;
        }
        resetSelection(ilk);
    }
    return why;
}

RouteOutcome requestRoute(InterlockingRun w, int start, int end) {
    // The flags as they were, so that a route refused after its line was claimed leaves none.
    LineDirections flagsBefore;
    std::memcpy(flagsBefore, w.ilk.lineDirections, sizeof flagsBefore);

    int slot = 0;
    const RouteRefusal why = [&] {
        // A failed signal has a message of its own.
        if (refusedAtFailedSignal(w, start)) return RouteRefusal::None;
        if (!readRouteDefinition(w, start, end)) return RouteRefusal::NoSuchRoute;
        const RouteDefinition& r = w.ilk.routeBuffer;
        if (const RouteRefusal busy = recordRefusal(w, r); busy != RouteRefusal::None) return busy;
        // The wrong direction has a message of its own.
        if (!checkTrainDirection(w)) return RouteRefusal::None;
        if (leadsOntoLine(start) && !claimLineDirection(w, start, end)) return lineRefusal(w, start, end);
        slot = establishRoute(w);
        return slot != 0 ? RouteRefusal::None : RouteRefusal::TableFull;
    }();
    if (slot != 0) return {why, slot, start};
    std::memcpy(w.ilk.lineDirections, flagsBefore, sizeof flagsBefore);
    setSignal(w, start, SignalState::Stop);
    return {why};
}

bool checkTrainDirection(InterlockingRun w) {
    const int start = w.ilk.selectedStart;
    const int end = w.ilk.selectedEnd;
    if (!isExitSignal(start)) return true;
    const int sig = findSignal(w.layout, start);
    if (sig == 0) return true;
    const int section = w.layout.signals[sig].section;
    if (w.layout.trackSections[section].state != TrackSectionState::Occupied) return true;
    const int track = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, section));
    if (track == 0) return true;
    const std::optional<TimetableRecord> found = findTimetable(w.tt, w.files(), w.layout.stationTracks[track].trainNumber.view());
    // Without its timetable the train's destination is unknown: there is nothing to judge the
    // route by, and the train cannot leave without a timetable anyway.
    if (!found) return true;
    const TimetableRecord& train = *found;
    for (const SpecialExitRule& rule : specialExitRules) {
        if (start < rule.firstStart || start > rule.lastStart) continue;
        const bool special = end == rule.exitEnd;
        const bool bound = train.destinationStation == rule.destination;
        if (special != bound) {
            w.messageBar().show("Pre vlak " + train.trainNumber.str() + " stavias vlakovu cestu nespravnym smerom.");
            noteWrongDirection(w, start, end, train.trainNumber.view());
            return false;
        }
    }
    return true;
}

bool claimLineDirection(InterlockingRun w, int start, int end) {
    bool claimed = false;
    for (const LineClaimRule& rule : lineClaimRules) {
        if (!claimApplies(rule, start, end) || !claimable(w, rule)) continue;
        w.ilk.lineDirections[rule.line] = rule.direction;
        claimed = true;
    }
    return claimed;
}
