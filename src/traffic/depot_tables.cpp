/*
 * Supplies the constant schedules, trip lines and layout numbers the depot code reads through one
 * table indexed by depot, and decides whether a scheduled run is made on a date.
 */
#include "traffic/depot_tables.h"

#include "timetable/calendar.h"

namespace {

// Minutes must rise, because start-up stops at the first entry not earlier than the current
// minute; 222 is 3:42.
const DepotScheduleEntry lhSchedule[] = {
    {"1000", 222}, {"1002", 243}, {"1004", 286}, {"1006", 436},
    {"1008", 476}, {"1010", 620}, {"1012", 676}, {"1014", 895},
};
// Keep the first run unconditional: aim wraps to entry 1 without checking the date.
const DepotScheduleEntry koSchedule[] = {{"2001", 263}, {"2003", 328, "8002"}};

const char* const lhOut[] = {
    "Sv 1000    3:42  -  3:52       N8102", "Sv 1002    4:03  -  4:13        8102",
    "Sv 1004    4:46  -  4:56        8104", "Sv 1006    7:16  -  7:26        8162",
    "Sv 1008    7:56  -  8:06     8108, N8106", "Sv 1010   10:20  - 10:30     8114, N8112",
    "Sv 1012   11:16  - 11:26        8116", "Sv 1014   14:55  - 15:05       N8124",
};
const char* const lhIn[] = {
    "Sv 1001    5:37  -   5:42       8101", "Sv 1003    7:08  -   7:13      N8103",
    "Sv 1005    7:36  -   7:41       8105", "Sv 1007   15:47  -  15:52      N8119",
    "Sv 1009   16:38  -  16:43   8123, N8121", "Sv 1011   18:05  -  18:10       8225",
    "Sv 1013   22:16  -  22:21    8137, N8135", "Sv 1015   23:38  -  23:43       8139",
};
const char* const koOut[] = {"Sv 2001    4:23  -  4:32        8000", "Sv 2003    5:28  -  5:37        8002"};
const char* const koIn[] = {"Sv 2000   18:21  -  18:25       8033", "Sv 2002   22:46  -  22:50       8041"};

}  // namespace

// The counts 8 and 2 are written by hand and bound the loops, so change them with the arrays.
const DepotConstants depots[depotCount] = {
    {"LH", 370, 190, 21, 22, 9, 103, lhSchedule, 8, lhOut, lhIn, 8},
    {"KO", 210, 190, 23, 24, 10, 151, koSchedule, 2, koOut, koIn, 2},
};

bool depotRunMadeOn(const DepotScheduleEntry& e, const CirculationDate& date) {
    // A null condition ends the test before runsOn; only 2003 asks, about 8002.
    return !e.onlyWhenRuns || runsOn(e.onlyWhenRuns, date);
}
