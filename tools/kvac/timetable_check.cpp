// The timetable checks. They hold the timetable to what the program fixes itself (the trainset
// plan, the circulation lists, the depot schedules and trip lines, the direction rules of the
// departure sequence and of route setting) and to what the layout makes possible (running
// times over the actual sections, crossings only where a station has room).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "kvac/timetable.h"
#include "layout/diagram.h"
#include "timetable/calendar.h"
#include "timetable/trainsets.h"
#include "traffic/depot_tables.h"
#include "traffic/traffic.h"

namespace {

// The stations by their numbers: LH and KO at the ends of the main line and of the cog line,
// OJ where the cog line meets the main line, and past KO the depots dLH and dKO.
constexpr int stationLH = 1, stationOJ = 8, stationKO = 9, depotLH = 10, depotKO = 11;
constexpr int cogLine = 8;  // OJ to KO
bool isDepot(int station) { return station >= depotLH; }

constexpr int depotLineRun = 3000; // a service train out of a depot reaches the station end section after 5 minutes
constexpr int minTurnaround = 2;   // minutes between arriving and leaving again as the next train
constexpr int nextMorningFrom = 21 * 60;
constexpr int noonMinute = 12 * 60;

std::string hm(int minutes) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return b;
}
// A time of day in tenths of a second, to the second.
std::string hms(int tenthsOfDay) {
    const int s = tenthsOfDay / 10;
    char b[12];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    return b;
}
std::string code(int station) { return station >= 1 && station <= stationCount ? stationCodes[station] : "?"; }
bool timed(uint16_t t) { return t < 1440; }

// The single-track line between two neighbouring stations, and the direction a train takes on
// it (the flag that its exit route claims).
struct LegLine {
    int from, to, line;
    char flag;
};
const LegLine legLines[] = {
    {1, 2, 1, 'P'}, {2, 1, 1, 'L'}, {2, 3, 2, 'P'}, {3, 2, 2, 'L'}, {3, 5, 3, 'P'}, {5, 3, 3, 'L'},
    {4, 5, 4, 'P'}, {5, 4, 4, 'L'}, {5, 6, 5, 'P'}, {6, 5, 5, 'L'}, {6, 7, 6, 'P'}, {7, 6, 6, 'L'},
    {7, 8, 7, 'P'}, {8, 7, 7, 'L'}, {8, 9, 8, 'P'}, {9, 8, 8, 'L'}, {1, 10, 9, 'P'}, {10, 1, 9, 'L'},
    {9, 11, 10, 'P'}, {11, 9, 10, 'L'},
};
// The section of a depot line at its station, where a service train out of the depot comes
// into the timed run.
int depotStationEnd(int line) {
    for (const DepotConstants& d : depots)
        if (d.line == line) return d.stationEndSection;
    return 0;
}
const LegLine* legLine(int from, int to) {
    for (const LegLine& l : legLines)
        if (l.from == from && l.to == to) return &l;
    return nullptr;
}

// The program's own running-time rule, so the compiler's times are the simulation's.
int tenths(int length, int speed) { return int(runningTime(length, speed)); }
// Until the tail of a train has run off a section.
int clearing(int length, const TimetableTrain& t, int speed) { return int(clearingTime(length, t.length, speed)); }

// What a start at an hour does to a set: "withdrawn" (it arrives to become a train another set
// already runs), "twice" (it runs a train the day has already seen), "replaced" (its plan record
// is overwritten by a later one on the same track), "lost" (the set that the day from midnight
// has at that hour is not placed, so `train` and its successors do not run).
struct StartFinding {
    int hour;
    std::string kind, train, other;
};
// The start hours at which the program's fixed plan makes it impossible to keep a set
// running, each with what happens instead (docs/timetable-resolutions.md lists them by date).
struct StartCase {
    int hour;
    const char* kind;
    const char* train;
    const char* reason;
};
const StartCase startCases[] = {
    {7, "withdrawn", "8009",
     "outside the season the day has one cog set, 8007 at OJ, but the plan also places 8010 on KO 2; 8007 arrives to become "
     "8010, which runs already, and goes on as the list's other train 8008, then 8009, which reaches KO to become 8010 "
     "again and is withdrawn; every train of the day runs"},
    {8, "withdrawn", "8157",
     "the plan places 8110 on LH 1 on every day and 8157 at BJ on the days 8157 runs: 8157 reaches LH to become 8110, which "
     "the placed set runs already, and is withdrawn; every train of the day runs"},
    {8, "lost", "8157",
     "on the days neither 8107 nor 8157 runs the lists still turn 8104 into 8157, which the plan does not place at 08:00; "
     "8110 on LH 1 takes its set's place, so only 8157's run from BJ to LH is missing"},
    {8, "lost", "8008",
     "on season days outside group B the plan places only 8010 at KO, but the season has two cog sets: 8008 and the trains "
     "its set runs (8051, 8052, 8053, 8014, 8017 ... 8041, 2002) do not run, 8010's set runs its own"},
    {18, "lost", "2000",
     "in winter 8060 runs on as 8033 and 2000 although group D does not run; the plan places 2000 only with 8033, so that "
     "set's last trip into dKO is missing"},
};
constexpr int startCaseCount = sizeof startCases / sizeof startCases[0];

// The longest a train stands at a station on its way; a planner would not publish more unless
// the trainset plan forces it. The plan's records pin where a set stands at each whole hour,
// and these are the stands they make longer (docs/timetable.md).
constexpr int longestStand = 10;
struct LongStand {
    const char* train;
    int station;
    int minutes;
    const char* reason;
};
const LongStand longStands[] = {
    {"8128", 7, 11,
     "the plan has 8128 at ZH at 17:00 and at KL at 18:00: of the 60 minutes from its arrival at ZH to its departure from KL "
     "19 are running, which leaves 41 to stand at ZH, BJ, HR and KL"},
    {"8119", 3, 11,
     "the plan has 8119 at KL at 14:00 and at 15:00 N8119 and 8124 on NJ's two tracks, so 8119's set stands at ZH then: of the "
     "60 minutes from KL to ZH 19 are running, which leaves 41 to stand at KL, HR, BJ and ZH; reaching LH before 15:00 "
     "instead would hold N8119 at NJ for 15 minutes, until N8124, whose set the depot run 1014 brings to LH at 15:05, has "
     "come through"},
};

using Index = std::map<std::string, const TimetableTrain*>;

struct Checker {
    const std::vector<TimetableTrain>& trains;
    const TimetableCheckInputs& in;
    std::vector<std::string>& errors;
    Index byNumber;
    std::vector<std::vector<CirculationDate>> startCaseDates = std::vector<std::vector<CirculationDate>>(startCaseCount);

