// The trains on their own: each stop's times and the order they come in, the lines between
// the stops, where a train may start and end, and how long it stands on its way.
#include <set>

#include "kvac/timetable_checks.h"

namespace timetableChecks {

namespace {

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

}  // namespace

void checkShape(TimetableCheck& c) {
    for (const TimetableTrain& t : c.trains) {
        if (!c.byNumber.emplace(t.number, &t).second) c.error(t.number + " is given twice; a lookup finds only the first");
        const std::string& n = t.number;
        std::set<int> seen;
        for (std::size_t k = 0; k < t.stops.size(); ++k) {
            const TimetableStop& s = t.stops[k];
            if (!seen.insert(s.station).second) c.error(n + " stops at " + code(s.station) + " twice");
            const bool first = k == 0, last = k + 1 == t.stops.size();
            if (first && (s.arrival != noTimeMark || !timed(s.departure)))
                c.error(n + " must start at " + code(s.station) + " with arrival none and a departure time");
            if (last && (s.departure != noTimeMark || !timed(s.arrival)))
                c.error(n + " must end at " + code(s.station) + " with an arrival time and departure none");
            if (!first && !last && !((timed(s.arrival) && timed(s.departure)) ||
                                     (s.arrival == passMark && s.departure == passMark)))
                c.error(n + " at " + code(s.station) + ": a stop on the way is timed both ways or passed both ways");
            if (!first && !last && timed(s.arrival) && timed(s.departure) && s.departure <= s.arrival)
                c.error(n + " at " + code(s.station) + ": departs " + hm(s.departure) + " before it has stood after arriving " + hm(s.arrival));
            if (!last && legLine(s.station, t.stops[k + 1].station) == nullptr)
                c.error(n + " runs from " + code(s.station) + " to " + code(t.stops[k + 1].station) + ", which no line joins");
        }
        int prev = -1;
        for (const TimetableStop& s : t.stops)
            for (uint16_t v : {s.arrival, s.departure})
                if (timed(v)) {
                    if (v < prev) c.error(n + " goes back in time at " + code(s.station));
                    prev = v;
                }
        const int o = t.stops.front().station, d = t.stops.back().station;
        if (d == 4 && o != 5) c.error(n + " ends at HK, so it must start at BJ: only BJ's exit to HK lets a train for HK leave");
        if ((isDepot(o) || isDepot(d)) && t.stops.size() != 2) c.error(n + " runs to or from a depot and must have exactly two stops");
    }
}

void checkStands(TimetableCheck& c) {
    for (const TimetableTrain& t : c.trains)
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
                c.error(where + ", longer than the " + std::to_string(named->minutes) + " its plan forces");
            else if (!named && stand > longestStand)
                c.error(where + "; more than " + std::to_string(longestStand) +
                        " on the way only where the plan forces it, as one of the named long stands");
        }
    // A named long stand that the timetable no longer has would be a reason for nothing.
    for (const LongStand& l : longStands) {
        const TimetableTrain* t = c.find(l.train);
        bool found = false;
        for (std::size_t k = 1; t && k + 1 < t->stops.size(); ++k) {
            const TimetableStop& s = t->stops[k];
            found |= s.station == l.station && timed(s.arrival) && timed(s.departure) && s.departure - s.arrival > longestStand;
        }
        if (!found) c.error(std::string(l.train) + " is named to stand long at " + code(l.station) + " but does not");
    }
}

}  // namespace timetableChecks
