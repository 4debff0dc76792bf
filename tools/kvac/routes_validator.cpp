// Checks of the route table. A route that the interlocking could set but that would leave a
// train stranded, lock the wrong sections or never release its line is a data fault, so it is
// refused here rather than found by a dispatcher.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "common/element_ids.h"
#include "kvac/routes.h"

namespace {

// Sections that follow each other share an end point; a pixel or two of slack is allowed.
constexpr double touchSlack = 3.0;
// Where a route begins or leaves the station, the section before it (the standing track, the
// line) may stop short of the route's first or last section to leave room for the signal.
constexpr double signalGap = 14.0;

// Entry routes the timetable's trains need: onto every track that the trainset plan stands
// trains of that direction on, and from the depot lines onto the tracks the service trains
// take. Exit routes are needed by the rule tables, which are checked from the tables themselves.
struct NeededEntries {
    int start;
    std::vector<int> ends;
};
const NeededEntries neededEntries[] = {
    {201, {101, 102}}, {217, {101, 102}},
    {202, {108, 109}}, {203, {108, 109}},
    {204, {113, 114}}, {205, {113, 114}},
    {206, {117}},
    {207, {126}},      {208, {123, 124, 126}}, {209, {123, 124, 126}},
    {210, {129, 130}}, {211, {129, 130}},
    {212, {135, 136}}, {213, {135, 136}},
    {214, {139, 140, 141}},
    {215, {147, 148}},
    {216, {152, 153}}, {218, {152, 153}},
};

const LineClaimRule* claimRuleFor(int start, int end) {
    for (const LineClaimRule& r : lineClaimRules)
        if (start >= r.firstStart && start <= r.lastStart && (r.requiredEnd == 0 || r.requiredEnd == end)) return &r;
    return nullptr;
}

std::string name(const RouteDefinition& r) {
    return "route " + std::to_string(r.startId) + " -> " + std::to_string(r.endId);
}

std::vector<uint8_t> entries(const uint8_t* s, int n) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i)
        if (s[i] != 0) v.push_back(s[i]);
    return v;
}

bool sectionDrawn(const TrackSection& s) { return !polylineOf(s).points.empty(); }

Polyline pointOf(const Signal& s) { return Polyline{{{s.x, s.y}}}; }

bool touch(const Polyline& a, const Polyline& b) { return distanceBetween(a, b) <= touchSlack; }

// A route's first section follows the section in front of its start signal, and an exit
// route's last section the line it leads onto, when they touch or when the signal stands in
// the gap between them. Inside the route every pair must touch.
bool meetAtSignal(const Polyline& a, const Polyline& b, const Signal& s) {
    if (touch(a, b)) return true;
    return distanceBetween(a, b) <= signalGap && distanceBetween(pointOf(s), a) <= signalGap &&
           distanceBetween(pointOf(s), b) <= signalGap;
}

// The entry signal at the far end of the line section an exit route leads onto.
const Signal* entrySignalAt(const LayoutTables& L, const Polyline& line, const Polyline& exitPiece) {
    for (int i = 1; i <= signalCount; ++i) {
        const Signal& s = L.signals[i];
        if (s.elementId > 200 && meetAtSignal(line, exitPiece, s)) return &s;
    }
    return nullptr;
}

double pointToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The segments of a polyline; a single point counts as a segment of length 0.
std::vector<std::array<double, 4>> segments(const Polyline& p) {
    std::vector<std::array<double, 4>> s;
    if (p.points.size() == 1) s.push_back({double(p.points[0].first), double(p.points[0].second),
                                           double(p.points[0].first), double(p.points[0].second)});
    for (std::size_t i = 1; i < p.points.size(); ++i)
        s.push_back({double(p.points[i - 1].first), double(p.points[i - 1].second), double(p.points[i].first),
                     double(p.points[i].second)});
    return s;
}

// Where two drawn sections meet: end to end or one ending on the other (within the touching
// slack), or crossing each other away from their end points, as the diagonals of a scissors
// crossover do. A crossing is found exactly; the touching slack would not see it, since
// neither diagonal comes near an end point of the other.
struct Meeting {
    bool crossing = false;
    int x = 0, y = 0;
};

std::optional<Meeting> crossingOf(const std::array<double, 4>& s, const std::array<double, 4>& t) {
    const double rx = s[2] - s[0], ry = s[3] - s[1], qx = t[2] - t[0], qy = t[3] - t[1];
    const double denom = rx * qy - ry * qx;
    if (denom == 0) return std::nullopt;  // parallel: they can only touch
    const double u = ((t[0] - s[0]) * qy - (t[1] - s[1]) * qx) / denom;
    const double v = ((t[0] - s[0]) * ry - (t[1] - s[1]) * rx) / denom;
    if (u <= 0 || u >= 1 || v <= 0 || v >= 1) return std::nullopt;
    return Meeting{true, int(std::lround(s[0] + u * rx)), int(std::lround(s[1] + u * ry))};
}