    void error(const std::string& m) { errors.push_back("timetable: " + m); }
    const TimetableTrain* find(std::string_view n) const {
        auto it = byNumber.find(std::string(n));
        return it == byNumber.end() ? nullptr : it->second;
    }
    static bool isListKey(std::string_view n) {
        for (int k = 0; k < circulationListLength; ++k)
            if (n == circulationLists[k].train) return true;
        return false;
    }
    static int firstDeparture(const TimetableTrain& t) { return t.stops.front().departure; }
    static int arrivalAtEnd(const TimetableTrain& t) { return t.stops.back().arrival; }
    static int lastTimedDeparture(const TimetableTrain& t) {
        int d = 0;
        for (std::size_t k = 0; k + 1 < t.stops.size(); ++k)
            if (timed(t.stops[k].departure)) d = t.stops[k].departure;
        return d;
    }
    // A successor that leaves before noon after an evening arrival leaves the next morning.
    static bool nextMorning(const TimetableTrain& t, const TimetableTrain& next) {
        return firstDeparture(next) < noonMinute && arrivalAtEnd(t) > noonMinute;
    }

    // ---- the layout's view of a station ----
    std::vector<int> platformTracks(int station) const {
        std::vector<int> out;
        for (int i = 1; i <= stationTrackCount; ++i) {
            const StationTrack& s = in.layout->stationTracks[i];
            if (s.elementId != 0 && s.stationIndex == station && s.trackKind == 'D') out.push_back(i);
        }
        return out;
    }
    std::vector<const RouteDefinition*> exitRoutes(int signal, int line) const {
        std::vector<const RouteDefinition*> out;
        if (signal == 0) return out;
        for (const RouteDefinition& r : *in.routes)
            if (r.startId == signal && r.routeTarget > 200 && lineOfSection(r.routeTarget - 200) == line) out.push_back(&r);
        return out;
    }
    // The entry signal at the far end of a line for a train running in the line's flag direction.
    int entrySignal(int line, char flag) const {
        for (int k = 1; k <= simulatedLineSections; ++k) {
            if (lineOfSection(k) != line) continue;
            const LineSection& s = in.layout->lineSections[k];
            const int next = flag == 'P' ? s.nextP : s.nextL;
            if (next > 200) return next;
        }
        return 0;
    }
    const Signal* signal(int id) const {
        const int i = findSignal(*in.layout, id);
        return i ? &in.layout->signals[i] : nullptr;
    }
    int sectionLength(int i) const { return i >= 1 && i <= trackSectionCount ? in.layout->trackSections[i].length : 0; }

    // ---- the checks ----
    void shape() {
        for (const TimetableTrain& t : trains) {
            if (!byNumber.emplace(t.number, &t).second) error(t.number + " is given twice; a lookup finds only the first");
            const std::string& n = t.number;
            std::set<int> seen;
            for (std::size_t k = 0; k < t.stops.size(); ++k) {
                const TimetableStop& s = t.stops[k];
                if (!seen.insert(s.station).second) error(n + " stops at " + code(s.station) + " twice");
                const bool first = k == 0, last = k + 1 == t.stops.size();
                if (first && (s.arrival != noTimeMark || !timed(s.departure)))
                    error(n + " must start at " + code(s.station) + " with arrival none and a departure time");
                if (last && (s.departure != noTimeMark || !timed(s.arrival)))
                    error(n + " must end at " + code(s.station) + " with an arrival time and departure none");
                if (!first && !last && !((timed(s.arrival) && timed(s.departure)) ||
                                         (s.arrival == passMark && s.departure == passMark)))
                    error(n + " at " + code(s.station) + ": a stop on the way is timed both ways or passed both ways");
                if (!first && !last && timed(s.arrival) && timed(s.departure) && s.departure <= s.arrival)
                    error(n + " at " + code(s.station) + ": departs " + hm(s.departure) + " before it has stood after arriving " + hm(s.arrival));
                if (!last && legLine(s.station, t.stops[k + 1].station) == nullptr)
                    error(n + " runs from " + code(s.station) + " to " + code(t.stops[k + 1].station) + ", which no line joins");
            }
            int prev = -1;
            for (const TimetableStop& s : t.stops)
                for (uint16_t v : {s.arrival, s.departure})
                    if (timed(v)) {
                        if (v < prev) error(n + " goes back in time at " + code(s.station));
                        prev = v;
                    }
            const int o = t.stops.front().station, d = t.stops.back().station;
            if (d == 4 && o != 5) error(n + " ends at HK, so it must start at BJ: only BJ's exit to HK lets a train for HK leave");
            if ((isDepot(o) || isDepot(d)) && t.stops.size() != 2) error(n + " runs to or from a depot and must have exactly two stops");
        }
    }

    void stands() {
        for (const TimetableTrain& t : trains)
            for (std::size_t k = 1; k + 1 < t.stops.size(); ++k) {
                const TimetableStop& s = t.stops[k];
                if (!timed(s.arrival) || !timed(s.departure)) continue;
                const int stand = s.departure - s.arrival;
                const LongStand* named = nullptr;
                for (const LongStand& l : longStands)
                    if (t.number == l.train && s.station == l.station) named = &l;
                const std::string where = t.number + " stands " + std::to_string(stand) + " min at " + code(s.station) + " (" +
                                          hm(s.arrival) + "-" + hm(s.departure) + ")";
                if (named && stand > named->minutes)
                    error(where + ", longer than the " + std::to_string(named->minutes) + " its plan forces");
                else if (!named && stand > longestStand)
                    error(where + "; more than " + std::to_string(longestStand) +
                          " on the way only where the plan forces it, as one of the named long stands");
            }
        // A named long stand that the timetable no longer has would be a reason for nothing.
        for (const LongStand& l : longStands) {
            const TimetableTrain* t = find(l.train);
            bool found = false;
            for (std::size_t k = 1; t && k + 1 < t->stops.size(); ++k) {
                const TimetableStop& s = t->stops[k];
                found |= s.station == l.station && timed(s.arrival) && timed(s.departure) && s.departure - s.arrival > longestStand;
            }
            if (!found) error(std::string(l.train) + " is named to stand long at " + code(l.station) + " but does not");
        }
    }

