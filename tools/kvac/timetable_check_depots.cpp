// The depots' trips against the timetable: each service train out of a depot leaves when the
// depot's schedule has it, runs between the depot and its station at the times of its trip
// line and goes on as the trains that line names; each one into a depot takes over from the
// trains its line names.
#include <cstdio>
#include <set>
#include <sstream>

#include "kvac/timetable_checks.h"
#include "traffic/depot_tables.h"

namespace timetableChecks {

namespace {

int clock(const std::string& s) {
    int h = 0, m = 0;
    return std::sscanf(s.c_str(), "%d:%d", &h, &m) == 2 ? h * 60 + m : -1;
}

}  // namespace

Trip tripOf(const char* line) {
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

void checkDepotTrips(TimetableCheck& c) {
    const int depotStation[depotCount] = {depotLH, depotKO}, homeStation[depotCount] = {stationLH, stationKO};
    for (int d = 0; d < depotCount; ++d) {
        const DepotConstants& dc = depots[d];
        for (int k = 0; k < dc.tripCount; ++k) {
            const Trip out = tripOf(dc.tripsOut[k]);
            const bool scheduled = k < dc.scheduleLength && out.train == dc.schedule[k].trainNumber;
            if (!scheduled || dc.schedule[k].minute != out.from)
                c.error("service trip " + out.train + " leaves the depot at " + hm(out.from) + " but the depot schedule says otherwise");
            if (const TimetableTrain* t = c.find(out.train)) {
                if (t->stops.front().station != depotStation[d] || t->stops.back().station != homeStation[d])
                    c.error("service trip " + out.train + " must run from " + code(depotStation[d]) + " to " + code(homeStation[d]));
                else if (t->stops.front().departure != out.from || t->stops.back().arrival != out.to)
                    c.error("service trip " + out.train + " must leave " + hm(out.from) + " and arrive " + hm(out.to));
                const std::set<std::string> named(out.others.begin(), out.others.end());
                // A trip line that names two trains for a run no list entry covers (1008) can
                // only be kept by one of them, on every day.
                const std::set<std::string> next = successors(*t);
                const bool oneOfThem = next.size() == 1 && named.count(*next.begin()) && !isListKey(t->number);
                if (next != named && !oneOfThem) {
                    std::string list;
                    for (const std::string& o : out.others) list += (list.empty() ? "" : " or ") + o;
                    c.error("service trip " + out.train + " must continue as " + list);
                }
            }
            const Trip back = tripOf(dc.tripsIn[k]);
            if (const TimetableTrain* t = c.find(back.train)) {
                if (t->stops.front().station != homeStation[d] || t->stops.back().station != depotStation[d])
                    c.error("service trip " + back.train + " must run from " + code(homeStation[d]) + " to " + code(depotStation[d]));
                else if (t->stops.front().departure != back.from || t->stops.back().arrival != back.to)
                    c.error("service trip " + back.train + " must leave " + hm(back.from) + " and arrive " + hm(back.to));
            }
            for (const std::string& p : back.others) {
                const TimetableTrain* t = c.find(p);
                if (!t) continue;
                if (!successors(*t).count(back.train))
                    c.error("service trip " + back.train + " takes over from " + p + ", but " + p + " does not continue as " + back.train);
            }
        }
    }
}

}  // namespace timetableChecks
