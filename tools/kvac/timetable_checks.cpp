// What the timetable checks share: how a message writes a time, a date and a station, the
// lines between neighbouring stations, the running-time rule, the period of validity, how a
// set runs on as its next train, and the layout's view of a station.
#include "kvac/timetable_checks.h"

#include <cstdio>

#include "layout/diagram.h"
#include "timetable/calendar.h"
#include "timetable/train_graph.h"
#include "timetable/trainsets.h"
#include "traffic/depot_tables.h"
#include "traffic/traffic.h"

namespace timetableChecks {

namespace {

// Each pair of neighbouring stations has two rows, one per direction, with the same line number,
// because a lookup matches from and to in that order. Station numbers do not follow the line
// throughout: 3 joins 5 directly, while 4 hangs off 5 alone.
const LegLine legLines[] = {
    {1, 2, 1, LineDirection::P}, {2, 1, 1, LineDirection::L}, {2, 3, 2, LineDirection::P}, {3, 2, 2, LineDirection::L},
    {3, 5, 3, LineDirection::P}, {5, 3, 3, LineDirection::L}, {4, 5, 4, LineDirection::P}, {5, 4, 4, LineDirection::L},
    {5, 6, 5, LineDirection::P}, {6, 5, 5, LineDirection::L}, {6, 7, 6, LineDirection::P}, {7, 6, 6, LineDirection::L},
    {7, 8, 7, LineDirection::P}, {8, 7, 7, LineDirection::L}, {8, 9, 8, LineDirection::P}, {9, 8, 8, LineDirection::L},
    {1, 10, 9, LineDirection::P}, {10, 1, 9, LineDirection::L}, {9, 11, 10, LineDirection::P}, {11, 9, 10, LineDirection::L},
};

}  // namespace

// The hour wraps at 24, so minute 1445 prints as 00:05.
std::string hm(int minutes) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d:%02d", minutes / 60 % 24, minutes % 60);
    return b;
}
// Takes tenths of a second and drops the fraction: 36005 becomes 3600 s and prints as 01:00:00.
std::string hms(int tenthsOfDay) {
    const int s = tenthsOfDay / 10;
    char b[12];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    return b;
}
std::string dateText(const CirculationDate& date) {
    char b[24];
    std::snprintf(b, sizeof b, "%02d.%02d.%d", date.day, date.month, date.year);
    return b;
}
std::string code(int station) { return station >= 1 && station <= stationCount ? stationCodes[station] : "?"; }

// Null means that no line joins the two stations directly; checkShape relies on this to reject a
// leg.
const LegLine* legLine(int from, int to) {
    for (const LegLine& l : legLines)
        if (l.from == from && l.to == to) return &l;
    return nullptr;
}
int depotStationEnd(int line) {
    for (const DepotConstants& d : depots)
        if (d.line == line) return d.stationEndSection;
    return 0;
}

int tenths(int length, int speed) { return int(runningTime(length, speed)); }
int clearing(int length, const TimetableTrain& t, int speed) { return int(clearingTime(length, t.length, speed)); }

std::vector<CirculationDate> validityDays() {
    std::vector<CirculationDate> out;
    const auto same = [](const CirculationDate& a, const CirculationDate& b) {
        return a.day == b.day && a.month == b.month && a.year == b.year;
    };
    // The last day is tested after it is stored, so it is included. Equality is the only exit, so
    // validityLastDay must not lie before validityFirstDay.
    for (CirculationDate d = validityFirstDay;; d = addDays(d, 1)) {
        out.push_back(d);
        if (same(d, validityLastDay)) break;
    }
    return out;
}

// The final stop is left out and passed stops are skipped; 0 means no timed departure was found.
int lastTimedDeparture(const TimetableTrain& t) {
    int d = 0;
    for (std::size_t k = 0; k + 1 < t.stops.size(); ++k)
        if (timed(t.stops[k].departure)) d = t.stops[k].departure;
    return d;
}
// True for an arrival at 23:10 followed by a departure at 05:00. startRun then holds the set
// overnight instead of running it on through the same day.
bool nextMorning(const TimetableTrain& t, const TimetableTrain& next) {
    return firstDeparture(next) < noonMinute && arrivalAtEnd(t) > noonMinute;
}
bool isListKey(std::string_view n) {
    for (int k = 0; k < circulationListLength; ++k)
        if (n == circulationLists[k].train) return true;
    return false;
}
// Gives both alternatives of a listed train whatever the date, where successorOn picks the one for
// a given day. An empty next yields an empty set.
std::set<std::string> successors(const TimetableTrain& t) {
    std::set<std::string> out;
    if (t.next == "*") {
        for (int k = 0; k < circulationListLength; ++k)
            if (t.number == circulationLists[k].train) out = {circulationLists[k].ifRuns, circulationLists[k].otherwise};
    } else if (!t.next.empty()) {
        out.insert(t.next);
    }
    return out;
}
std::string successorOn(const TimetableTrain& t, const CirculationDate& date) {
    return t.next == "*" ? continuationOn(t.number, date) : t.next;
}

// checkShape fills byNumber with pointers to the elements of trains, so it must run before checks
// that look trains up, and those elements must stay where they are.
const TimetableTrain* TimetableCheck::find(std::string_view n) const {
    auto it = byNumber.find(std::string(n));
    return it == byNumber.end() ? nullptr : it->second;
}

// Returns indexes into stationTracks, not element ids. The layout must be present, as it is
// dereferenced untested.
std::vector<int> TimetableCheck::platformTracks(int station) const {
    std::vector<int> out;
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& s = in.layout->stationTracks[i];
        if (s.elementId != 0 && s.stationIndex == station && s.trackKind == 'D') out.push_back(i);
    }
    return out;
}
std::vector<const RouteDefinition*> TimetableCheck::exitRoutes(int signal, int line) const {
    std::vector<const RouteDefinition*> out;
    if (signal == 0) return out;
    // A target above 200 carries a line section as 200 plus its number: 215 leads to section 15,
    // whose line is then compared.
    for (const RouteDefinition& r : *in.routes)
        if (r.startId == signal && r.routeTarget > 200 && lineOfSection(r.routeTarget - 200) == line) out.push_back(&r);
    return out;
}
// Passes over the line's sections until one has a link above 200 in the asked direction, and
// returns that link unchanged; 0 means none has.
int TimetableCheck::entrySignal(int line, LineDirection flag) const {
    for (int k = 1; k <= simulatedLineSections; ++k) {
        if (lineOfSection(k) != line) continue;
        const LineSection& s = in.layout->lineSections[k];
        const int next = flag == LineDirection::P ? s.nextP : s.nextL;
        if (next > 200) return next;
    }
    return 0;
}
const Signal* TimetableCheck::signal(int id) const {
    // Index 0 stands for not found, so it becomes null.
    const int i = findSignal(*in.layout, id);
    return i ? &in.layout->signals[i] : nullptr;
}
int TimetableCheck::sectionLength(int i) const {
    return i >= 1 && i <= trackSectionCount ? in.layout->trackSections[i].length : 0;
}

}  // namespace timetableChecks