    void names() {
        std::set<std::string> needed;
        for (int k = 0; k < trainsetPlanLength; ++k) {
            needed.insert(trainsetPlan[k].train);
            if (trainsetPlan[k].otherwise) needed.insert(trainsetPlan[k].otherwise);
        }
        for (int k = 0; k < circulationListLength; ++k) {
            const CirculationEntry& c = circulationLists[k];
            if (std::string_view(c.train).size() > 6) continue;  // keys no train number can match
            needed.insert(c.train);
            needed.insert(c.ifRuns);
            needed.insert(c.otherwise);
        }
        for (const DepotConstants& d : depots)
            for (int k = 0; k < d.scheduleLength; ++k) needed.insert(d.schedule[k].trainNumber);
        for (const DepotConstants& d : depots)
            for (int k = 0; k < d.tripCount; ++k)
                for (const char* const* lines : {d.tripsOut, d.tripsIn}) {
                    Trip trip = tripOf(lines[k]);
                    needed.insert(trip.train);
                    for (const std::string& o : trip.others) needed.insert(o);
                }
        for (const std::string& n : needed)
            if (!find(n)) error(n + " is named by the program's plan, lists or depot trips but has no timetable");
    }

    void continuations() {
        for (const TimetableTrain& t : trains) {
            const bool key = isListKey(t.number);
            const int dest = t.stops.back().station;
            if (key != (t.next == "*"))
                error(t.number + (key ? " is a train of the circulation lists and must continue with \"*\""
                                      : " continues with \"*\" but the circulation lists have no entry for it"));
            if (isDepot(dest)) {
                if (!t.next.empty()) error(t.number + " runs into a depot and continues as nothing");
                continue;
            }
            if (t.next.empty()) {
                error(t.number + " ends at " + code(dest) + " and its set has no next train");
                continue;
            }
            std::vector<std::string> nexts;
            if (t.next == "*") {
                for (int k = 0; k < circulationListLength; ++k)
                    if (t.number == circulationLists[k].train) nexts = {circulationLists[k].ifRuns, circulationLists[k].otherwise};
            } else {
                nexts = {t.next};
            }
            for (const std::string& n : nexts) {
                const TimetableTrain* s = find(n);
                if (!s) {
                    error(t.number + " continues as " + n + ", which has no timetable");
                    continue;
                }
                if (s->stops.front().station != dest)
                    error(t.number + " ends at " + code(dest) + " but its next train " + n + " starts at " + code(s->stops.front().station));
                if (nextMorning(t, *s)) {
                    if (lastTimedDeparture(t) < nextMorningFrom)
                        error(t.number + " must arrive after 21:00 for " + n + " to be dated to the next morning");
                } else if (firstDeparture(*s) < arrivalAtEnd(t) + minTurnaround) {
                    error(t.number + " arrives at " + code(dest) + " " + hm(arrivalAtEnd(t)) + ", too late for " + n + " at " +
                          hm(firstDeparture(*s)));
                }
            }
        }
    }

    struct Trip {
        std::string train;
        int from = 0, to = 0;
        std::vector<std::string> others;
    };
    static int clock(const std::string& s) {
        int h = 0, m = 0;
        return std::sscanf(s.c_str(), "%d:%d", &h, &m) == 2 ? h * 60 + m : -1;
    }
    static Trip tripOf(const char* line) {
        std::istringstream words(line);
        std::string sv, dash, a, b, w;
        Trip trip;
        words >> sv >> trip.train >> a >> dash >> b;
        trip.from = clock(a);
        trip.to = clock(b);
        while (words >> w) {
            if (!w.empty() && w.back() == ',') w.pop_back();
            trip.others.push_back(w);
        }
        return trip;
    }
    std::set<std::string> successors(const TimetableTrain& t) const {
        std::set<std::string> out;
        if (t.next == "*") {
            for (int k = 0; k < circulationListLength; ++k)
                if (t.number == circulationLists[k].train) out = {circulationLists[k].ifRuns, circulationLists[k].otherwise};
        } else if (!t.next.empty()) {
            out.insert(t.next);
        }
        return out;
    }

    void depotTrips() {
        const int depotStation[depotCount] = {depotLH, depotKO}, homeStation[depotCount] = {stationLH, stationKO};
        for (int d = 0; d < depotCount; ++d) {
            const DepotConstants& dc = depots[d];
            for (int k = 0; k < dc.tripCount; ++k) {
                const Trip out = tripOf(dc.tripsOut[k]);
                const bool scheduled = k < dc.scheduleLength && out.train == dc.schedule[k].trainNumber;
                if (!scheduled || dc.schedule[k].minute != out.from)
                    error("service trip " + out.train + " leaves the depot at " + hm(out.from) + " but the depot schedule says otherwise");
                if (const TimetableTrain* t = find(out.train)) {
                    if (t->stops.front().station != depotStation[d] || t->stops.back().station != homeStation[d])
                        error("service trip " + out.train + " must run from " + code(depotStation[d]) + " to " + code(homeStation[d]));
                    else if (t->stops.front().departure != out.from || t->stops.back().arrival != out.to)
                        error("service trip " + out.train + " must leave " + hm(out.from) + " and arrive " + hm(out.to));
                    const std::set<std::string> named(out.others.begin(), out.others.end());
                    // A trip line that names two trains for a run no list entry covers (1008) can
                    // only be kept by one of them, on every day.
                    const std::set<std::string> next = successors(*t);
                    const bool oneOfThem = next.size() == 1 && named.count(*next.begin()) && !isListKey(t->number);
                    if (next != named && !oneOfThem) {
                        std::string list;
                        for (const std::string& o : out.others) list += (list.empty() ? "" : " or ") + o;
                        error("service trip " + out.train + " must continue as " + list);
                    }
                }
                const Trip back = tripOf(dc.tripsIn[k]);
                if (const TimetableTrain* t = find(back.train)) {
                    if (t->stops.front().station != homeStation[d] || t->stops.back().station != depotStation[d])
                        error("service trip " + back.train + " must run from " + code(homeStation[d]) + " to " + code(depotStation[d]));
                    else if (t->stops.front().departure != back.from || t->stops.back().arrival != back.to)
                        error("service trip " + back.train + " must leave " + hm(back.from) + " and arrive " + hm(back.to));
                }
                for (const std::string& p : back.others) {
                    const TimetableTrain* t = find(p);
                    if (!t) continue;
                    if (!successors(*t).count(back.train))
                        error("service trip " + back.train + " takes over from " + p + ", but " + p + " does not continue as " + back.train);
                }
            }
        }
    }

