// The depots' fixed daily schedules of service trains and the trip lines listed by the keys
// V and K. One copy for the depot runs and the timetable checks.
#pragma once

#include <cstdint>

inline constexpr int depotCount = 2;
inline constexpr int depotLH = 0;  // dLH, the index into depots
inline constexpr int depotKO = 1;  // dKO

// The number of a train on a depot line is written at the station end section's first point,
// within this many pixels to the right of it, on the depot's track.
inline constexpr int depotTrainLabelWidth = 40;

// A service train's run over the depot line, from "ANO" to its head entering the line section
// at the station, in tenths: five minutes.
inline constexpr int32_t depotLineRunTime = 3000;

struct DepotScheduleEntry {
    const char* trainNumber;
    int32_t minute;  // minutes after midnight
    // The run brings out the set of this train, so it is made only on the days that train
    // runs; null for a run made every day.
    const char* onlyWhenRuns = nullptr;
};

struct CirculationDate;
// Whether the depot makes the run on a date.
bool depotRunMadeOn(const DepotScheduleEntry& e, const CirculationDate& date);

struct DepotConstants {
    const char* promptCode;       // "LH", "KO"
    int promptX, promptY;         // prompt box origin
    int stationEndSection;        // depot line section at the station (21, 23)
    int depotEndSection;          // depot line section at the depot (22, 24)
    int line;                     // line of the line-direction flags (9, 10)
    int boardElement;             // element given to the board for a train on the depot line (103, 151)
    const DepotScheduleEntry* schedule;
    int scheduleLength;
    const char* const* tripsOut;  // lines for V
    const char* const* tripsIn;   // lines for K
    int tripCount;
};

extern const DepotConstants depots[depotCount];
