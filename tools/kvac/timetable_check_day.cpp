// A day from midnight: the trains the day runs (the sets out at midnight and every depot
// trip, each followed by the trains it runs on as), checked in two steps: the station tracks
// they hold, group by group, and their legs on the single-track lines. Days alike in every
// list entry and every depot run made only on some days are checked once.
#include <algorithm>
#include <map>
#include <set>

#include "kvac/timetable_checks.h"
#include "timetable/trainsets.h"
#include "traffic/depot_tables.h"

namespace timetableChecks {

namespace {

struct Leg {
    int line;
    int from;
    int dep, arr;
    std::string train;
};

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
std::vector<TrackGroup> trackGroups() {
    std::vector<TrackGroup> groups;
    for (int station = 1; station <= stationKO; ++station) {
        groups.push_back({station, false});
        if (station == stationOJ) groups.push_back({station, true});
    }
    return groups;
}
bool cogTrain(const TimetableTrain& t) {
    return t.stops.front().station == stationKO || t.stops.back().station == stationKO;
}
bool sameGroup(const TrackGroup& g, int station, bool cog) {
    return g.station == station && (station != stationOJ || g.cog == cog);
}

// The trains a day from midnight runs: the sets out at midnight, and every service trip
// the depots make that day, each followed by the trains it runs on as.
struct DayTrains {
    std::vector<const TimetableTrain*> run;
    std::map<std::string, const TimetableTrain*> predecessor;
};
DayTrains trainsOfTheDay(const TimetableCheck& c, const CirculationDate& date) {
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
        const TimetableTrain* t = c.find(n);
        if (!t || !done.insert(n).second) continue;
        day.run.push_back(t);
        const TimetableTrain* s = c.find(successorOn(*t, date));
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
std::vector<Stand> standsOf(const TimetableCheck& c, const DayTrains& day, const CirculationDate& date) {
    std::vector<Stand> stands;
    std::map<std::string, int> heldAtEnd;  // when a train's entry route at its destination is due
    const bool timedModel = c.in.layout && c.in.routes;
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
                    const Approach a = approach(c, *t, t->stops[k - 1].station, s.station);
                    from = depart + a.toLast;
                    if (s.arrival == passMark) depart = from + a.lastAndEntry;  // goes on at once
                } else {
                    from = (s.arrival == passMark ? depart / 600 : s.arrival) * 600;
                }
                if (s.arrival != passMark) depart = s.departure * 600;
                to = depart;
                if (k + 1 == n) {
                    heldAtEnd[t->number] = from;
                    const TimetableTrain* next = c.find(successorOn(*t, date));
                    if (next && !nextMorning(*t, *next)) continue;  // its next train holds it on
                    to = 1440 * 600;
                }
            }
            if (isDepot(s.station)) continue;
            if (k + 1 < n) to += timedModel ? clearTrack(c, *t, s.station) : 0;
            stands.push_back({{s.station, s.station == stationOJ && cog}, from, to, t->number});
        }
    }
    return stands;
}

// Where each train runs on a single-track line, between its neighbouring timed events.
std::vector<Leg> legsOf(const DayTrains& day) {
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
int capacityOf(const TimetableCheck& c, const TrackGroup& g) {
    if (!c.in.layout || !c.in.routes) return 99;
    int capacity = 0;
    for (int i : c.platformTracks(g.station)) {
        const StationTrack& st = c.in.layout->stationTracks[i];
        bool serves = false;
        for (int line = 1; line <= lineCount; ++line) {
            if (!g.serves(line)) continue;
            serves |= !c.exitRoutes(st.exitSignalL, line).empty() || !c.exitRoutes(st.exitSignalP, line).empty();
        }
        capacity += serves;
    }
    return capacity;
}

void checkTrackHolding(TimetableCheck& c, const std::string& day, const std::vector<Stand>& stands) {
    for (const TrackGroup& g : trackGroups()) {
        const int capacity = capacityOf(c, g);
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
                c.error("on " + day + " at " + hms(m) + " more trains hold a track at " + code(g.station) +
                        " than it has (" + std::to_string(capacity) + "), from the moment each one's entry route must be set until its tail has left:" + names);
            }
        }
    }
}

void checkSingleTrackLines(TimetableCheck& c, const std::string& day, const std::vector<Leg>& legs) {
    for (std::size_t a = 0; a < legs.size(); ++a)
        for (std::size_t b = a + 1; b < legs.size(); ++b) {
            const Leg& x = legs[a];
            const Leg& y = legs[b];
            if (x.line != y.line || x.train == y.train) continue;
            if (x.from != y.from) {
                if (!(x.arr < y.dep || y.arr < x.dep))
                    c.error("on " + day + " " + x.train + " and " + y.train + " meet on single-track line " +
                            std::to_string(x.line) + ": from " + code(x.from) + " " + hm(x.dep) + "-" + hm(x.arr) +
                            " against from " + code(y.from) + " " + hm(y.dep) + "-" + hm(y.arr));
            } else if ((x.dep - y.dep) * (x.arr - y.arr) <= 0 && x.dep != y.dep) {
                c.error("on " + day + " " + y.train + " would catch up with " + x.train + " after " + code(x.from));
            } else if (x.dep == y.dep) {
                c.error("on " + day + " " + x.train + " and " + y.train + " leave " + code(x.from) + " onto the same line at " + hm(x.dep));
            }
        }
}

void runDay(TimetableCheck& c, const CirculationDate& date, const std::string& day) {
    const DayTrains trains = trainsOfTheDay(c, date);
    checkTrackHolding(c, day, standsOf(c, trains, date));
    checkSingleTrackLines(c, day, legsOf(trains));
}

}  // namespace

void checkRunningDays(TimetableCheck& c) {
    std::set<std::vector<std::string>> seen;
    for (const CirculationDate& date : validityDays()) {
        std::vector<std::string> key;
        for (int k = 0; k < circulationListLength; ++k) key.push_back(continuationOn(circulationLists[k].train, date));
        for (const DepotConstants& d : depots)
            for (int k = 0; k < d.scheduleLength; ++k)
                if (d.schedule[k].onlyWhenRuns) key.push_back(depotRunMadeOn(d.schedule[k], date) ? d.schedule[k].trainNumber : "");
        if (!seen.insert(key).second) continue;
        runDay(c, date, dateText(date));
    }
}

}  // namespace timetableChecks