    // ---- layout-based checks: direction letters and running times ----
    // The time of each entry route from signal `e`: from the signal until the head reaches the
    // end track, over every section of the route but that track.
    std::vector<int> entryRouteTimes(int e, int vs) const {
        std::vector<int> times;
        for (const RouteDefinition& r : *in.routes) {
            if (r.startId != e) continue;
            int sum = 0, n = 0;
            while (n < 7 && r.pathSections[n] != 0) ++n;
            for (int p = 0; p + 1 < n; ++p) sum += tenths(sectionLength(r.pathSections[p]), vs);
            times.push_back(sum);
        }
        return times;
    }
    // The time of each way out of a station onto a line: from a start on a platform track
    // over the track and an exit route.
    std::vector<int> exitTimes(int station, int line, int vs) const {
        std::vector<int> times;
        for (int i : platformTracks(station)) {
            const StationTrack& st = in.layout->stationTracks[i];
            for (int g : {int(st.exitSignalL), int(st.exitSignalP)})
                for (const RouteDefinition* r : exitRoutes(g, line)) {
                    int sum = tenths(sectionLength(st.section), stationSpeedLimit);
                    for (int p = 0; p < 7 && r->pathSections[p] != 0; ++p) sum += tenths(sectionLength(r->pathSections[p]), vs);
                    times.push_back(sum);
                }
        }
        return times;
    }

    // The longest time from a departure at `from` to the arrival at `to`, over every track and
    // route the train could be given; -1 when no route exists.
    int legTenths(const TimetableTrain& t, int from, int to) const {
        const LegLine* ll = legLine(from, to);
        const int v = t.speed, vs = std::min(t.speed, stationSpeedLimit);
        int line = 0;
        for (int k = 1; k <= simulatedLineSections; ++k)
            if (lineOfSection(k) == ll->line) line += tenths(in.layout->lineSections[k].length, v);
        int worstEntry = -1;
        if (!isDepot(to)) {
            for (int sum : entryRouteTimes(entrySignal(ll->line, ll->flag), vs)) worstEntry = std::max(worstEntry, sum);
            if (worstEntry < 0) return -1;
        } else {
            worstEntry = 0;
        }
        if (isDepot(from)) {
            // Out of the depot: the fixed run to the station end section, then that section.
            const LineSection& s = in.layout->lineSections[depotStationEnd(ll->line)];
            return depotLineRun + tenths(s.length, v) + worstEntry;
        }
        int worstExit = -1;
        for (int sum : exitTimes(from, ll->line, vs)) worstExit = std::max(worstExit, sum);
        if (worstExit < 0) return -1;
        return worstExit + line + worstEntry;
    }

    // ---- approach locking: how long a train holds a station track ----
    // The entry route must be set before the train's head enters the last line section ahead
    // of the station, or the train stops at the entry signal; from then on the route holds a
    // track for it. `toLast` runs from a departure at `from` to that moment, `lastAndEntry`
    // from there to the head reaching the track. The quickest track and routes count, since a
    // train that runs to time gets there no later.
    struct Approach {
        int toLast = 0, lastAndEntry = 0;
    };
    Approach approach(const TimetableTrain& t, int from, int to) const {
        const LegLine* ll = legLine(from, to);
        const int v = t.speed, vs = std::min(t.speed, stationSpeedLimit);
        Approach a;
        const int e = entrySignal(ll->line, ll->flag);
        int last = 0;
        for (int k = 1; k <= simulatedLineSections; ++k) {
            if (lineOfSection(k) != ll->line) continue;
            const LineSection& s = in.layout->lineSections[k];
            if ((ll->flag == 'P' ? s.nextP : s.nextL) == e) last = tenths(s.length, v);
            else a.toLast += tenths(s.length, v);
        }
        int entry = -1;
        for (int sum : entryRouteTimes(e, vs))
            if (entry < 0 || sum < entry) entry = sum;
        a.lastAndEntry = last + std::max(entry, 0);
        if (isDepot(from)) {
            a.toLast = depotLineRun;  // the depot line's far section is not timed by the rule
            return a;
        }
        int exit = -1;
        for (int sum : exitTimes(from, ll->line, vs))
            if (exit < 0 || sum < exit) exit = sum;
        a.toLast += std::max(exit, 0);
        return a;
    }
    // From a start on a track of the station until the tail has left it: the longest track.
    int clearTrack(const TimetableTrain& t, int station) const {
        int worst = 0;
        for (int i : platformTracks(station))
            worst = std::max(worst, clearing(sectionLength(in.layout->stationTracks[i].section), t, stationSpeedLimit));
        return worst;
    }

    void directionsAndRunningTimes() {
        if (!in.layout || !in.routes) return;
        for (const TimetableTrain& t : trains) {
            const int o = t.stops.front().station, de = t.stops.back().station;
            for (std::size_t k = 0; k + 1 < t.stops.size(); ++k) {
                const int from = t.stops[k].station, to = t.stops[k + 1].station;
                const LegLine* ll = legLine(from, to);
                if (!ll) continue;
                if (!isDepot(from)) {
                    for (int i : platformTracks(from)) {
                        const StationTrack& st = in.layout->stationTracks[i];
                        for (int g : {int(st.exitSignalL), int(st.exitSignalP)}) {
                            if (exitRoutes(g, ll->line).empty()) continue;
                            const bool leaves = (t.direction == 'L' && g == st.exitSignalL) ||
                                                (t.direction == 'L' && o == stationOJ && de == stationKO && g == st.exitSignalP) ||
                                                (t.direction == 'P' && g == st.exitSignalP) ||
                                                (t.direction == 'P' && o == stationKO && de == stationOJ && g == st.exitSignalL);
                            const Signal* sg = signal(g);
                            if (!leaves)
                                error(t.number + " runs '" + std::string(1, t.direction) + "' and never leaves track " +
                                      st.trackLabel.str() + " of " + code(from) + " by signal " + std::to_string(g) + " towards " + code(to));
                            else if (sg && sg->direction != t.direction)
                                error(t.number + " runs '" + std::string(1, t.direction) + "' but leaves " + code(from) + " by signal " +
                                      std::to_string(g) + ", which governs '" + std::string(1, sg->direction) +
                                      "' trains: a route set late would not start it");
                        }
                    }
                }
                if (!isDepot(to)) {
                    const Signal* e = signal(entrySignal(ll->line, ll->flag));
                    if (e && e->direction != t.direction)
                        error(t.number + " runs '" + std::string(1, t.direction) + "' but enters " + code(to) + " by signal " +
                              std::to_string(e->elementId) + ", which governs '" + std::string(1, e->direction) +
                              "' trains: an entry route set late would not bring it in");
                }
            }
            // Running times between consecutive timed events, through any passed stations.
            std::size_t k = 0;
            while (k + 1 < t.stops.size()) {
                std::size_t j = k + 1;
                int need = 0;
                bool known = true;
                for (;; ++j) {
                    const int leg = legLine(t.stops[j - 1].station, t.stops[j].station) ? legTenths(t, t.stops[j - 1].station, t.stops[j].station) : -1;
                    if (leg < 0) known = false;
                    need += std::max(leg, 0);
                    if (t.stops[j].arrival != passMark || j + 1 == t.stops.size()) break;
                }
                const int have = (int(t.stops[j].arrival) - int(t.stops[k].departure)) * 600;
                if (!known)
                    error(t.number + " runs from " + code(t.stops[k].station) + " to " + code(t.stops[j].station) + " over no route of the route table");
                else if (timed(t.stops[j].arrival) && need > have)
                    error(t.number + " needs " + std::to_string((need + 599) / 600) + " min from " + code(t.stops[k].station) + " to " +
                          code(t.stops[j].station) + " but has " + std::to_string(have / 600));
                k = j;
            }
        }
    }

