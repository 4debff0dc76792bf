// The one builder of miniature railways. A test railway is written straight into the layout
// tables, with its route table (KVA.ZTB) and timetable (KVA.GVD) in a fresh directory of its
// own, as the program reads them. The interlocking's and the traffic's miniatures are both
// built with it; each describes its own stations and lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace mini {

// A route of the route table: its path sections in order, the sections it checks, its target.
inline RouteDefinition route(int start, int end, std::vector<int> path, int target, std::vector<int> check = {}) {
    RouteDefinition r;
    r.startId = uint8_t(start);
    r.endId = uint8_t(end);
    for (std::size_t i = 0; i < path.size(); ++i) r.pathSections[i] = uint8_t(path[i]);
    for (std::size_t i = 0; i < check.size(); ++i) r.checkSections[i] = uint8_t(check[i]);
    r.routeTarget = uint8_t(target);
    return r;
}

// The run's directory, headless PC and state; the layout blank: every section free with
// nothing pending, no train anywhere, every line direction '0', the sound on.
class Railway {
public:
    explicit Railway(const std::string& dirName)
        : dir_(scratchDir(dirName).string()), pc_(dir_, CalendarDate{2001, 6, 10}, 0), w_(pc_) {
        LayoutTables& L = w_.layout;
        for (TrackSection& s : L.trackSections) s = TrackSection{TrackSectionState::Free, idleTime, idleTime, 0, 0, 0, 0, 0, 0, 0};
        for (LineSection& s : L.lineSections) {
            s = LineSection{};
            s.state = LineSectionState::Free;
            s.occupyTime = s.freeTime = idleTime;
        }
        for (StationTrack& t : L.stationTracks) t.departureTime = idleTime;
        for (int i = 1; i <= lineCount; ++i) w_.ilk.lineDirections[i] = LineDirection::Unclaimed;
        w_.console.messages.soundEnabled = true;
    }

    World& w() { return w_; }
    HeadlessPlatform& pc() { return pc_; }
    TrackSection& ts(int i) { return w_.layout.trackSections[i]; }
    LineSection& ls(int i) { return w_.layout.lineSections[i]; }

    void writeRoutes(const std::vector<RouteDefinition>& routes) {
        Bytes ztb;
        for (const RouteDefinition& r : routes) encodeRoute(r, ztb);
        w_.files().writeAll("KVA.ZTB", ztb);
    }
    void writeTimetable(const std::vector<TimetableRecord>& trains) {
        Bytes gvd;
        for (const TimetableRecord& t : trains) encodeTimetable(t, gvd);
        w_.files().writeAll("KVA.GVD", gvd);
    }

    // Warnings are counted by the tone every message gives while sound is on.
    int messageTones() const {
        int n = 0;
        for (const auto& t : pc_.tones()) n += t.hz == 500;
        return n;
    }

    // The pieces a miniature is built of, also for a test that adds to one.
    // A straight track section from x1 to x2 on row y.
    TrackSection& layTrack(int i, int x1, int x2, int y, int length) {
        return w_.layout.trackSections[i] =
                   TrackSection{TrackSectionState::Free, idleTime, idleTime, length, int16_t(x1), int16_t(y), int16_t(x2), int16_t(y), 0, 0};
    }
    // A free line section drawn from x1 to x2 on row y; its neighbours are set by the caller.
    LineSection& layLine(int i, int length, int x1, int x2, int y) {
        LineSection& s = w_.layout.lineSections[i] = LineSection{};
        s.state = LineSectionState::Free;
        s.occupyTime = s.freeTime = idleTime;
        s.length = length;
        s.x[0] = int16_t(x1);
        s.y[0] = int16_t(y);
        s.x[1] = int16_t(x2);
        s.y[1] = int16_t(y);
        return s;
    }
    // The next signal of the table, at stop.
    Signal& placeSignal(int id, char direction, int section, int x, int y) {
        return w_.layout.signals[++signals_] = Signal{uint8_t(id), static_cast<Direction>(direction), SignalState::Stop, uint8_t(section), int16_t(x), int16_t(y)};
    }
    // The next station track of the table, empty and with no departure pending.
    StationTrack& placeStationTrack(int section, int id, int exitL, int exitP, int station, char kind, const char* label) {
        StationTrack& t = w_.layout.stationTracks[++stationTracks_];
        t.section = uint8_t(section);
        t.elementId = uint8_t(id);
        t.exitSignalL = uint8_t(exitL);
        t.exitSignalP = uint8_t(exitP);
        t.stationIndex = uint8_t(station);
        t.trackKind = kind;
        t.trackLabel = label;
        t.departureState = DepartureStage::Ready;
        t.departureTime = idleTime;
        return t;
    }

protected:
    std::string dir_;
    HeadlessPlatform pc_;
    World w_;

private:
    int signals_ = 0, stationTracks_ = 0;
};

}  // namespace mini
