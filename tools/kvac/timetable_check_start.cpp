// Every start hour of every day: a start at an hour places the plan's trains of that hour and
// offers the depot runs from then on; each set then runs on as its trains' next trains, by the
// lists of the day. What goes wrong on the way (a set withdrawn, a train run twice, a set the
// day from midnight has that the start lacks) is a fault unless it is one of the start cases
// the program's fixed plan makes unavoidable, which are reported with their dates instead.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "kvac/timetable_checks.h"
#include "timetable/trainsets.h"
#include "traffic/depot_tables.h"

namespace timetableChecks {

namespace {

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

struct StartRun {
    std::set<std::string> ran;
    std::map<std::string, std::string> predecessor;
    std::vector<StartFinding> findings;
};
bool leavesTrack(const TimetableCheck& c, const TimetableTrain& t, int element) {
    if (!c.in.layout || !c.in.routes) return true;
    const int i = findStationTrack(*c.in.layout, element);
    if (!i) return true;
    const StationTrack& st = c.in.layout->stationTracks[i];
    for (std::size_t k = 0; k + 1 < t.stops.size(); ++k) {
        if (t.stops[k].station != st.stationIndex) continue;
        const LegLine* ll = legLine(t.stops[k].station, t.stops[k + 1].station);
        return ll && (!c.exitRoutes(st.exitSignalL, ll->line).empty() || !c.exitRoutes(st.exitSignalP, ll->line).empty());
    }
    return true;
}
// Where the timetable has a train's set at a minute of the day: the train it runs as then
// and the station it stands in; no train while the set is out on a line.
struct SetPosition {
    std::string train;
    int station = 0;
};
SetPosition setPositionAt(const TimetableCheck& c, std::string train, int minute, const CirculationDate& date) {
    for (int step = 0; step < 8; ++step) {
        const TimetableTrain* t = c.find(train);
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
StartRun startRun(const TimetableCheck& c, const CirculationDate& date, int hour) {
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
        if (!c.in.layout) return 0;
        for (int i = 1; i <= stationTrackCount; ++i) {
            const StationTrack& st = c.in.layout->stationTracks[i];
            if (st.elementId == 0 || st.stationIndex != station || st.trackKind != 'D' || taken.count(st.elementId)) continue;
            bool named = false;
            for (auto& [n, e] : records) named |= e == st.elementId;
            if (!named && leavesTrack(c, t, st.elementId)) return int(st.elementId);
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
        const TimetableTrain* t = c.find(records[i].first);
        if (later) replaced.push_back(records[i].first);
        if (later || !t) continue;
        // A train the plan puts on a track with no route towards its next stop goes to a
        // free track of the station that has one, or stays there for good.
        int element = records[i].second;
        const bool stuck = !leavesTrack(c, *t, element);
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
        const SetPosition p = setPositionAt(c, n, hour * 60, date);
        const TimetableTrain* t = p.train.empty() ? nullptr : c.find(p.train);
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
            const TimetableTrain* service = c.find(number);
            const TimetableTrain* next = service ? c.find(successorOn(*service, date)) : nullptr;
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
            const TimetableTrain* t = s.train.empty() || s.overnight ? nullptr : c.find(s.train);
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
        const TimetableTrain& t = *c.find(arriving->train);
        std::string next = t.next;
        if (next == "*") {
            next = continuationOn(t.number, date);
            for (int k = 0; k < circulationListLength; ++k) {
                const CirculationEntry& entry = circulationLists[k];
                if (t.number != entry.train) continue;
                const std::string other = next == entry.ifRuns ? entry.otherwise : entry.ifRuns;
                if (inService(next) && !inService(other)) next = other;
            }
        }
        const TimetableTrain* n = isDepot(t.stops.back().station) ? nullptr : c.find(next);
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
std::string dateRanges(const std::vector<CirculationDate>& dates) {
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

// A calendar alternative with the same run and next train stands in for the train.
bool ranOrTwin(const TimetableCheck& c, const StartRun& r, const TimetableTrain& t) {
    for (const std::string& n : r.ran) {
        const TimetableTrain* o = c.find(n);
        if (n == t.number || (o && o->next == t.next && o->stops.size() == t.stops.size() &&
                              std::equal(o->stops.begin(), o->stops.end(), t.stops.begin(), [](const TimetableStop& a, const TimetableStop& b) {
                                  return a.station == b.station && a.arrival == b.arrival && a.departure == b.departure;
                              })))
            return true;
    }
    return false;
}

}  // namespace

std::string startCaseTable(const StartCaseDates& startCaseDates) {
    std::string out = "| start | set | what happens | dates |\n|---|---|---|---|\n";
    for (int k = 0; k < startCaseCount; ++k) {
        if (startCaseDates[k].empty()) continue;
        const StartCase& c = startCases[k];
        out += "| " + hm(c.hour * 60) + " | " + c.train + " (" + c.kind + ") | " + c.reason + " | " + dateRanges(startCaseDates[k]) + " |\n";
    }
    return out;
}

StartCaseDates checkStartHours(TimetableCheck& c) {
    StartCaseDates startCaseDates(startCaseCount);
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
            for (int h = 0; h < 24; ++h) byHour.push_back(startRun(c, date, h));
            // The trains the day from midnight still runs after the hour, that this start does not.
            const StartRun& day = byHour[0];
            for (int h = 1; h < 24; ++h)
                for (const std::string& n : day.ran) {
                    StartRun& r = byHour[h];
                    const TimetableTrain* t = c.find(n);
                    if (!t || arrivalAtEnd(*t) <= h * 60 || ranOrTwin(c, r, *t)) continue;
                    auto p = day.predecessor.find(n);
                    const bool headOfChain = p == day.predecessor.end() || ranOrTwin(c, r, *c.find(p->second)) ||
                                             arrivalAtEnd(*c.find(p->second)) <= h * 60;
                    if (headOfChain) r.findings.push_back({h, "lost", n, {}});
                }
        }
        for (int h = 0; h < 24; ++h) {
            const StartRun& r = byHour[h];
            for (const StartFinding& f : r.findings) {
                const StartCase* named = nullptr;
                for (const StartCase& sc : startCases)
                    if (sc.hour == f.hour && f.kind == sc.kind && f.train == sc.train) named = &sc;
                if (named) {
                    startCaseDates[named - startCases].push_back(date);
                    continue;
                }
                std::string what = f.kind == "withdrawn" ? "the set of " + f.train + " is withdrawn: " + f.other + " already runs"
                                 : f.kind == "stuck"     ? f.train + " is placed on a track with no route towards its next stop"
                                 : f.kind == "twice"     ? f.train + " runs twice"
                                 : f.kind == "replaced"  ? "the set of " + f.train + ", whose track a later record takes, has no free track where its timetable has it"
                                                         : "the set that runs " + f.train + " from midnight is missing";
                const std::string d = dateText(date);
                if (reported.insert(f.kind + f.train + std::to_string(h)).second)
                    c.error("a start at " + hm(h * 60) + " on " + d + " (and maybe other days): " + what);
            }
        }
    }
    return startCaseDates;
}

}  // namespace timetableChecks