    // ---- where the trains stand at a whole hour ----
    // Whether a train stands at a station at minute m of the day by its own timetable.
    static bool standsAt(const TimetableTrain& t, int station, int hour) {
        const int m = hour * 60;
        for (std::size_t k = 0; k + 1 < t.stops.size(); ++k) {
            const TimetableStop& s = t.stops[k];
            if (s.station != station || !timed(s.departure)) continue;
            if (k == 0) {
                if (m <= s.departure) return true;
                if (s.departure < noonMinute && hour >= 22) return true;  // waits for the next morning
            } else if (s.arrival <= m && m <= s.departure) {
                return true;
            }
        }
        return false;
    }
    int stationCapacity(int station) const { return in.layout ? int(platformTracks(station).size()) : 99; }

    static std::vector<CirculationDate> validityDays() {
        static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::vector<CirculationDate> out;
        CirculationDate d{10, 6, 2001};
        while (!(d.year == 2002 && d.month == 12 && d.day == 15)) {
            out.push_back(d);
            if (++d.day > days[d.month]) {
                d.day = 1;
                if (++d.month > 12) { d.month = 1; ++d.year; }
            }
        }
        return out;
    }

    void plan() {
        std::set<std::vector<std::string>> seen;
        for (const CirculationDate& date : validityDays()) {
            for (int h = 0; h < 24; ++h) {
                std::vector<std::pair<std::string, int>> records;
                for (int k = 0; k < trainsetPlanLength; ++k) {
                    const char* train = nullptr;
                    int element = 0;
                    if (trainsetPlan[k].hour == h && plannedRecord(trainsetPlan[k], date, &train, &element)) records.push_back({train, element});
                }
                std::vector<std::string> key{std::to_string(h)};
                for (auto& [n, e] : records) key.push_back(n + "@" + std::to_string(e));
                if (!seen.insert(key).second) continue;
                std::map<int, std::vector<std::string>> atStation;
                for (std::size_t i = 0; i < records.size(); ++i) {
                    const auto& [n, e] = records[i];
                    const int station = trainsetStationNumber(e);
                    const TimetableTrain* t = find(n);
                    if (!t) continue;
                    if (standsAt(*t, station, h)) atStation[station].push_back(n);
                    // The plan's rule: a later record on the same track replaces this one.
                    bool replaced = false;
                    for (std::size_t j = i + 1; j < records.size(); ++j) replaced |= records[j].second == e;
                    if (replaced) continue;
                    if (!standsAt(*t, station, h))
                        error(n + " is placed on " + std::to_string(e) + " at " + hm(h * 60) + " but its timetable does not stand at " +
                              code(station) + " then");
                }
                for (auto& [station, list] : atStation) {
                    // OJ's cog tracks and its main-line tracks are separate stations for this count.
                    if (int(list.size()) > stationCapacity(station) && station != stationOJ) {
                        std::string names;
                        for (const std::string& n : list) names += " " + n;
                        error("at " + hm(h * 60) + " the plan's trains" + names + " all stand at " + code(station) + ", which has " +
                              std::to_string(stationCapacity(station)) + " tracks");
                    }
                }
            }
        }
    }

