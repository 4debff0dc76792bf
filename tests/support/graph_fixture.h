// A small railway for the train-graph tests: line sections of round lengths, so that the
// stations lie at whole kilometres, and timetable records written stop by stop.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "layout/layout.h"
#include "timetable/timetable.h"
#include "timetable/train_graph.h"

namespace graphfix {

inline constexpr int LH = 1, NJ = 2, ZH = 3, HK = 4, BJ = 5, HR = 6, KL = 7, OJ = 8, KO = 9, dLH = 10;

// Main line LH 0, NJ 2, ZH 5, BJ 6, HR 10, KL 13, OJ 16 km; branch BJ 0, HK 4 km; cog OJ 0, KO 3 km.
inline std::unique_ptr<LayoutTables> layout() {
    auto t = std::make_unique<LayoutTables>();
    const int32_t lengths[simulatedLineSections + 1] = {0,    1000, 1000, 1500, 1500, 500,  500,  1000, 1000,
                                                        2000, 2000, 2000, 1000, 1000, 1000, 1000, 1000, 1000,
                                                        1000, 1000, 1000, 900,  900,  800,  800};
    for (int k = 1; k <= simulatedLineSections; ++k) t->lineSections[k].length = lengths[k];
    return t;
}

struct Stop {
    int station;
    int arrival, departure;  // minutes of the day, or noTimeMark / passMark
};

inline int hm(int h, int m) { return h * 60 + m; }
inline SimTime at(int h, int m, int s = 0, int day = 0) { return SimTime(day * tenthsPerDay + (h * 3600 + m * 60 + s) * 10); }

inline TimetableRecord record(const std::string& number, std::initializer_list<Stop> stops, const std::string& next = "") {
    TimetableRecord r;
    r.category = "Os";
    r.trainNumber = number;
    r.direction = Direction::P;
    r.maxSpeed = 50;
    r.trainLength = 45;
    int j = 1;
    for (const Stop& s : stops) {
        r.stopStation[j] = uint8_t(s.station);
        r.arrivalTime[j] = uint16_t(s.arrival);
        r.departureTime[j] = uint16_t(s.departure);
        ++j;
    }
    r.originStation = r.stopStation[1];
    r.destinationStation = r.stopStation[j - 1];
    r.nextTrain = next;
    return r;
}

inline PathEvent event(char kind, SimTime t, int station, const std::string& train, int track = 1) {
    return {kind, t, uint8_t(station), uint8_t(track), TrainNumber(train)};
}

}  // namespace graphfix
