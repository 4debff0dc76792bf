// The timetable source: data/timetable.toml parsed into trains, encoded as KVA.GVD records,
// and checked against the program's own data (the trainset plan, the circulation lists, the
// depot schedules and trip lines) and against the layout and routes the trains run over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interlocking/interlocking.h"
#include "layout/layout.h"
#include "timetable/timetable.h"

struct TimetableStop {
    int station = 0;             // stationIndex 1..11
    uint16_t arrival = 0;        // minutes, or noTimeMark / passMark
    uint16_t departure = 0;
};

struct TimetableTrain {
    std::string number;
    std::string family;
    std::string category;
    Direction direction = Direction::None;
    int speed = 0;
    int length = 0;
    std::vector<TimetableStop> stops;
    std::string next;
};

// The trains of a timetable.toml text in file order; a malformed entry adds a message naming
// the train and the field and is left out.
std::vector<TimetableTrain> parseTimetable(std::string_view text, std::string_view sourceName,
                                           std::vector<std::string>& errors);

TimetableRecord recordOf(const TimetableTrain& t);

// What the checks can look at beyond the trains; a check whose inputs are missing is skipped.
struct TimetableCheckInputs {
    const LayoutTables* layout = nullptr;
    const std::vector<RouteDefinition>* routes = nullptr;
    // When given, receives a table of the start hours at which the program's plan cannot keep
    // every set running, with the dates of the period each case falls on.
    std::string* startCaseReport = nullptr;
};

void validateTimetable(const std::vector<TimetableTrain>& trains, const TimetableCheckInputs& in,
                       std::vector<std::string>& errors);

// Station index of a code (LH .. KO, dLH, dKO), 0 when unknown.
int stationOfCode(std::string_view code);
