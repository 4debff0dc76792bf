// Signals that cannot be cleared: an exercise marks them failed in the interlocking's state,
// and route setting refuses every route from them until the mark is taken away. The
// interlocking only reads the mark; it knows nothing of who set it.
#include <string>

#include "interlocking/internal.h"

int stationOfSignal(InterlockingRun w, int signalId) {
    const int sig = findSignal(w.layout, signalId);
    if (sig == 0) return 0;
    if (isExitSignal(signalId)) {
        const int track = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, w.layout.signals[sig].section));
        return track == 0 ? 0 : w.layout.stationTracks[track].stationIndex;
    }
    // An entry signal leads into its station: any route from it ends on one of its tracks.
    for (const RouteDefinition& r : routeTable(w))
        if (r.startId == signalId)
            if (const int track = findStationTrack(w.layout, r.endId); track != 0) return w.layout.stationTracks[track].stationIndex;
    return 0;
}

bool refusedAtFailedSignal(InterlockingRun w, int start) {
    if (start < 0 || start > 255 || !w.ilk.signalFailed[start]) return false;
    const int station = stationOfSignal(w, start);
    std::string text = "Porucha navestidla";
    if (station >= 1 && station <= 9) text += std::string(" v zst. ") + stationNames[station];
    w.messageBar().show(text + ", vlakovu cestu nemozno postavit.");
    return true;
}

void noteWrongDirection(InterlockingRun w, int start, int end, std::string_view train) {
    // Nobody takes the notes without an exercise; a handful is all a log line needs.
    if (w.ilk.refusals.size() >= 64) return;
    WrongDirectionNote r;
    r.at = w.now;
    r.start = uint8_t(start);
    r.end = uint8_t(end);
    r.train = train;
    w.ilk.refusals.push_back(r);
}
