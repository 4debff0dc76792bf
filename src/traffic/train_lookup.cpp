// How the movement code reads a train's timetable, and how timetable minutes become times of
// the simulated day.
#include <string>

#include "common/world.h"

void warnHeldTrain(World& w, std::string_view trainNumber, std::string_view text) {
    TrafficState& t = w.traffic;
    for (int i = 0; i < t.heldTrainCount; ++i)
        if (t.heldTrains[i] == trainNumber) return;
    if (t.heldTrainCount < heldTrainCapacity) t.heldTrains[t.heldTrainCount++] = trainNumber;
    showMessage(w, text);
}

bool lookUpRunnableTrain(World& w, std::string_view trainNumber) {
    std::string n(trainNumber);  // the argument may be a field that the lookup overwrites
    findTimetable(w, n);
    if (!w.tt.found) {
        warnHeldTrain(w, n, "Vlak " + n + " chyba v GVD, vlak stoji.");
        return false;
    }
    if (w.tt.current.maxSpeed <= 0) {
        warnHeldTrain(w, n, "Vlak " + n + " ma v GVD nulovu rychlost, vlak stoji.");
        return false;
    }
    return true;
}

SimTime datedMinute(const World& w, int minute) {
    const SimTime now = w.console.simTime;
    const SimTime dayStart = now / tenthsPerDay * tenthsPerDay;
    SimTime t = dayStart + SimTime(minute) * tenthsPerMinute;
    // After 21:00 a departure before noon is tomorrow's: the trainset stands overnight.
    if (now - dayStart > 756000 && SimTime(minute) * tenthsPerMinute < 432000) t += tenthsPerDay;
    return t;
}
