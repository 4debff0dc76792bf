// Element id to table index. Each lookup answers with the first match in the table (the ones
// by id remember where they found it); entries the file did not fill are all zero, so id 0 is
// answered with "none" rather than with the first empty entry.
#include <algorithm>
#include <bit>

#include "layout/layout.h"

int findTrackSectionOfStationTrack(const LayoutTables& L, int id) {
    const int i = findStationTrack(L, id);
    return i ? L.stationTracks[i].section : 0;
}

int findStationTrack(const LayoutTables& L, int id) {
    if (id == 0) return 0;
    // As in findSignal: the ids are unique in the table, so an entry that still holds the id is
    // the first match.
    const bool indexed = 0 < id && id < 256;
    if (indexed) {
        const int k = L.stationTrackOfElement[id];
        if (k != 0 && L.stationTracks[k].elementId == id) return k;
    }
    for (int i = 1; i <= stationTrackCount; ++i)
        if (L.stationTracks[i].elementId == id) {
            if (indexed) L.stationTrackOfElement[id] = uint8_t(i);
            return i;
        }
    return 0;
}

int findSignalInTable(const LayoutTables& L, int id) {
    if (id == 0) return 0;
    // Ids are unique in the table and never change while the program runs, so the entry found
    // last time (findSignal reads it) is the first match as long as it still holds the id.
    const bool indexed = 0 < id && id < 256;
    for (int i = 1; i <= signalCount; ++i)
        if (L.signals[i].elementId == id) {
            if (indexed) L.signalOfElement[id] = uint8_t(i);
            return i;
        }
    return 0;
}

int findStationTrackOfSection(const LayoutTables& L, int section) {
    if (section == 0) return 0;
    for (int i = 1; i <= stationTrackCount; ++i)
        if (L.stationTracks[i].section == section) return i;
    return 0;
}

int findStationTrackIdOfSection(const LayoutTables& L, int section) {
    const int i = findStationTrackOfSection(L, section);
    return i ? L.stationTracks[i].elementId : 0;
}

SimTime earliestTrackSectionTime(const LayoutTables& L) {
    // Two minima side by side, which the processor keeps apart.
    SimTime heads = idleTime, tails = idleTime;
    for (int i = 1; i <= trackSectionCount; ++i) {
        heads = std::min(heads, L.trackSections[i].occupyTime);
        tails = std::min(tails, L.trackSections[i].freeTime);
    }
    return std::min(heads, tails);
}

SimTime earliestPendingTrackSectionTime(LayoutTables& L) {
    SimTime due = idleTime;
    for (int word = 0; word < LayoutTables::pendingWords; ++word) {
        uint64_t& pending = L.trackSectionsPending[word];
        for (uint64_t bits = pending; bits != 0; bits &= bits - 1) {
            const int i = word * 64 + std::countr_zero(bits);
            // Bits outside 1..trackSectionCount are only the initial all-set ones.
            const bool idle = i < 1 || i > trackSectionCount ||
                              (L.trackSections[i].occupyTime == idleTime && L.trackSections[i].freeTime == idleTime);
            if (idle)
                pending &= ~(uint64_t(1) << (i % 64));
            else
                due = std::min(due, std::min(L.trackSections[i].occupyTime, L.trackSections[i].freeTime));
        }
    }
    return due;
}

SimTime earliestLineSectionTime(const LayoutTables& L) {
    SimTime due = idleTime;
    for (int i = 1; i <= simulatedLineSections; ++i)
        due = std::min(due, std::min(L.lineSections[i].occupyTime, L.lineSections[i].freeTime));
    return due;
}

SimTime earliestDepartureDue(const LayoutTables& L) {
    SimTime due = idleTime;
    for (int i = 1; i <= stationTrackCount; ++i) due = std::min(due, departureDue(L.stationTracks[i]));
    return due;
}