    // ---- every start hour of every day ----
    // A start at an hour places the plan's trains of that hour and offers the depot runs from
    // then on; each set then runs on as its trains' next trains, by the lists of the day. A set
    // is withdrawn when it arrives to become a train that another set is already running;
    // the lists give such a set the entry's other train when that one is free (the program's
    // continuation does the same).
    struct StartRun {
        std::set<std::string> ran;
        std::map<std::string, std::string> predecessor;
        std::vector<StartFinding> findings;
    };
    bool leavesTrack(const TimetableTrain& t, int element) const {
        if (!in.layout || !in.routes) return true;
        const int i = findStationTrack(*in.layout, element);
        if (!i) return true;
        const StationTrack& st = in.layout->stationTracks[i];
        for (std::size_t k = 0; k + 1 < t.stops.size(); ++k) {
            if (t.stops[k].station != st.stationIndex) continue;
            const LegLine* ll = legLine(t.stops[k].station, t.stops[k + 1].station);
            return ll && (!exitRoutes(st.exitSignalL, ll->line).empty() || !exitRoutes(st.exitSignalP, ll->line).empty());
        }
        return true;
    }
    // Where the timetable has a train's set at a minute of the day: the train it runs as then
    // and the station it stands in; no train while the set is out on a line.
    struct SetPosition {
        std::string train;
        int station = 0;
    };
    SetPosition setPositionAt(std::string train, int minute, const CirculationDate& date) const {
        for (int step = 0; step < 8; ++step) {
            const TimetableTrain* t = find(train);
            if (!t) return {};
            for (std::size_t k = 0; k + 1 < t->stops.size(); ++k) {
                const TimetableStop& s = t->stops[k];
                if (k == 0 ? s.departure >= minute : timed(s.arrival) && s.arrival <= minute && minute <= s.departure)
                    return {train, s.station};
            }
            if (arrivalAtEnd(*t) > minute || isDepot(t->stops.back().station)) return {};
            train = successorOn(*t, date);
        }
        return {};
    }
    StartRun startRun(const CirculationDate& date, int hour) const {
        StartRun r;
        struct Set {
            std::string train;
            bool overnight = false;
        };
        std::vector<Set> sets;
        std::vector<std::pair<std::string, int>> records;
        for (int k = 0; k < trainsetPlanLength; ++k) {
            const char* train = nullptr;
            int element = 0;
            if (trainsetPlan[k].hour == hour && plannedRecord(trainsetPlan[k], date, &train, &element)) records.push_back({train, element});
        }
        auto inService = [&](const std::string& n) {
            for (const Set& s : sets)
                if (s.train == n) return true;
            return false;
        };
        // Start-up places the hour's records in order; a free track is one that no record of
        // the hour names and nothing placed so far holds.
        std::set<int> taken;
        auto freeTrack = [&](int station, const TimetableTrain& t) {
            if (!in.layout) return 0;
            for (int i = 1; i <= stationTrackCount; ++i) {
                const StationTrack& st = in.layout->stationTracks[i];
                if (st.elementId == 0 || st.stationIndex != station || st.trackKind != 'D' || taken.count(st.elementId)) continue;
                bool named = false;
                for (auto& [n, e] : records) named |= e == st.elementId;
                if (!named && leavesTrack(t, st.elementId)) return int(st.elementId);
            }
            return 0;
        };
        auto place = [&](const TimetableTrain& t, int element, bool held) {
            taken.insert(element);
            const bool overnight = hour >= 21 && firstDeparture(t) < noonMinute && t.stops.front().station == trainsetStationNumber(element);
            sets.push_back({t.number, overnight || held});
            r.ran.insert(t.number);
        };
        std::vector<std::string> replaced;
        for (std::size_t i = 0; i < records.size(); ++i) {
            bool later = false;
            for (std::size_t j = i + 1; j < records.size(); ++j) later |= records[j].second == records[i].second;
            const TimetableTrain* t = find(records[i].first);
            if (later) replaced.push_back(records[i].first);
            if (later || !t) continue;
            // A train the plan puts on a track with no route towards its next stop goes to a
            // free track of the station that has one, or stays there for good.
            int element = records[i].second;
            const bool stuck = !leavesTrack(*t, element);
            if (stuck) {
                const int other = freeTrack(trainsetStationNumber(element), *t);
                if (other == 0) r.findings.push_back({hour, "stuck", t->number, {}});
                else element = other;
            }
            place(*t, element, stuck && element == records[i].second);
        }
        // A record whose track a later one takes: its set goes to a free track of the station
        // where the timetable has it at the hour, as the train it runs then.
        for (const std::string& n : replaced) {
            const SetPosition p = setPositionAt(n, hour * 60, date);
            const TimetableTrain* t = p.train.empty() ? nullptr : find(p.train);
            const int element = t && !inService(p.train) ? freeTrack(p.station, *t) : 0;
            if (element == 0) r.findings.push_back({hour, "replaced", n, {}});
            else place(*t, element, false);
        }
        // The depot runs from the start on are offered; a run due before the start has
        // brought its set to the station, or would have soon, and leaves it there as its next
        // train, while that one has still to leave.
        std::vector<std::pair<int, std::string>> depotRuns;
        for (const DepotConstants& d : depots)
            for (int k = 0; k < d.scheduleLength; ++k) {
                const std::string number = d.schedule[k].trainNumber;
                if (!depotRunMadeOn(d.schedule[k], date)) continue;
                if (d.schedule[k].minute >= hour * 60) {
                    depotRuns.push_back({d.schedule[k].minute, number});
                    continue;
                }
                const TimetableTrain* service = find(number);
                const TimetableTrain* next = service ? find(successorOn(*service, date)) : nullptr;
                if (!next || inService(next->number) || firstDeparture(*next) < hour * 60) continue;
                if (const int element = freeTrack(next->stops.front().station, *next)) {
                    place(*next, element, false);
                    r.ran.insert(number);
                }
            }
        for (;;) {
            // The next event: a set reaching its destination, or a depot run.
            int at = 1 << 30;
            Set* arriving = nullptr;
            for (Set& s : sets) {
                const TimetableTrain* t = s.train.empty() || s.overnight ? nullptr : find(s.train);
                if (t && arrivalAtEnd(*t) < at) at = arrivalAtEnd(*t), arriving = &s;
            }
            auto run = std::min_element(depotRuns.begin(), depotRuns.end());
            if (run != depotRuns.end() && run->first <= at) {
                sets.push_back({run->second});
                r.ran.insert(run->second);
                depotRuns.erase(run);
                continue;
            }
            if (!arriving) break;
            const TimetableTrain& t = *find(arriving->train);
            std::string next = t.next;
            if (next == "*") {
                next = continuationOn(t.number, date);
                for (int k = 0; k < circulationListLength; ++k) {
                    const CirculationEntry& c = circulationLists[k];
                    if (t.number != c.train) continue;
                    const std::string other = next == c.ifRuns ? c.otherwise : c.ifRuns;
                    if (inService(next) && !inService(other)) next = other;
                }
            }
            const TimetableTrain* n = isDepot(t.stops.back().station) ? nullptr : find(next);
            if (!n) {
                arriving->train.clear();
            } else if (inService(next)) {
                r.findings.push_back({hour, "withdrawn", t.number, next});
                arriving->train.clear();
            } else {
                arriving->overnight = nextMorning(t, *n);
                if (r.ran.count(next) && !arriving->overnight) r.findings.push_back({hour, "twice", next, {}});
                r.predecessor[next] = t.number;
                r.ran.insert(next);
                arriving->train = next;
            }
        }
        return r;
    }

    // Days as ranges, "10.06.-16.09.2001, 15.12.2001".
    static std::string dateRanges(const std::vector<CirculationDate>& dates) {
        const std::vector<CirculationDate> all = validityDays();
        if (dates.size() == all.size()) return "every day of the period";
        std::string out;
        std::size_t i = 0;
        auto index = [&](const CirculationDate& d) {
            for (std::size_t k = 0; k < all.size(); ++k)
                if (all[k].day == d.day && all[k].month == d.month && all[k].year == d.year) return k;
            return all.size();
        };
        auto text = [](const CirculationDate& d, bool year) {
            char b[24];
            std::snprintf(b, sizeof b, year ? "%02d.%02d.%d" : "%02d.%02d.", d.day, d.month, d.year);
            return std::string(b);
        };
        while (i < dates.size()) {
            std::size_t j = i;
            while (j + 1 < dates.size() && index(dates[j + 1]) == index(dates[j]) + 1 && dates[j + 1].year == dates[i].year) ++j;
            out += (out.empty() ? "" : ", ") + (j == i ? text(dates[i], true) : text(dates[i], false) + "-" + text(dates[j], true));
            i = j + 1;
        }
        return out;
    }
    std::string startCaseTable() const {
        std::string out = "| start | set | what happens | dates |\n|---|---|---|---|\n";
        for (int k = 0; k < startCaseCount; ++k) {
            if (startCaseDates[k].empty()) continue;
            const StartCase& c = startCases[k];
            out += "| " + hm(c.hour * 60) + " | " + c.train + " (" + c.kind + ") | " + c.reason + " | " + dateRanges(startCaseDates[k]) + " |\n";
        }
        return out;
    }

    // A calendar alternative with the same run and next train stands in for the train.
    bool ranOrTwin(const StartRun& r, const TimetableTrain& t) const {
        for (const std::string& n : r.ran) {
            const TimetableTrain* o = find(n);
            if (n == t.number || (o && o->next == t.next && o->stops.size() == t.stops.size() &&
                                  std::equal(o->stops.begin(), o->stops.end(), t.stops.begin(), [](const TimetableStop& a, const TimetableStop& b) {
                                      return a.station == b.station && a.arrival == b.arrival && a.departure == b.departure;
                                  })))
                return true;
        }
        return false;
    }

