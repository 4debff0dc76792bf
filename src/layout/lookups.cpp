// Element id to table index. Each lookup scans the whole table and takes the first match;
// entries the file did not fill are all zero, so id 0 is answered with "none" rather than
// with the first empty entry.
#include "common/world.h"

int findTrackSectionOfStationTrack(const World& w, int id) {
    if (id == 0) return 0;
    for (int i = 1; i <= stationTrackCount; ++i)
        if (w.layout.stationTracks[i].elementId == id) return w.layout.stationTracks[i].section;
    return 0;
}

int findStationTrack(const World& w, int id) {
    if (id == 0) return 0;
    for (int i = 1; i <= stationTrackCount; ++i)
        if (w.layout.stationTracks[i].elementId == id) return i;
    return 0;
}

int findSignal(const World& w, int id) {
    if (id == 0) return 0;
    for (int i = 1; i <= signalCount; ++i)
        if (w.layout.signals[i].elementId == id) return i;
    return 0;
}

int findStationTrackIdOfSection(const World& w, int section) {
    if (section == 0) return 0;
    for (int i = 1; i <= stationTrackCount; ++i)
        if (w.layout.stationTracks[i].section == section) return w.layout.stationTracks[i].elementId;
    return 0;
}
