// The pieces of the timetable check, one concern to a file: the trains on their own
// (timetable_check_trains.cpp), what the program's plan, lists and depot trips name and how
// each set runs on (timetable_check_plan.cpp), the depot trips (timetable_check_depots.cpp),
// direction letters and running times over the layout (timetable_check_running.cpp), every
// start hour of every day (timetable_check_start.cpp) and a day from midnight
// (timetable_check_day.cpp). timetable_check.cpp runs them in order; what several of them
// share is here and in timetable_checks.cpp.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kvac/timetable.h"
#include "timetable/calendar.h"

namespace timetableChecks {

// The stations by their numbers: LH and KO at the ends of the main line and of the cog line,
// OJ where the cog line meets the main line, and past KO the depots dLH and dKO.
constexpr int stationLH = 1, stationOJ = 8, stationKO = 9, depotLH = 10, depotKO = 11;
constexpr int cogLine = 8;  // OJ to KO
inline bool isDepot(int station) { return station >= depotLH; }

constexpr int noonMinute = 12 * 60;

// "HH:MM" of a minute of the day; "HH:MM:SS" of a time of day in tenths of a second, to the
// second; "DD.MM.YYYY" of a date.
std::string hm(int minutes);
std::string hms(int tenthsOfDay);
std::string dateText(const CirculationDate& date);
std::string code(int station);
inline bool timed(uint16_t t) { return t < 1440; }

// The single-track line between two neighbouring stations, and the direction a train takes on
// it (the flag that its exit route claims); null where no line joins them.
struct LegLine {
    int from, to, line;
    LineDirection flag;
};
const LegLine* legLine(int from, int to);
// The section of a depot line at its station, where a service train out of the depot comes
// into the timed run.
int depotStationEnd(int line);

// The program's own running-time rule, so the compiler's times are the simulation's.
int tenths(int length, int speed);
// Until the tail of a train has run off a section.
int clearing(int length, const TimetableTrain& t, int speed);

// The days of the timetable's period of validity, in order.
std::vector<CirculationDate> validityDays();

inline int firstDeparture(const TimetableTrain& t) { return t.stops.front().departure; }
inline int arrivalAtEnd(const TimetableTrain& t) { return t.stops.back().arrival; }
int lastTimedDeparture(const TimetableTrain& t);
// A successor that leaves before noon after an evening arrival leaves the next morning.
bool nextMorning(const TimetableTrain& t, const TimetableTrain& next);
// Whether the circulation lists decide the train's next train.
bool isListKey(std::string_view n);
// Every train the set may run on as: both of a list entry's, or the one the timetable names.
std::set<std::string> successors(const TimetableTrain& t);
// The train the set runs on as on a date.
std::string successorOn(const TimetableTrain& t, const CirculationDate& date);

// A depot's trip line, "Sv 1008  7:56 - 8:06  8108, N8106": the service train, when it leaves
// and arrives, and the trains it goes on as (out of the depot) or takes over from (into it).
struct Trip {
    std::string train;
    int from = 0, to = 0;
    std::vector<std::string> others;
};
Trip tripOf(const char* line);

// The trains being checked, what the checks may look at beyond them, and the messages found
// so far.
class TimetableCheck {
public:
    TimetableCheck(const std::vector<TimetableTrain>& trains, const TimetableCheckInputs& in,
                   std::vector<std::string>& errors)
        : trains(trains), in(in), errors(errors) {}

    void error(const std::string& m) { errors.push_back("timetable: " + m); }
    // The first train of the number; the lookup is filled as the trains are checked on their own.
    const TimetableTrain* find(std::string_view n) const;

    // The layout's view of a station: its platform tracks, the exit routes from a signal onto
    // a line, the entry signal at the far end of a line for a train running in the line's flag
    // direction, a signal by its id, the length of a track section.
    std::vector<int> platformTracks(int station) const;
    std::vector<const RouteDefinition*> exitRoutes(int signal, int line) const;
    int entrySignal(int line, LineDirection flag) const;
    const Signal* signal(int id) const;
    int sectionLength(int i) const;

    const std::vector<TimetableTrain>& trains;
    const TimetableCheckInputs& in;
    std::vector<std::string>& errors;
    std::map<std::string, const TimetableTrain*> byNumber;
};

// Approach locking: the entry route must be set before the train's head enters the last line
// section ahead of the station, or the train stops at the entry signal; from then on the
// route holds a track for it. `toLast` runs from a departure at `from` to that moment,
// `lastAndEntry` from there to the head reaching the track. The quickest track and routes
// count, since a train that runs to time gets there no later.
struct Approach {
    int toLast = 0, lastAndEntry = 0;
};
Approach approach(const TimetableCheck& c, const TimetableTrain& t, int from, int to);
// From a start on a track of the station until the tail has left it: the longest track.
int clearTrack(const TimetableCheck& c, const TimetableTrain& t, int station);

// The dates each named start case falls on, in the order of the cases.
using StartCaseDates = std::vector<std::vector<CirculationDate>>;

void checkShape(TimetableCheck& c);
void checkStands(TimetableCheck& c);
void checkNames(TimetableCheck& c);
void checkContinuations(TimetableCheck& c);
void checkDepotTrips(TimetableCheck& c);
void checkDirectionsAndRunningTimes(TimetableCheck& c);
void checkPlan(TimetableCheck& c);
void checkRunningDays(TimetableCheck& c);
StartCaseDates checkStartHours(TimetableCheck& c);
// The table of the named start cases that fell on some date, with those dates.
std::string startCaseTable(const StartCaseDates& dates);

}  // namespace timetableChecks