    void startHours() {
        std::set<std::string> reported;
        // Days on which every train the plan or the lists depend on runs alike start alike.
        std::map<std::vector<bool>, std::vector<StartRun>> runs;
        for (const CirculationDate& date : validityDays()) {
            std::vector<bool> key;
            for (const DepotConstants& d : depots)
                for (int k = 0; k < d.scheduleLength; ++k)
                    if (d.schedule[k].onlyWhenRuns) key.push_back(depotRunMadeOn(d.schedule[k], date));
            for (int k = 0; k < trainsetPlanLength; ++k)
                if (trainsetPlan[k].condition) key.push_back(runsOn(trainsetPlan[k].condition, date));
            for (int k = 0; k < circulationListLength; ++k) key.push_back(runsOn(circulationLists[k].ifRuns, date));
            std::vector<StartRun>& byHour = runs[key];
            if (byHour.empty()) {
                for (int h = 0; h < 24; ++h) byHour.push_back(startRun(date, h));
                // The trains the day from midnight still runs after the hour, that this start does not.
                const StartRun& day = byHour[0];
                for (int h = 1; h < 24; ++h)
                    for (const std::string& n : day.ran) {
                        StartRun& r = byHour[h];
                        const TimetableTrain* t = find(n);
                        if (!t || arrivalAtEnd(*t) <= h * 60 || ranOrTwin(r, *t)) continue;
                        auto p = day.predecessor.find(n);
                        const bool headOfChain = p == day.predecessor.end() || ranOrTwin(r, *find(p->second)) ||
                                                 arrivalAtEnd(*find(p->second)) <= h * 60;
                        if (headOfChain) r.findings.push_back({h, "lost", n, {}});
                    }
            }
            for (int h = 0; h < 24; ++h) {
                const StartRun& r = byHour[h];
                for (const StartFinding& f : r.findings) {
                    const StartCase* named = nullptr;
                    for (const StartCase& c : startCases)
                        if (c.hour == f.hour && f.kind == c.kind && f.train == c.train) named = &c;
                    if (named) {
                        startCaseDates[named - startCases].push_back(date);
                        continue;
                    }
                    std::string what = f.kind == "withdrawn" ? "the set of " + f.train + " is withdrawn: " + f.other + " already runs"
                                     : f.kind == "stuck"     ? f.train + " is placed on a track with no route towards its next stop"
                                     : f.kind == "twice"     ? f.train + " runs twice"
                                     : f.kind == "replaced"  ? "the set of " + f.train + ", whose track a later record takes, has no free track where its timetable has it"
                                                             : "the set that runs " + f.train + " from midnight is missing";
                    char d[24];
                    std::snprintf(d, sizeof d, "%02d.%02d.%d", date.day, date.month, date.year);
                    if (reported.insert(f.kind + f.train + std::to_string(h)).second)
                        error("a start at " + hm(h * 60) + " on " + d + " (and maybe other days): " + what);
                }
            }
        }
    }

    // ---- one day of running from midnight ----
    struct Leg {
        int line;
        int from;
        int dep, arr;
        std::string train;
    };
    void runningDays() {
        std::set<std::vector<std::string>> seen;
        for (const CirculationDate& date : validityDays()) {
            std::vector<std::string> key;
            for (int k = 0; k < circulationListLength; ++k) key.push_back(continuationOn(circulationLists[k].train, date));
            for (const DepotConstants& d : depots)
                for (int k = 0; k < d.scheduleLength; ++k)
                    if (d.schedule[k].onlyWhenRuns) key.push_back(depotRunMadeOn(d.schedule[k], date) ? d.schedule[k].trainNumber : "");
            if (!seen.insert(key).second) continue;
            char name[32];
            std::snprintf(name, sizeof name, "%02d.%02d.%d", date.day, date.month, date.year);
            runDay(date, name);
        }
    }
    std::string successorOn(const TimetableTrain& t, const CirculationDate& date) const {
        return t.next == "*" ? continuationOn(t.number, date) : t.next;
    }

    // The tracks that trains hold among themselves: a station's, except that at OJ the cog
    // trains (those to and from KO) keep to the tracks the cog line serves and the main-line
    // trains to the others.
    struct TrackGroup {
        int station;
        bool cog;  // OJ's cog tracks
        bool serves(int line) const { return station != stationOJ || (line == cogLine) == cog; }
    };
    // In the order the day's findings are reported: the nine stations, OJ's main-line tracks
    // before its cog tracks.
    static std::vector<TrackGroup> trackGroups() {
        std::vector<TrackGroup> groups;
        for (int station = 1; station <= stationKO; ++station) {
            groups.push_back({station, false});
            if (station == stationOJ) groups.push_back({station, true});
        }
        return groups;
    }
    static bool cogTrain(const TimetableTrain& t) {
        return t.stops.front().station == stationKO || t.stops.back().station == stationKO;
    }
    static bool sameGroup(const TrackGroup& g, int station, bool cog) {
        return g.station == station && (station != stationOJ || g.cog == cog);
    }

    // The trains a day from midnight runs: the sets out at midnight, and every service trip
    // the depots make that day, each followed by the trains it runs on as.
    struct DayTrains {
        std::vector<const TimetableTrain*> run;
        std::map<std::string, const TimetableTrain*> predecessor;
    };
    DayTrains trainsOfTheDay(const CirculationDate& date) const {
        std::vector<std::string> todo;
        for (int k = 0; k < trainsetPlanLength; ++k)
            if (trainsetPlan[k].hour == 0) todo.push_back(trainsetPlan[k].train);
        for (const DepotConstants& d : depots)
            for (int k = 0; k < d.scheduleLength; ++k)
                if (depotRunMadeOn(d.schedule[k], date)) todo.push_back(d.schedule[k].trainNumber);
        DayTrains day;
        std::set<std::string> done;
        while (!todo.empty()) {
            const std::string n = todo.front();
            todo.erase(todo.begin());
            const TimetableTrain* t = find(n);
            if (!t || !done.insert(n).second) continue;
            day.run.push_back(t);
            const TimetableTrain* s = find(successorOn(*t, date));
            if (s && !nextMorning(*t, *s)) {
                day.predecessor[s->number] = t;
                todo.push_back(s->number);
            }
        }
        return day;
    }

