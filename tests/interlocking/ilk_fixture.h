// A miniature interlocking: LH with two tracks, a switch and exit pieces to line 1 and to the
// depot line, NJ with one track towards LH, and BJ track 2 whose exit signal 14 leads either
// to ZH (119) or onto the branch to HK (120). The route table and the timetable are written
// to KVA.ZTB and KVA.GVD in a fresh directory, as the program reads them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/message_bar.h"
#include "tests/support/scratch_dir.h"

namespace ilk {

// Track sections of the miniature.
enum : uint8_t {
    lh1 = 1, lh2 = 2, lhSwitch = 3, lhExit = 4, lhDepotExit = 5, lhSiding = 6,
    nj1 = 8, njExit = 9, bj2 = 10, bjSwitch = 11, bjExitZh = 12, bjExitHk = 13,
};

inline RouteDefinition route(int start, int end, std::vector<int> path, int target, std::vector<int> check = {}) {
    RouteDefinition r;
    r.startId = uint8_t(start);
    r.endId = uint8_t(end);
    for (std::size_t i = 0; i < path.size(); ++i) r.pathSections[i] = uint8_t(path[i]);
    for (std::size_t i = 0; i < check.size(); ++i) r.checkSections[i] = uint8_t(check[i]);
    r.routeTarget = uint8_t(target);
    return r;
}

inline std::vector<RouteDefinition> miniRoutes() {
    return {
        route(1, 104, {lhSwitch, lhExit}, 201, {lhSiding}),
        route(2, 104, {lhSwitch, lhExit}, 201),
        route(1, 105, {lhDepotExit}, 221),
        route(3, 106, {njExit}, 202),
        route(14, 119, {bjSwitch, bjExitZh}, 206),
        route(14, 120, {bjSwitch, bjExitHk}, 209),
        route(201, 101, {lhExit, lhSwitch, lh1}, lh1),
    };
}

inline TimetableRecord train(const std::string& number, char direction, int destination, int speed = 50,
                             int length = 40) {
    TimetableRecord r;
    r.category = "Os";
    r.trainNumber = number;
    r.originStation = 1;
    r.destinationStation = uint8_t(destination);
    r.direction = direction;
    r.maxSpeed = speed;
    r.trainLength = length;
    r.stopStation[1] = 1;
    r.departureTime[1] = 300;
    r.nextTrain = "8101";
    return r;
}

inline std::vector<TimetableRecord> miniTrains() {
    return {
        train("8102", 'P', 9),
        train("8204", 'L', 4),
        train("8106", 'L', 9),
        train("1001", 'P', 10),
        train("8101", 'L', 1, 50, 40),
    };
}

class MiniInterlocking {
public:
    explicit MiniInterlocking(const std::string& name, std::vector<RouteDefinition> routes = miniRoutes(),
                              std::vector<TimetableRecord> trains = miniTrains())
        : dir_(freshDir(name)), pc_(dir_, CalendarDate{2001, 6, 10}, 0), w_(pc_) {
        Bytes ztb;
        for (const RouteDefinition& r : routes) encodeRoute(r, ztb);
        w_.files().writeAll("KVA.ZTB", ztb);
        Bytes gvd;
        for (const TimetableRecord& t : trains) encodeTimetable(t, gvd);
        w_.files().writeAll("KVA.GVD", gvd);
        build();
        w_.console.simTime = 5 * 36000;
    }

    World& w() { return w_; }
    HeadlessPlatform& pc() { return pc_; }
    InterlockingState& ilk() { return w_.ilk; }
    TrackSection& ts(int i) { return w_.layout.trackSections[i]; }
    LineSection& ls(int i) { return w_.layout.lineSections[i]; }
    Signal& signal(int id) { return w_.layout.signals[findSignal(w_.layout, id)]; }
    StationTrack& track(int id) { return w_.layout.stationTracks[findStationTrack(w_.layout, id)]; }

    // A train standing on the station track with that element id, ready to leave.
    void stand(int trackId, const std::string& number, char stage = 'A') {
        StationTrack& t = track(trackId);
        ts(t.section).state = 'O';
        t.trainNumber = number;
        t.departureState = stage;
        t.departureTime = stage == 'A' ? idleTime : w_.console.simTime + 6000;
    }

    // The two clicks of a dispatcher, as the main loop passes them on.
    void click(int elementId) {
        ++w_.ilk.clickCount;
        handleRouteClick(w_, elementId);
    }
    void setRoute(int start, int end) {
        click(start);
        click(end);
    }
    // A right click on a signal, as the main loop handles it.
    void rightClick(int id) {
        InterlockingState& s = w_.ilk;
        const int acted = s.selectedStart != 0 ? s.selectedStart : id;
        s.selectedStart = uint8_t(acted);
        if (int sig = findSignal(w_.layout, acted)) {
            w_.layout.signals[sig].state = 'S';
            if ((acted >= 1 && acted <= 41) || (acted >= 201 && acted <= 218)) cancelRoute(w_, acted);
        }
        s.clickCount = s.selectedStart = s.selectedEnd = 0;
    }

