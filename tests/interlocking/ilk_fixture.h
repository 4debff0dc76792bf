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
#include "tests/support/mini_railway.h"

namespace ilk {

// Track sections of the miniature.
enum : uint8_t {
    lh1 = 1, lh2 = 2, lhSwitch = 3, lhExit = 4, lhDepotExit = 5, lhSiding = 6,
    nj1 = 8, njExit = 9, bj2 = 10, bjSwitch = 11, bjExitZh = 12, bjExitHk = 13,
};

using mini::route;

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
    r.direction = static_cast<Direction>(direction);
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

class MiniInterlocking : public mini::Railway {
public:
    explicit MiniInterlocking(const std::string& name, std::vector<RouteDefinition> routes = miniRoutes(),
                              std::vector<TimetableRecord> trains = miniTrains())
        : Railway("ilk-" + name) {
        writeRoutes(routes);
        writeTimetable(trains);
        build();
        w_.console.simTime = 5 * tenthsPerHour;
    }

    InterlockingState& ilk() { return w_.ilk; }
    Signal& signal(int id) { return w_.layout.signals[findSignal(w_.layout, id)]; }
    StationTrack& track(int id) { return w_.layout.stationTracks[findStationTrack(w_.layout, id)]; }

    // A train standing on the station track with that element id, ready to leave.
    void stand(int trackId, const std::string& number, DepartureStage stage = DepartureStage::Ready) {
        StationTrack& t = track(trackId);
        ts(t.section).state = TrackSectionState::Occupied;
        t.trainNumber = number;
        t.departureState = stage;
        t.departureTime = stage == DepartureStage::Ready ? idleTime : w_.console.simTime + 6000;
    }

    // The two clicks of a dispatcher, as the main loop passes them on.
    void click(int elementId) {
        ++w_.ilk.clickCount;
        routeClick(w_, elementId);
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
            w_.layout.signals[sig].state = SignalState::Stop;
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

    // The message bar as it looks after showing exactly this text.
    bool messageBarShows(const std::string& text) { return messageBarArea(w_.gfx()) == messageBarShowing(text); }

private:
    void build() {
        layTrack(lh1, 566, 615, 262, 100);
        layTrack(lh2, 566, 615, 250, 100);
        layTrack(lhSwitch, 520, 556, 262, 40);
        layTrack(lhExit, 498, 515, 262, 20);
        layTrack(lhDepotExit, 535, 557, 238, 20);
        layTrack(lhSiding, 520, 556, 274, 30);
        layTrack(nj1, 476, 520, 346, 100);
        layTrack(njExit, 547, 557, 346, 20);
        layTrack(bj2, 86, 136, 334, 100);
        layTrack(bjSwitch, 145, 170, 334, 30);
        layTrack(bjExitZh, 175, 185, 346, 20);
        layTrack(bjExitHk, 175, 185, 334, 20);
        for (int k : {1, 2, 6, 9, 21, 22}) layLine(k, 1500, 10 * k, 10 * k + 8, 400);
        placeSignal(1, 'P', lh1, 561, 262);
        placeSignal(2, 'P', lh2, 561, 250);
        placeSignal(3, 'L', nj1, 525, 346);
        placeSignal(14, 'L', bj2, 141, 334);
        placeSignal(201, 'L', 1, 495, 262);
        placeStationTrack(lh1, 101, 1, 1, 1, 'D', "1");
        placeStationTrack(lh2, 102, 2, 2, 1, 'D', "2");
        placeStationTrack(lhExit, 104, 0, 0, 1, 'X', "");
        placeStationTrack(lhDepotExit, 105, 0, 0, 1, 'X', "");
        placeStationTrack(nj1, 108, 3, 0, 2, 'D', "1");
        placeStationTrack(njExit, 106, 0, 0, 2, 'X', "");
        placeStationTrack(bj2, 125, 14, 0, 5, 'D', "2");
        placeStationTrack(bjExitZh, 119, 0, 0, 5, 'X', "");
        placeStationTrack(bjExitHk, 120, 0, 0, 5, 'X', "");
    }
};

}  // namespace ilk