    // Holding a track: per track group, from the moment the train's entry route must be set
    // until its tail has left the track again; a train that ends here hands its track to its
    // next train.
    struct Stand {
        TrackGroup group;
        int from, to;  // tenths of the day
        std::string train;
    };
    std::vector<Stand> standsOf(const DayTrains& day, const CirculationDate& date) const {
        std::vector<Stand> stands;
        std::map<std::string, int> heldAtEnd;  // when a train's entry route at its destination is due
        const bool timedModel = in.layout && in.routes;
        for (const TimetableTrain* t : day.run) {
            const bool cog = cogTrain(*t);
            const std::size_t n = t->stops.size();
            int depart = t->stops.front().departure * 600;
            for (std::size_t k = 0; k < n; ++k) {
                const TimetableStop& s = t->stops[k];
                int from = 0, to = 0;
                if (k == 0) {
                    auto p = day.predecessor.find(t->number);
                    if (p != day.predecessor.end()) from = heldAtEnd[p->second->number];
                    to = depart;
                } else {
                    if (timedModel) {
                        const Approach a = approach(*t, t->stops[k - 1].station, s.station);
                        from = depart + a.toLast;
                        if (s.arrival == passMark) depart = from + a.lastAndEntry;  // goes on at once
                    } else {
                        from = (s.arrival == passMark ? depart / 600 : s.arrival) * 600;
                    }
                    if (s.arrival != passMark) depart = s.departure * 600;
                    to = depart;
                    if (k + 1 == n) {
                        heldAtEnd[t->number] = from;
                        const TimetableTrain* next = find(successorOn(*t, date));
                        if (next && !nextMorning(*t, *next)) continue;  // its next train holds it on
                        to = 1440 * 600;
                    }
                }
                if (isDepot(s.station)) continue;
                if (k + 1 < n) to += timedModel ? clearTrack(*t, s.station) : 0;
                stands.push_back({{s.station, s.station == stationOJ && cog}, from, to, t->number});
            }
        }
        return stands;
    }

    // Where each train runs on a single-track line, between its neighbouring timed events.
    std::vector<Leg> legsOf(const DayTrains& day) const {
        std::vector<Leg> legs;
        for (const TimetableTrain* t : day.run) {
            int prevDep = t->stops.front().departure;
            for (std::size_t k = 0; k + 1 < t->stops.size(); ++k) {
                const LegLine* ll = legLine(t->stops[k].station, t->stops[k + 1].station);
                if (!ll) continue;
                // A passed station: the train is somewhere between its neighbouring timed events.
                std::size_t j = k + 1;
                while (t->stops[j].arrival == passMark) ++j;
                const int dep = timed(t->stops[k].departure) ? t->stops[k].departure : prevDep;
                const int arr = t->stops[j].arrival;
                if (timed(t->stops[k].departure)) prevDep = t->stops[k].departure;
                legs.push_back({ll->line, ll->from, dep, arr, t->number});
            }
        }
        return legs;
    }

    // The platform tracks of a group that have an exit onto a line the group serves; without
    // the layout and the routes, room for any number.
    int capacityOf(const TrackGroup& g) const {
        if (!in.layout || !in.routes) return 99;
        int capacity = 0;
        for (int i : platformTracks(g.station)) {
            const StationTrack& st = in.layout->stationTracks[i];
            bool serves = false;
            for (int line = 1; line <= lineCount; ++line) {
                if (!g.serves(line)) continue;
                serves |= !exitRoutes(st.exitSignalL, line).empty() || !exitRoutes(st.exitSignalP, line).empty();
            }
            capacity += serves;
        }
        return capacity;
    }

    void checkTrackHolding(const std::string& day, const std::vector<Stand>& stands) {
        for (const TrackGroup& g : trackGroups()) {
            const int capacity = capacityOf(g);
            auto inGroup = [&](const Stand& s) { return sameGroup(g, s.group.station, s.group.cog); };
            std::vector<std::pair<int, int>> events;  // tenths, +1 takes a track / -1 leaves it
            for (const Stand& s : stands)
                if (inGroup(s)) { events.push_back({s.from, 1}); events.push_back({s.to, -1}); }
            std::sort(events.begin(), events.end());
            int count = 0;
            for (auto [m, step] : events) {
                count += step;
                if (step > 0 && count > capacity) {
                    std::string names;
                    for (const Stand& s : stands)
                        if (inGroup(s) && s.from <= m && m < s.to) names += " " + s.train + " (" + hms(s.from) + "-" + hms(s.to) + ")";
                    error("on " + day + " at " + hms(m) + " more trains hold a track at " + code(g.station) +
                          " than it has (" + std::to_string(capacity) + "), from the moment each one's entry route must be set until its tail has left:" + names);
                }
            }
        }
    }

    void checkSingleTrackLines(const std::string& day, const std::vector<Leg>& legs) {
        for (std::size_t a = 0; a < legs.size(); ++a)
            for (std::size_t b = a + 1; b < legs.size(); ++b) {
                const Leg& x = legs[a];
                const Leg& y = legs[b];
                if (x.line != y.line || x.train == y.train) continue;
                if (x.from != y.from) {
                    if (!(x.arr < y.dep || y.arr < x.dep))
                        error("on " + day + " " + x.train + " and " + y.train + " meet on single-track line " +
                              std::to_string(x.line) + ": from " + code(x.from) + " " + hm(x.dep) + "-" + hm(x.arr) +
                              " against from " + code(y.from) + " " + hm(y.dep) + "-" + hm(y.arr));
                } else if ((x.dep - y.dep) * (x.arr - y.arr) <= 0 && x.dep != y.dep) {
                    error("on " + day + " " + y.train + " would catch up with " + x.train + " after " + code(x.from));
                } else if (x.dep == y.dep) {
                    error("on " + day + " " + x.train + " and " + y.train + " leave " + code(x.from) + " onto the same line at " + hm(x.dep));
                }
            }
    }

    void runDay(const CirculationDate& date, const std::string& day) {
        const DayTrains trains = trainsOfTheDay(date);
        checkTrackHolding(day, standsOf(trains, date));
        checkSingleTrackLines(day, legsOf(trains));
    }
};

}  // namespace

void validateTimetable(const std::vector<TimetableTrain>& trains, const TimetableCheckInputs& in,
                       std::vector<std::string>& errors) {
    std::vector<std::string> found;
    Checker c{trains, in, found, {}};
    c.shape();
    if (found.empty()) {
        c.names();
        c.stands();
        c.continuations();
        c.depotTrips();
        c.directionsAndRunningTimes();
        c.plan();
        c.runningDays();
        c.startHours();
        if (in.startCaseReport) *in.startCaseReport = c.startCaseTable();
    }
    // Several calendar variants find the same fault; each is reported once.
    std::set<std::string> reported;
    for (const std::string& e : found)
        if (reported.insert(e).second) errors.push_back(e);
}
