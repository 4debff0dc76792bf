// The program's plan and lists against the timetable: every train that the trainset plan, the
// circulation lists or the depot trips name has a timetable, each set runs on as its next
// train where and when it can, and the plan's records place trains where their timetables
// have them standing at the hour, no more than a station has tracks for.
#include <map>
#include <set>

#include "kvac/timetable_checks.h"
#include "timetable/trainsets.h"
#include "traffic/depot_tables.h"

namespace timetableChecks {

namespace {

constexpr int minTurnaround = 2;   // minutes between arriving and leaving again as the next train
constexpr int nextMorningFrom = 21 * 60;

// Whether a train stands at a station at minute m of the day by its own timetable.
bool standsAt(const TimetableTrain& t, int station, int hour) {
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
int stationCapacity(const TimetableCheck& c, int station) { return c.in.layout ? int(c.platformTracks(station).size()) : 99; }

}  // namespace

void checkNames(TimetableCheck& c) {
    std::set<std::string> needed;
    for (int k = 0; k < trainsetPlanLength; ++k) {
        needed.insert(trainsetPlan[k].train);
        if (trainsetPlan[k].otherwise) needed.insert(trainsetPlan[k].otherwise);
    }
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& e = circulationLists[k];
        if (std::string_view(e.train).size() > 6) continue;  // keys no train number can match
        needed.insert(e.train);
        needed.insert(e.ifRuns);
        needed.insert(e.otherwise);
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
        if (!c.find(n)) c.error(n + " is named by the program's plan, lists or depot trips but has no timetable");
}

void checkContinuations(TimetableCheck& c) {
    for (const TimetableTrain& t : c.trains) {
        const bool key = isListKey(t.number);
        const int dest = t.stops.back().station;
        if (key != (t.next == "*"))
            c.error(t.number + (key ? " is a train of the circulation lists and must continue with \"*\""
                                    : " continues with \"*\" but the circulation lists have no entry for it"));
        if (isDepot(dest)) {
            if (!t.next.empty()) c.error(t.number + " runs into a depot and continues as nothing");
            continue;
        }
        if (t.next.empty()) {
            c.error(t.number + " ends at " + code(dest) + " and its set has no next train");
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
            const TimetableTrain* s = c.find(n);
            if (!s) {
                c.error(t.number + " continues as " + n + ", which has no timetable");
                continue;
            }
            if (s->stops.front().station != dest)
                c.error(t.number + " ends at " + code(dest) + " but its next train " + n + " starts at " + code(s->stops.front().station));
            if (nextMorning(t, *s)) {
                if (lastTimedDeparture(t) < nextMorningFrom)
                    c.error(t.number + " must arrive after 21:00 for " + n + " to be dated to the next morning");
            } else if (firstDeparture(*s) < arrivalAtEnd(t) + minTurnaround) {
                c.error(t.number + " arrives at " + code(dest) + " " + hm(arrivalAtEnd(t)) + ", too late for " + n + " at " +
                        hm(firstDeparture(*s)));
            }
        }
    }
}

void checkPlan(TimetableCheck& c) {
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
                const TimetableTrain* t = c.find(n);
                if (!t) continue;
                if (standsAt(*t, station, h)) atStation[station].push_back(n);
                // The plan's rule: a later record on the same track replaces this one.
                bool replaced = false;
                for (std::size_t j = i + 1; j < records.size(); ++j) replaced |= records[j].second == e;
                if (replaced) continue;
                if (!standsAt(*t, station, h))
                    c.error(n + " is placed on " + std::to_string(e) + " at " + hm(h * 60) + " but its timetable does not stand at " +
                            code(station) + " then");
            }
            for (auto& [station, list] : atStation) {
                // OJ's cog tracks and its main-line tracks are separate stations for this count.
                if (int(list.size()) > stationCapacity(c, station) && station != stationOJ) {
                    std::string names;
                    for (const std::string& n : list) names += " " + n;
                    c.error("at " + hm(h * 60) + " the plan's trains" + names + " all stand at " + code(station) + ", which has " +
                            std::to_string(stationCapacity(c, station)) + " tracks");
                }
            }
        }
    }
}

}  // namespace timetableChecks
