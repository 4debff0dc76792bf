// How the movement code reads a train's timetable, and how timetable minutes become times of
// the simulated day.
#include <string>

#include "traffic/traffic_run.h"

namespace {

constexpr SimTime eveningFrom = 756000;   // 21:00
constexpr SimTime morningUntil = 432000;  // 12:00
constexpr SimTime nightUntil = 108000;    // 03:00

}  // namespace

void warnHeldTrain(TrafficRun w, std::string_view trainNumber, std::string_view text) {
    TrafficState& t = w.traffic;
    for (int i = 0; i < t.heldTrainCount; ++i)
        if (t.heldTrains[i] == trainNumber) return;
    if (t.heldTrainCount < heldTrainCapacity) t.heldTrains[t.heldTrainCount++] = trainNumber;
    w.messageBar().show(text);
}

void warnMissingStop(TrafficRun w, std::string_view trainNumber, int stationIndex) {
    const std::string n(trainNumber);
    const char* code = stationText(stationCodes, stationIndex);
    warnHeldTrain(w, n, "Vlak " + n + " nema v GVD zastavku v stanici " + code + ".");
}

std::optional<TimetableRecord> lookUpRunnableTrain(TrafficRun w, std::string_view trainNumber) {
    const std::string n(trainNumber);
    std::optional<TimetableRecord> r = findTimetable(w, n);
    if (!r) {
        warnHeldTrain(w, n, "Vlak " + n + " chyba v GVD, vlak stoji.");
        return std::nullopt;
    }
    if (r->maxSpeed <= 0) {
        warnHeldTrain(w, n, "Vlak " + n + " ma v GVD nulovu rychlost, vlak stoji.");
        return std::nullopt;
    }
    return r;
}

SimTime datedMinute(TrafficView w, int minute) {
    const SimTime now = w.now;
    const SimTime dayStart = now / tenthsPerDay * tenthsPerDay;
    const SimTime timeOfDay = now - dayStart;
    const SimTime m = SimTime(minute) * tenthsPerMinute;
    // After 21:00 a departure before noon is tomorrow's: the trainset stands overnight.
    if (timeOfDay > eveningFrom && m < morningUntil) return dayStart + tenthsPerDay + m;
    // A train held up past midnight still keeps its evening times: they are yesterday's, so it
    // is late and leaves as soon as it may, instead of waiting for the same minute a day on.
    if (timeOfDay < nightUntil && m >= eveningFrom && m < tenthsPerDay) return dayStart - tenthsPerDay + m;
    return dayStart + m;
}
