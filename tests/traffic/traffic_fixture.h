// Two rigs for the traffic tests.
//
// MiniRailway: a two-station railway in miniature: LH track 1 with its exit piece, a
// two-section line, and NJ with an entry switch and track 1. Routes are put into the set-route
// table the way route setting leaves them, so the movement code can be driven pass by pass.
//
// RailwayRun: the whole program on the headless PC over a copy of the railway's compiled data,
// given clicks and keys as a dispatcher gives them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/hit_tables.h"
#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/element_centre.h"
#include "tests/support/input.h"
#include "tests/support/message_bar.h"
#include "tests/support/mini_railway.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_area.h"

// A working directory of its own, also when the tests of another build run at the same time.
inline std::string freshTrafficDir(const std::string& name) {
    const std::filesystem::path d = scratchDir("traffic-" + name);
    return d.string();
}

using RecordedEvent = ProtocolEvent;

inline std::vector<RecordedEvent> readProtocol(World& w) {
    return decodeProtocol(w.files().readRecords("PROTOKOL.DAT", protocolRecordSize));
}

struct MiniTrain {
    std::string number;
    char direction = 'P';
    int origin = 1, destination = 2;
    int speed = 50, length = 40;
    std::vector<int> stations;       // stop stations
    std::vector<int> arrivals;       // minutes
    std::vector<int> departures;     // minutes
    std::string next;
};

inline SimTime at(int h, int m, int s = 0) { return SimTime((h * 3600 + m * 60 + s) * 10); }

class MiniRailway : public mini::Railway {
public:
    explicit MiniRailway(const std::string& name, std::vector<MiniTrain> trains) : Railway("traffic-" + name) {
        std::vector<TimetableRecord> records;
        for (const MiniTrain& t : trains) records.push_back(record(t));
        writeTimetable(records);
        createProtocol(w_);
        build();
    }

    // The routes of the miniature: LH's exit onto the line, the line's entry back into LH
    // and the entry into NJ.
    static std::vector<RouteDefinition> routes() {
        return {mini::route(1, 104, {2}, 201), mini::route(201, 101, {2}, 1), mini::route(202, 108, {3, 4}, 4)};
    }

    StationTrack& lhTrack() { return w_.layout.stationTracks[1]; }
    StationTrack& njTrack() { return w_.layout.stationTracks[3]; }

    // A train standing on LH track 1.
    void stand(const std::string& number, SimTime departure, DepartureStage stage = DepartureStage::Waiting) {
        ts(1).state = TrackSectionState::Occupied;
        lhTrack().trainNumber = number;
        lhTrack().departureTime = departure;
        lhTrack().departureState = stage;
    }

    // The exit route LH 1 -> line section 1, as route setting leaves it.
    void setExitRoute(const std::string& number) {
        SetRoute& r = w_.ilk.setRoutes[1];
        r = SetRoute{};
        r.startId = 1;
        r.endId = 104;
        r.pathSections[0] = 2;
        r.routeTarget = 201;
        r.trainNumber = number;
        ts(2).state = TrackSectionState::Locked;
        w_.layout.signals[1].state = SignalState::Proceed;
        w_.ilk.lineDirections[1] = LineDirection::P;
        ls(1).state = LineSectionState::Reserved;
        ls(1).trainNumber = number;
    }

    // The entry route from signal 202 onto NJ track 1.
    void setEntryRoute() {
        SetRoute& r = w_.ilk.setRoutes[2];
        r = SetRoute{};
        r.startId = 202;
        r.endId = 108;
        r.pathSections[0] = 3;
        r.pathSections[1] = 4;
        r.routeTarget = 4;
        ts(3).state = TrackSectionState::Locked;
        ts(4).state = TrackSectionState::Locked;
        w_.layout.signals[2].state = SignalState::Proceed;
    }

    // The timed part of a main-loop pass, one tenth at a time.
    void runUntil(SimTime t) {
        while (w_.console.simTime < t) {
            ++w_.console.simTime;
            scanTrackSections(w_);
            scanLineSections(w_);
            departureCheck(w_);
        }
    }

    std::vector<RecordedEvent> protocol() { return readProtocol(w_); }

private:
    static TimetableRecord record(const MiniTrain& t) {
        TimetableRecord r;
        r.category = "Os";
        r.trainNumber = t.number;
        r.originStation = uint8_t(t.origin);
        r.destinationStation = uint8_t(t.destination);
        r.direction = static_cast<Direction>(t.direction);
        r.maxSpeed = t.speed;
        r.trainLength = t.length;
        for (std::size_t j = 0; j < t.stations.size() && j < 7; ++j) {
            r.stopStation[j + 1] = uint8_t(t.stations[j]);
            r.arrivalTime[j + 1] = uint16_t(t.arrivals[j]);
            r.departureTime[j + 1] = uint16_t(t.departures[j]);
        }
        r.nextTrain = t.next;
        return r;
    }

