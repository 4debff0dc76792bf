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
#include "tests/support/message_bar.h"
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

class MiniRailway {
public:
    explicit MiniRailway(const std::string& name, std::vector<MiniTrain> trains)
        : dir_(freshTrafficDir(name)), pc_(dir_, CalendarDate{2001, 6, 10}, 0), w_(pc_) {
        Bytes gvd;
        for (const MiniTrain& t : trains) encodeTimetable(record(t), gvd);
        w_.files().writeAll("KVA.GVD", gvd);
        createProtocol(w_);
        build();
    }

    World& w() { return w_; }
    HeadlessPlatform& pc() { return pc_; }

    TrackSection& ts(int i) { return w_.layout.trackSections[i]; }
    LineSection& ls(int i) { return w_.layout.lineSections[i]; }
    StationTrack& lhTrack() { return w_.layout.stationTracks[1]; }
    StationTrack& njTrack() { return w_.layout.stationTracks[3]; }

    // A train standing on LH track 1.
    void stand(const std::string& number, SimTime departure, char stage = 'D') {
        ts(1).state = 'O';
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
        ts(2).state = 'Z';
        w_.layout.signals[1].state = 'V';
        w_.ilk.lineDirections[1] = 'P';
        ls(1).state = 'Z';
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
        ts(3).state = 'Z';
        ts(4).state = 'Z';
        w_.layout.signals[2].state = 'V';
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

    // Warnings are counted by the tone every message gives while sound is on.
    int messageTones() const {
        int n = 0;
        for (const auto& t : pc_.tones()) n += t.hz == 500;
        return n;
    }

private:
    static TimetableRecord record(const MiniTrain& t) {
        TimetableRecord r;
        r.category = "Os";
        r.trainNumber = t.number;
        r.originStation = uint8_t(t.origin);
        r.destinationStation = uint8_t(t.destination);
        r.direction = t.direction;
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
        LayoutTables& L = w_.layout;
        // As the data compiler writes them: nothing pending anywhere.
        for (TrackSection& t : L.trackSections) t.occupyTime = t.freeTime = idleTime;
        for (LineSection& t : L.lineSections) t.occupyTime = t.freeTime = idleTime;
        for (StationTrack& t : L.stationTracks) t.departureTime = idleTime;
        auto track = [&](int i, int x1, int x2, int len) {
            L.trackSections[i] = TrackSection{'V', idleTime, idleTime, len, int16_t(x1), 100, int16_t(x2), 100, 0, 0};
        };
        track(1, 100, 140, 100);  // LH track 1
        track(2, 140, 160, 40);   // LH exit piece
        track(3, 190, 210, 40);   // NJ entry switch
        track(4, 210, 260, 100);  // NJ track 1
        for (int i = 1; i <= 2; ++i) {
            LineSection& s = L.lineSections[i];
            s.state = 'V';
            s.occupyTime = s.freeTime = idleTime;
            s.length = 1500;
            s.x[0] = int16_t(160 + 15 * (i - 1));
            s.y[0] = 100;
            s.x[1] = int16_t(175 + 15 * (i - 1));
            s.y[1] = 100;
        }
        L.lineSections[1].nextP = 2;
        L.lineSections[1].nextL = 201;
        L.lineSections[2].nextP = 202;
        L.lineSections[2].nextL = 1;
        L.signals[1] = Signal{1, 'P', 'S', 1, 143, 100};
        L.signals[2] = Signal{202, 'P', 'S', 2, 187, 100};
        L.signals[3] = Signal{5, 'P', 'S', 4, 263, 100};
        auto station = [&](int i, int section, int id, int exitP, int st, char kind, const char* label) {
            StationTrack& t = L.stationTracks[i];
            t.section = uint8_t(section);
            t.elementId = uint8_t(id);
            t.exitSignalP = uint8_t(exitP);
            t.stationIndex = uint8_t(st);
            t.trackKind = kind;
            t.trackLabel = label;
            t.departureState = 'A';
            t.departureTime = idleTime;
        };
        station(1, 1, 101, 1, 1, 'D', "1");
        station(2, 2, 104, 0, 1, 'X', "");
        station(3, 4, 108, 5, 2, 'D', "1");
        for (int i = 1; i <= lineCount; ++i) w_.ilk.lineDirections[i] = '0';
        w_.console.messages.soundEnabled = true;
    }

    std::string dir_;
    HeadlessPlatform pc_;
    World w_;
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
    void until(SimTime t) {
        InputEvent e;
        e.kind = InputEvent::WaitUntil;
        e.ready = [this, t] { return w.console.simTime >= t; };
        pc.push(e);
    }
    // Runs `action` when the input reaches it.
    void call(std::function<void()> action) {
        InputEvent e;
        e.kind = InputEvent::Call;
        e.action = std::move(action);
        pc.push(e);
    }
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

    static std::pair<int, int> centreOf(int id) {
        for (const HitRect& r : elementHitTable) {
            if (r.id != id) continue;
            const int x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
            if (elementAt(x, y) != id) throw std::logic_error("the middle of element " + std::to_string(id) + " is taken");
            return {x, y};
        }
        throw std::logic_error("no element " + std::to_string(id));
    }

private:
    static std::string withData(const std::string& dir) {
        const char* env = std::getenv("STAVADLO_DATA");
        const std::filesystem::path data = env ? env : STAVADLO_BINARY_DIR "/share/stavadlo";
        for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
            std::filesystem::copy_file(data / n, std::filesystem::path(dir) / n);
        return dir;
    }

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