    int slotOf(int start) const {
        for (int j = 1; j <= setRouteSlots; ++j)
            if (w_.ilk.setRoutes[j].startId == start) return j;
        return 0;
    }
    int usedSlots() const {
        int n = 0;
        for (int j = 1; j <= setRouteSlots; ++j) n += w_.ilk.setRoutes[j].startId != 0 || w_.ilk.setRoutes[j].endId != 0;
        return n;
    }
    int runningTimers() const {
        int n = 0;
        for (int i = 1; i <= releaseTimerSlots; ++i) n += w_.ilk.releaseTimers[i].expiry != idleTime;
        return n;
    }
    int messageTones() const {
        int n = 0;
        for (const auto& t : pc_.tones()) n += t.hz == 500;
        return n;
    }

    // The message bar as it looks after showing exactly this text.
    bool messageBarShows(const std::string& text) { return messageBarArea(w_.gfx()) == messageBarShowing(text); }

private:
    static std::string freshDir(const std::string& name) {
        const std::filesystem::path d = scratchDir("ilk-" + name);
        return d.string();
    }

    void build() {
        LayoutTables& L = w_.layout;
        for (TrackSection& s : L.trackSections) s = TrackSection{'V', idleTime, idleTime, 0, 0, 0, 0, 0, 0, 0};
        for (LineSection& s : L.lineSections) {
            s = LineSection{};
            s.state = 'V';
            s.occupyTime = s.freeTime = idleTime;
        }
        auto section = [&](int i, int x1, int x2, int y, int len) {
            L.trackSections[i] = TrackSection{'V', idleTime, idleTime, len, int16_t(x1), int16_t(y), int16_t(x2), int16_t(y), 0, 0};
        };
        section(lh1, 566, 615, 262, 100);
        section(lh2, 566, 615, 250, 100);
        section(lhSwitch, 520, 556, 262, 40);
        section(lhExit, 498, 515, 262, 20);
        section(lhDepotExit, 535, 557, 238, 20);
        section(lhSiding, 520, 556, 274, 30);
        section(nj1, 476, 520, 346, 100);
        section(njExit, 547, 557, 346, 20);
        section(bj2, 86, 136, 334, 100);
        section(bjSwitch, 145, 170, 334, 30);
        section(bjExitZh, 175, 185, 346, 20);
        section(bjExitHk, 175, 185, 334, 20);
        for (int k : {1, 2, 6, 9, 21, 22}) {
            L.lineSections[k].length = 1500;
            L.lineSections[k].x[0] = int16_t(10 * k);
            L.lineSections[k].y[0] = 400;
            L.lineSections[k].x[1] = int16_t(10 * k + 8);
            L.lineSections[k].y[1] = 400;
        }
        int n = 0;
        auto sig = [&](int id, char dir, int sec, int x, int y) { L.signals[++n] = Signal{uint8_t(id), dir, 'S', uint8_t(sec), int16_t(x), int16_t(y)}; };
        sig(1, 'P', lh1, 561, 262);
        sig(2, 'P', lh2, 561, 250);
        sig(3, 'L', nj1, 525, 346);
        sig(14, 'L', bj2, 141, 334);
        sig(201, 'L', 1, 495, 262);
        int m = 0;
        auto st = [&](int section, int id, int exitL, int exitP, int station, char kind, const char* label) {
            StationTrack& t = L.stationTracks[++m];
            t.section = uint8_t(section);
            t.elementId = uint8_t(id);
            t.exitSignalL = uint8_t(exitL);
            t.exitSignalP = uint8_t(exitP);
            t.stationIndex = uint8_t(station);
            t.trackKind = kind;
            t.trackLabel = label;
            t.departureState = 'A';
            t.departureTime = idleTime;
        };
        st(lh1, 101, 1, 1, 1, 'D', "1");
        st(lh2, 102, 2, 2, 1, 'D', "2");
        st(lhExit, 104, 0, 0, 1, 'X', "");
        st(lhDepotExit, 105, 0, 0, 1, 'X', "");
        st(nj1, 108, 3, 0, 2, 'D', "1");
        st(njExit, 106, 0, 0, 2, 'X', "");
        st(bj2, 125, 14, 0, 5, 'D', "2");
        st(bjExitZh, 119, 0, 0, 5, 'X', "");
        st(bjExitHk, 120, 0, 0, 5, 'X', "");
        for (int i = 1; i <= lineCount; ++i) w_.ilk.lineDirections[i] = '0';
        w_.console.messages.soundEnabled = true;
    }

    std::string dir_;
    HeadlessPlatform pc_;
    World w_;
};

}  // namespace ilk