std::optional<Meeting> meetingOf(const Polyline& a, const Polyline& b) {
    if (touch(a, b)) {
        // Name the point of one section that comes nearest the other.
        Meeting m;
        double best = INFINITY;
        for (const auto& [p, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
            for (const auto& pt : p->points)
                if (const double d = distanceBetween(Polyline{{pt}}, *other); d < best) {
                    best = d;
                    m.x = pt.first;
                    m.y = pt.second;
                }
        return m;
    }
    for (const auto& s : segments(a))
        for (const auto& t : segments(b))
            if (auto m = crossingOf(s, t)) return m;
    return std::nullopt;
}

// Two tracks joined by a link that is only drawn (OJ's dotted links between the cog and the
// adhesion tracks): no route runs over the link, but a train overrunning one track runs on
// into the other, so the far track guards the near one's overlap.
bool linked(const LayoutTables& L, const Polyline& a, const Polyline& b) {
    for (int k = simulatedLineSections + 1; k <= lineSectionCount; ++k) {
        const Polyline link = polylineOf(L.lineSections[k]);
        if (!link.points.empty() && touch(link, a) && touch(link, b)) return true;
    }
    return false;
}

void checkShape(const RouteDefinition& r, std::vector<std::string>& errors) {
    const std::string where = name(r);
    if (!isSignalId(r.startId)) errors.push_back(where + ": start: " + std::to_string(r.startId) + " is no route-start signal id");
    if (r.endId < 101 || r.endId > 200) errors.push_back(where + ": end: " + std::to_string(r.endId) + " is no station-track id");
    const std::vector<uint8_t> path = entries(r.pathSections, 7);
    const std::vector<uint8_t> check = entries(r.checkSections, 8);
    if (path.empty()) errors.push_back(where + ": path: a route needs at least one section");
    for (int i = 1; i < 7; ++i)
        if (r.pathSections[i - 1] == 0 && r.pathSections[i] != 0)
            errors.push_back(where + ": path: no section may follow an empty entry");
    std::set<uint8_t> seen;
    for (uint8_t s : path)
        if (!seen.insert(s).second) errors.push_back(where + ": path: section " + std::to_string(s) + " twice");
    std::set<uint8_t> seenCheck;
    for (uint8_t s : check) {
        if (!seenCheck.insert(s).second) errors.push_back(where + ": check: section " + std::to_string(s) + " twice");
        if (seen.count(s)) errors.push_back(where + ": check: section " + std::to_string(s) + " is on the path");
    }
    const bool ownTrain = isExitSignal(r.startId) || isEntrySignal(r.startId);
    if (ownTrain && !r.trainNumber.empty())
        errors.push_back(where + ": train: a route from this signal takes the train waiting at it");
    if (isExitSignal(r.startId)) {
        const LineClaimRule* rule = claimRuleFor(r.startId, r.endId);
        if (!rule)
            errors.push_back(where + ": end: no line-direction rule covers this exit, so no train could run it out onto a line");
        else if (r.routeTarget != 200 + rule->freeSections[0])
            errors.push_back(where + ": target: must be " + std::to_string(200 + rule->freeSections[0]) +
                             ", the line section the exit leads onto");
    }
    if (isEntrySignal(r.startId) && (r.routeTarget < 1 || r.routeTarget > trackSectionCount))
        errors.push_back(where + ": target: must be the track section of the end track");
}

void checkAgainstLayout(const RouteDefinition& r, const LayoutTables& L, std::vector<std::string>& errors) {
    const std::string where = name(r);
    const int sig = findSignal(L, r.startId);
    const int track = findStationTrack(L, r.endId);
    if (sig == 0) errors.push_back(where + ": start: no signal in the layout has id " + std::to_string(r.startId));
    if (track == 0) errors.push_back(where + ": end: no station track in the layout has id " + std::to_string(r.endId));
    const std::vector<uint8_t> path = entries(r.pathSections, 7);
    const std::vector<uint8_t> check = entries(r.checkSections, 8);
    bool sectionsOk = true;
    for (uint8_t s : path)
        if (!sectionDrawn(L.trackSections[s])) {
            errors.push_back(where + ": path: track section " + std::to_string(s) + " is not in the layout");
            sectionsOk = false;
        }
    for (uint8_t s : check)
        if (!sectionDrawn(L.trackSections[s])) {
            errors.push_back(where + ": check: track section " + std::to_string(s) + " is not in the layout");
            sectionsOk = false;
        }
    if (sig == 0 || track == 0 || path.empty() || !sectionsOk) return;

    const Signal& signal = L.signals[sig];
    const int endSection = L.stationTracks[track].section;
    if (path.back() != endSection)
        errors.push_back(where + ": path: must end on section " + std::to_string(endSection) + " of the end element");
    if (isEntrySignal(r.startId) && r.routeTarget != endSection)
        errors.push_back(where + ": target: must be " + std::to_string(endSection) +
                         ", the end track's section, where the arriving train's number is written");

    const auto track_ = [&](int s) { return polylineOf(L.trackSections[s]); };
    if (r.startId < 200) {
        // The train stands on the section in front of the signal; the route begins beyond it.
        const int standing = signal.section;
        if (std::find(path.begin(), path.end(), standing) != path.end())
            errors.push_back(where + ": path: section " + std::to_string(standing) +
                             " in front of the start signal is where the train stands, not part of its route");
        if (std::find(check.begin(), check.end(), standing) != check.end())
            errors.push_back(where + ": check: section " + std::to_string(standing) +
                             " in front of the start signal would refuse the route whenever a train waits for it");
        if (standing >= 1 && standing <= trackSectionCount && !meetAtSignal(track_(standing), track_(path[0]), signal))
            errors.push_back(where + ": path: first section " + std::to_string(path[0]) +
                             " does not adjoin section " + std::to_string(standing) + " in front of the start signal");
    } else if (signal.section >= 1 && signal.section <= lineSectionCount) {
        if (!meetAtSignal(polylineOf(L.lineSections[signal.section]), track_(path[0]), signal))
            errors.push_back(where + ": path: first section " + std::to_string(path[0]) +
                             " does not adjoin line section " + std::to_string(signal.section) + " in front of the start signal");
    }
    for (std::size_t i = 1; i < path.size(); ++i)
        if (!touch(track_(path[i - 1]), track_(path[i])))
            errors.push_back(where + ": path: sections " + std::to_string(path[i - 1]) + " and " +
                             std::to_string(path[i]) + " do not touch");
    for (uint8_t c : check) {
        bool adjoins = false;
        for (uint8_t p : path) adjoins |= meetingOf(track_(c), track_(p)).has_value() || linked(L, track_(c), track_(p));
        if (!adjoins)
            errors.push_back(where + ": check: section " + std::to_string(c) +
                             " adjoins no section of the route, so it guards neither its flank nor its overlap");
    }
    if (isExitSignal(r.startId) && r.routeTarget > 200 && r.routeTarget - 200 <= lineSectionCount) {
        const LineSection& line = L.lineSections[r.routeTarget - 200];
        if (!entrySignalAt(L, polylineOf(line), track_(path.back())))
            errors.push_back(where + ": target: line section " + std::to_string(r.routeTarget - 200) +
                             " does not begin at the route's end");
    }
}

void checkNeeded(const std::vector<RouteDefinition>& routes, std::vector<std::string>& errors) {
    auto has = [&](int start, int end) {
        return std::any_of(routes.begin(), routes.end(), [&](const RouteDefinition& r) {
            return r.startId == start && (end == 0 || r.endId == end);
        });
    };
    for (const LineClaimRule& rule : lineClaimRules)
        for (int s = rule.firstStart; s <= rule.lastStart; ++s)
            if (!has(s, rule.requiredEnd))
                errors.push_back("route " + std::to_string(s) + " -> " +
                                 (rule.requiredEnd ? std::to_string(rule.requiredEnd) : std::string("line ") + std::to_string(rule.line)) +
                                 ": missing; the line-direction rules send trains this way");
    // Only a cancelled route to one of these ends gives its line back when the delay expires.
    for (const LineReleaseRule& rule : lineReleaseRules) {
        if (rule.ends[0] == 0) continue;
        for (int s = rule.firstStart; s <= rule.lastStart; ++s)
            if (!has(s, rule.ends[0]) && !(rule.ends[1] && has(s, rule.ends[1])))
                errors.push_back("route " + std::to_string(s) + " -> " + std::to_string(rule.ends[0]) +
                                 (rule.ends[1] ? " or " + std::to_string(rule.ends[1]) : std::string()) +
                                 ": missing; only such a route releases line " + std::to_string(rule.line));
    }
    for (const NeededEntries& n : neededEntries)
        for (int e : n.ends)
            if (!has(n.start, e))
                errors.push_back("route " + std::to_string(n.start) + " -> " + std::to_string(e) +
                                 ": missing; trains of the timetable arrive this way");
}

// ----- routes over sections that meet or cross must exclude each other

struct RouteShape {
    const RouteDefinition* def;
    std::vector<uint8_t> path, check;
    const Signal* signal;  // the start signal
};

bool shareAny(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return std::any_of(a.begin(), a.end(), [&](uint8_t s) { return std::find(b.begin(), b.end(), s) != b.end(); });
}

// Route `onward` leaves the track that route `into` ends on, in the same running direction:
// the train of `into` runs on into it.
bool leavesEndTrack(const RouteShape& onward, const RouteShape& into) {
    return isExitSignal(onward.def->startId) && onward.signal->section == into.path.back() &&
           onward.signal->direction == into.signal->direction;
}

// Whether the interlocking refuses `second` while `first` is set: a path section of `second`
// is locked by `first`, or one of its check sections is, unless `first` is the route onward
// from `second`'s end track, which holds that overlap locked for a train running the same way.
bool refusedWhileSet(const RouteShape& first, const RouteShape& second) {
    if (shareAny(second.path, first.path)) return true;
    return shareAny(second.check, first.path) && !leavesEndTrack(first, second);
}

struct SectionMeeting {
    uint8_t a, b;
    Meeting at;
};

// The first pair of different sections of the two paths that meet or cross, leaving out the
// joint where a train runs from one route's end track on into the exit from that track.
std::optional<SectionMeeting> pathsMeet(const RouteShape& a, const RouteShape& b, const LayoutTables& L) {
    for (uint8_t sa : a.path)
        for (uint8_t sb : b.path) {
            if (sa == sb) continue;
            if ((sa == a.path.back() && sb == b.path.front() && leavesEndTrack(b, a)) ||
                (sb == b.path.back() && sa == a.path.front() && leavesEndTrack(a, b)))
                continue;
            if (auto m = meetingOf(polylineOf(L.trackSections[sa]), polylineOf(L.trackSections[sb])))
                return SectionMeeting{sa, sb, *m};
        }
    return std::nullopt;
}

void checkConflicts(const std::vector<RouteDefinition>& routes, const LayoutTables& L, std::vector<std::string>& errors) {
    std::vector<RouteShape> shapes;
    for (const RouteDefinition& r : routes) {
        RouteShape s{&r, entries(r.pathSections, 7), entries(r.checkSections, 8), nullptr};
        const int sig = findSignal(L, r.startId);
        const bool drawn = std::all_of(s.path.begin(), s.path.end(), [&](uint8_t i) { return sectionDrawn(L.trackSections[i]); });
        // Routes the checks above already refused are left out: their geometry means nothing.
        if (sig == 0 || s.path.empty() || !drawn) continue;
        s.signal = &L.signals[sig];
        shapes.push_back(std::move(s));
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const RouteShape& a = shapes[i];
            const RouteShape& b = shapes[j];
            const bool aThenB = !refusedWhileSet(a, b), bThenA = !refusedWhileSet(b, a);
            if (!aThenB && !bThenA) continue;
            const std::optional<SectionMeeting> m = pathsMeet(a, b, L);
            if (!m) continue;
            const RouteShape& first = aThenB ? a : b;
            const RouteShape& second = aThenB ? b : a;
            errors.push_back(name(*a.def) + " and " + name(*b.def) + ": sections " + std::to_string(m->a) + " and " +
                             std::to_string(m->b) + (m->at.crossing ? " cross" : " meet") + " at (" +
                             std::to_string(m->at.x) + "," + std::to_string(m->at.y) + "), yet " + name(*second.def) +
                             " can be set while " + name(*first.def) +
                             " is; each must lock or check a section of the other's path");
        }
}

}  // namespace

namespace {

template <class Section>
Polyline polylineOfPoints(const Section& s) {
    Polyline p;
    for (const DiagramPoint& q : sectionPoints(s)) p.points.push_back({q.x, q.y});
    return p;
}

}  // namespace

Polyline polylineOf(const TrackSection& s) { return polylineOfPoints(s); }
Polyline polylineOf(const LineSection& s) { return polylineOfPoints(s); }

double distanceBetween(const Polyline& a, const Polyline& b) {
    double best = INFINITY;
    for (const auto& s : segments(a))
        for (const auto& t : segments(b)) {
            best = std::min({best, pointToSegment(s[0], s[1], t[0], t[1], t[2], t[3]),
                             pointToSegment(s[2], s[3], t[0], t[1], t[2], t[3]),
                             pointToSegment(t[0], t[1], s[0], s[1], s[2], s[3]),
                             pointToSegment(t[2], t[3], s[0], s[1], s[2], s[3])});
        }
    return best;
}

void validateRoutes(const std::vector<RouteDefinition>& routes, const LayoutTables* layout,
                    std::vector<std::string>& errors) {
    std::map<std::pair<int, int>, int> seen;
    for (const RouteDefinition& r : routes) {
        if (++seen[{r.startId, r.endId}] == 2)
            errors.push_back(name(r) + ": listed twice; only the first would ever be set");
        checkShape(r, errors);
        if (layout) checkAgainstLayout(r, *layout, errors);
    }
    if (layout) checkConflicts(routes, *layout, errors);
    checkNeeded(routes, errors);
}