    void build() {
        layTrack(1, 100, 140, 100, 100);  // LH track 1
        layTrack(2, 140, 160, 100, 40);   // LH exit piece
        layTrack(3, 190, 210, 100, 40);   // NJ entry switch
        layTrack(4, 210, 260, 100, 100);  // NJ track 1
        for (int i = 1; i <= 2; ++i) layLine(i, 1500, 160 + 15 * (i - 1), 175 + 15 * (i - 1), 100);
        ls(1).nextP = 2;
        ls(1).nextL = 201;
        ls(2).nextP = 202;
        ls(2).nextL = 1;
        placeSignal(1, 'P', 1, 143, 100);
        placeSignal(202, 'P', 2, 187, 100);
        placeSignal(5, 'P', 4, 263, 100);
        placeStationTrack(1, 101, 0, 1, 1, 'D', "1");
        placeStationTrack(2, 104, 0, 0, 1, 'X', "");
        placeStationTrack(4, 108, 0, 5, 2, 'D', "1");
    }
};

class RailwayRun {
public:
    RailwayRun(const std::string& name, CalendarDate date, int hour)
        : date_(date), hour_(hour), pc(withData(freshTrafficDir(name)), date, int64_t(hour) * 3600 * 1000), w(pc) {
        // Every pass checks that no scan it leaves out had anything due.
        w.console.scanMode = ScanMode::Checked;
        pc.afterPass = [this] {
            // Every text of the message bar, as it stood at the end of the pass that wrote it.
            if (w.console.messages.messageBarClearTime != lastClearTime_ && w.console.messages.messageBarClearTime != idleTime)
                messages.push_back({w.console.simTime, messageBarArea(w.gfx())});
            lastClearTime_ = w.console.messages.messageBarClearTime;
            if (onPass) onPass();
        };
    }

    // Holds the rest of the input back until simulated time reaches t.
    void until(SimTime t) { pushUntil(pc, w, t); }
    // Runs `action` when the input reaches it.
    void call(std::function<void()> action) { pushCall(pc, std::move(action)); }
    void click(int x, int y, int buttons = 1) { pc.pushClick(x, y, buttons); }
    // A left click in the middle of the element's first rectangle of the hit table.
    void clickElement(int id) {
        const auto [x, y] = centreOf(id);
        click(x, y);
    }
    // The two clicks of a route: its start signal, then its end.
    void setRoute(int start, int end) {
        clickElement(start);
        clickElement(end);
    }
    void moveTo(int x, int y) { pc.push({InputEvent::Move, 0, x, y}); }
    void key(int code) { pc.pushKey(code); }
    void faster(int steps) {
        for (int i = 0; i < steps; ++i) pc.pushKey('+');
    }

    // Starts the program on the date and hour, plays the input, quits with Alt+X.
    int run() {
        pc.pushExtendedKey(45);
        return runProgram(w, StartOptions{true, date_.day, date_.month, date_.year, hour_});
    }

    std::vector<RecordedEvent> protocol() { return readProtocol(w); }
    std::string workDir() { return pc.files().workDir(); }

    // The message bar as showMessage draws the text.
    std::vector<uint8_t> messageBar(const std::string& text) { return messageBarShowing(text); }
    int timesShown(const std::string& text) {
        const std::vector<uint8_t> bar = messageBar(text);
        int n = 0;
        for (const auto& m : messages) n += m.second == bar;
        return n;
    }

    static std::pair<int, int> centreOf(int id) { return elementCentre(id); }

private:
    static std::string withData(const std::string& dir) { return withRailwayData(dir).string(); }

    CalendarDate date_;
    int hour_;
    SimTime lastClearTime_ = 0;

public:
    HeadlessPlatform pc;
    World w;
    std::vector<std::pair<SimTime, std::vector<uint8_t>>> messages;
    // Called at the end of every pass.
    std::function<void()> onPass;
};

// Tenths since midnight of the first simulated day: h:m:s on day `day` (0 the first).
inline SimTime onDay(int day, int h, int m, int s = 0) { return SimTime(day) * tenthsPerDay + at(h, m, s); }
