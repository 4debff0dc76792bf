/*
 * Matches the protocol's events with the timetable and turns them into delays, verdicts and long
 * waits, then prints the result as text or CSV. buildReport first lets classifyEvents give each
 * event a role, then hands the events in order to trips of their trains, and only after the last
 * event judges which trains never left or never arrived. The summaries and findLongWaits come at
 * the end because they need the recorded times complete. One PunctualityReport is filled in place
 * along the way; reportText and reportCsv only read it.
 */
#include "report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "layout/layout.h"
#include "layout/records.h"
#include "timetable/train_graph.h"

namespace {

// Station numbers count from 1. Anything outside the table, such as 0, gives a question mark
// instead of reading beyond the array.
std::string code(int s) { return (1 <= s && s <= stationCount) ? stationCodes[s] : "?"; }

// The day is added only from the second day on: 1000000 tenths are day 1 plus 136000 tenths and
// give 03:46:40+1.
std::string clock(SimTime t) {
    char b[32];
    const int day = t / tenthsPerDay;
    const SimTime d = t % tenthsPerDay;
    if (day > 0)
        std::snprintf(b, sizeof b, "%02d:%02d:%02d+%d", d / tenthsPerHour, d / tenthsPerMinute % 60, d / tenthsPerSecond % 60, day);
    else
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", d / tenthsPerHour, d / tenthsPerMinute % 60, d / tenthsPerSecond % 60);
    return b;
}

std::string minuteText(std::optional<int> m) {
    if (!m) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", *m / 60, *m % 60);
    return b;
}

// The sign is printed for early and late alike: 900 tenths give +1.5 and -300 give -0.5. No delay
// gives an empty text, which leaves a blank column.
std::string delayText(std::optional<int> tenths) {
    if (!tenths) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%+.1f", *tenths / 600.0);
    return b;
}

// Takes the value at rank ceil(p * n) of the sorted delays, in minutes: for p = 0.95 and 10 values
// that is rank 10, the largest. p has to be above 0, or the rank would fall below the first value.
// The vector is a copy, so the caller's order survives the sort.
std::optional<double> percentile(std::vector<int> v, double p) {
    if (v.empty()) return std::nullopt;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(std::ceil(p * double(v.size())) - 1));
    // An even count has two middle values, and 1200 both halves their sum and turns tenths into
    // minutes: 300 and 900 give 1.0. The conversion to double before the addition keeps the sum
    // from overflowing an int.
    if (p == 0.5 && v.size() % 2 == 0) return (double(v[v.size() / 2 - 1]) + v[v.size() / 2]) / 1200.0;
    return v[i] / 600.0;
}

// Values from 1440 up are no minute of the day; newTrip leaves the scheduled time unset for them.
bool timed(int m) { return m < 1440; }

// The figures are taken from the full list before it is cut to worstCount. With no cases the
// median and the percentile become empty, worst keeps what it held and the list of worst cases is
// empty.
void summarise(std::vector<DelayCase> cases, int worstCount, std::optional<double>& median, std::optional<double>& p95,
               std::optional<double>& worst, std::vector<DelayCase>& worstCases) {
    std::vector<int> v;
    for (const DelayCase& c : cases) v.push_back(c.delay);
    median = percentile(v, 0.5);
    p95 = percentile(v, 0.95);
    if (!v.empty()) worst = *std::max_element(v.begin(), v.end()) / 600.0;
    // The worst first; among equal delays the earlier event first.
    std::stable_sort(cases.begin(), cases.end(), [](const DelayCase& a, const DelayCase& b) { return a.delay > b.delay; });
    // A negative worstCount counts as 0, because the conversion to an unsigned size would make it
    // huge.
    if (cases.size() > std::size_t(std::max(worstCount, 0))) cases.resize(std::size_t(std::max(worstCount, 0)));
    worstCases = cases;
}

// Protocol times are whatever 32 bits the file holds: the waits are worked out in 64 bits.
using Tenths = int64_t;

// Timetable minute m placed on the first day that puts it no more than two hours before
// `after`: the departure a standing train waits for (a train standing overnight leaves the
// next morning).
Tenths datedAfter(int minute, Tenths after) {
    // Standing at 23:00 (828000), a train due out at 05:00 (180000) lies before the limit of
    // 756000, so it moves to the next day, 1044000. One due at 22:00 (792000) stays on the same
    // day and counts as an hour late.
    Tenths t = after / tenthsPerDay * tenthsPerDay + Tenths(minute) * tenthsPerMinute;
    if (t < after - 120 * tenthsPerMinute) t += tenthsPerDay;
    return t;
}

// Goes through the stops of each trip and measures two kinds of wait: standing after the train
// could have left, and time on the way beyond the running time. Without o.times only the first
// kind is found. It relies on the actual times, firstSeen, start and end that buildReport has
// filled in.
void findLongWaits(PunctualityReport& rep, const std::vector<TimetableRecord>& tt, const ReportOptions& o) {
    rep.longWaitLimit = o.longWait;
    // Takes the first record with the number, the same one newTrip used, so the stops and the
    // record belong together.
    auto recordOf = [&](const std::string& n) -> const TimetableRecord* {
        for (const TimetableRecord& r : tt)
            if (r.trainNumber == n) return &r;
        return nullptr;
    };
    auto note = [&](const TrainReport& t, LongWait::Where where, int station, int from, Tenths since,
                    std::optional<Tenths> until) {
        // What happened before the protocol began is not seen.
        since = std::max<Tenths>(since, rep.start);
        // Without an end the wait runs to the last event and is marked as still going on. Only a
        // wait longer than the limit is listed: with 1800 tenths, 1800 is left out and 1801 goes
        // in. A train gone before `since` has a negative wait, which no limit of zero or more lets
        // through.
        const Tenths held = until.value_or(rep.end) - since;
        if (held > o.longWait) rep.longWaits.push_back({t.train, where, station, from, since, held, !until});
    };
    for (const TrainReport& t : rep.trains) {
        const TimetableRecord* r = recordOf(t.train);
        if (r == nullptr) continue;
        // For a train there from the first event nobody knows how long it has been standing. Its
        // `standing` stays empty, so it is measured against the timetable alone, without the extra
        // minute for turning round.
        const bool placedAtStart = t.firstSeen == rep.start;
        for (std::size_t k = 0; k < t.stops.size(); ++k) {
            const StopReport& s = t.stops[k];
            if (s.station >= 10) continue;  // a depot: the service train's wait shows on its way out
            // Standing: from when may it leave, and did it? A train first seen standing here
            // was placed at the start or turned round from the arriving train.
            const bool firstHere = s.station == t.firstStation && !s.actualArrival;
            std::optional<Tenths> standing = s.actualArrival;
            if (firstHere && !placedAtStart) standing = t.firstSeen;
            std::optional<Tenths> ready;
            if (s.passes && standing) {
                // A train that only passes has no departure minute to wait for: it could go on
                // from the moment it arrived.
                ready = *standing;
            } else if (s.scheduledDeparture && (standing || firstHere)) {
                // Taking the delay from the actual departure gives back the planned moment on the
                // right day: gone at 300900 with a delay of 900 means due at 300000. A train still
                // there has no such delay and gets its day from datedAfter. After that, one that
                // turned round here is allowed at least 600 tenths and one that arrived at least
                // 300 before the wait begins.
                ready = s.actualDeparture && s.departureDelay
                            ? Tenths(*s.actualDeparture) - *s.departureDelay
                            : datedAfter(*s.scheduledDeparture, standing.value_or(t.firstSeen));
                // A train that arrives late stands a while before it can leave again.
                if (standing) ready = std::max(*ready, *standing + (firstHere ? 600 : 300));
            }
            const bool last = s.station == t.destination;
            if (ready && !last) {
                // The pull-out time comes off the recorded departure, so that moving out of the
                // track is not counted as standing. An unknown time counts as 0.
                const Tenths pull = o.times ? o.times->pullOut(s.station, s.departureTrack).value_or(0) : 0;
                if (s.actualDeparture)
                    note(t, LongWait::BeforeLeaving, s.station, 0, *ready, Tenths(*s.actualDeparture) - pull);
                else
                    note(t, LongWait::BeforeLeaving, s.station, 0, *ready, std::nullopt);
            }
            // On the way to the next stop.
            if (o.times == nullptr || k + 1 >= t.stops.size()) continue;
            const StopReport& n = t.stops[k + 1];
            // Without a recorded departure there is nothing to measure from, and a wait towards a
            // depot is not measured.
            if (n.station >= 10 || !s.actualDeparture) continue;
            // For a train that has not arrived the track is not known yet, and 0 is passed in its
            // place.
            const int toTrack = n.actualArrival ? n.arrivalTrack : 0;
            const std::optional<SimTime> run = o.times->leg(*r, s.station, s.departureTrack, n.station, toTrack);
            if (!run) continue;
            // Stays empty while the train is on its way, which makes `note` count up to the end of
            // the run. A train that left at 300000 with a leg of 6000 and arrived at 309000 has
            // waited 3000 tenths, 5 minutes.
            std::optional<Tenths> arrived;
            if (n.actualArrival) arrived = *n.actualArrival;
            note(t, LongWait::OnTheWay, n.station, s.station, Tenths(*s.actualDeparture) + *run, arrived);
        }
        // A service train out of a depot has no departure record: it is measured from its minute,
        // or from the start when it was due out before (it cannot have left before the run began).
        if (o.times && t.stops.size() >= 2 && t.stops[0].station >= 10 && t.stops[0].scheduledDeparture) {
            const StopReport &d = t.stops[0], &n = t.stops[1];
            if (n.actualArrival && n.arrivalDelay && n.scheduledArrival) {
                // Adding 1440 before the remainder carries the trip over midnight: out at 23:50
                // (1430) and in at 00:05 (5) makes 15 minutes.
                const int minutes = (*n.scheduledArrival - *d.scheduledDeparture + 1440) % 1440;
                // The arrival less its delay is the planned arrival on its real day; going back by
                // the planned minutes gives the moment the train was due out of the depot.
                const Tenths due = Tenths(*n.actualArrival) - *n.arrivalDelay - Tenths(minutes) * tenthsPerMinute;
                if (const std::optional<SimTime> run = o.times->leg(*r, d.station, 0, n.station, n.arrivalTrack))
                    note(t, LongWait::OnTheWay, n.station, d.station, std::max<Tenths>(due, rep.start) + *run,
                         Tenths(*n.actualArrival));
            }
        }
    }
    // The waits were found train by train; this puts them in order of their beginning, and equal
    // beginnings keep the order of the trains.
    std::stable_sort(rep.longWaits.begin(), rep.longWaits.end(),
                     [](const LongWait& a, const LongWait& b) { return a.since < b.since; });
}

}  // namespace

// Returns one role for each event at the same index, which buildReport relies on. The groups at
// the two ends are marked first, so that trains placed at the start do not pass for arrivals nor
// those standing at the quit for departures; the events between them are then read in order.
std::vector<EventRole> classifyEvents(const std::vector<ProtocolEvent>& ev) {
    std::vector<EventRole> roles(ev.size(), EventRole::Arrival);
    if (ev.empty()) return roles;
    // The trains placed at the start all carry the start time and come first.
    std::size_t i = 0;
    for (; i < ev.size() && ev[i].kind == 'P' && ev[i].time == ev[0].time; ++i) roles[i] = EventRole::Placed;
    // The orderly quit writes one departure per standing train, all at the quit time, last.
    std::size_t end = ev.size();
    while (end > i && ev[end - 1].kind == 'O' && ev[end - 1].time == ev.back().time) --end;
    // The search backwards stops at the first group, so the two groups cannot overlap even when
    // the whole protocol has a single time.
    for (std::size_t k = end; k < ev.size(); ++k) roles[k] = EventRole::StillStanding;
    for (std::size_t k = i; k < end; ++k) {
        const ProtocolEvent& e = ev[k];
        if (e.kind == 'P') {
            roles[k] = EventRole::Arrival;
        } else if (k + 1 < ev.size() && ev[k + 1].kind == 'P' && ev[k + 1].time == e.time &&
                   ev[k + 1].station == e.station && ev[k + 1].track == e.track && ev[k + 1].train != e.train) {
            // A turnaround: the arriving train ends and the next train of its trainset stands there.
            roles[k] = EventRole::EndOfTrain;
            // The new train's record is settled here together with the old one's, and the extra
            // step of k skips it; otherwise the next round would turn it into an arrival.
            roles[k + 1] = EventRole::Placed;
            ++k;
        } else {
            roles[k] = EventRole::Departure;
        }
    }
    return roles;
}

// Works in passes: roles, then events into trips, then the verdicts on each trip, then the
// summaries and the waits. An empty protocol goes through as well and gives a report without
// trains.
PunctualityReport buildReport(const std::vector<ProtocolEvent>& ev, const std::vector<TimetableRecord>& tt,
                              const ReportOptions& o) {
    PunctualityReport rep;
    if (!ev.empty()) {
        // The first and the last event are taken as the span of the run, so the events have to
        // come in order of time.
        rep.start = ev.front().time;
        rep.end = ev.back().time;
    }
    const std::vector<EventRole> roles = classifyEvents(ev);
    // A train number runs once a day: a run of several days gives it one trip a day. The latest
    // trip of each number takes the events until one finds no stop left for it.
    std::map<std::string, std::size_t> latest;
    // Adds a trip with the planned stops of the first matching record, or without stops when the
    // number is not in the timetable. The reference it returns holds only until the next trip is
    // added, since the vector may move; that is why `latest` keeps an index and the event loop
    // asks for its trip anew each time.
    auto newTrip = [&](const std::string& n) -> TrainReport& {
        TrainReport t;
        t.train = n;
        for (const TimetableRecord& r : tt) {
            if (r.trainNumber == n) {
                t.inTimetable = true;
                t.origin = r.originStation;
                t.destination = r.destinationStation;
                for (int j = 1; j <= 7; ++j) {
                    // A zero marks an unused slot and not the end of the list, so later slots are
                    // still read.
                    if (r.stopStation[j] == 0) continue;
                    StopReport s;
                    s.station = r.stopStation[j];
                    if (timed(r.arrivalTime[j])) s.scheduledArrival = r.arrivalTime[j];
                    if (timed(r.departureTime[j])) s.scheduledDeparture = r.departureTime[j];
                    s.passes = r.departureTime[j] == passMark;
                    t.stops.push_back(s);
                }
                break;
            }
        }
        latest[n] = rep.trains.size();
        rep.trains.push_back(t);
        return rep.trains.back();
    };
    // A train that calls twice at a station fills its stops in order, the first call and then the
    // second. Null means that no stop there is free for this kind of event.
    auto stopAt = [](TrainReport& t, int station, bool arrival) -> StopReport* {
        // The first stop at the station not yet used for this kind of event.
        for (StopReport& s : t.stops)
            if (s.station == station && !(arrival ? s.actualArrival : s.actualDeparture)) return &s;
        return nullptr;
    };
    auto used = [](const TrainReport& t) { return t.departedAnywhere || t.reachedDestination; };
    // Decides whether an event goes on with the latest trip or begins a new one. When a train
    // leaves a station again the next day, that stop already has its departure, so a second trip
    // opens. Being placed opens one only if the trip has already departed or arrived; the end of a
    // train and standing at the quit stay with the latest trip.
    auto tripFor = [&](const ProtocolEvent& e, EventRole role) -> TrainReport& {
        auto it = latest.find(e.train);
        if (it == latest.end()) return newTrip(e.train);
        TrainReport& t = rep.trains[it->second];
        const bool departure = role == EventRole::Departure, arrival = role == EventRole::Arrival;
        if ((departure || arrival) && t.inTimetable && !stopAt(t, e.station, arrival)) return newTrip(e.train);
        if (role == EventRole::Placed && used(t)) return newTrip(e.train);
        return t;
    };

    std::vector<DelayCase> depDelays, arrDelays;
    for (std::size_t k = 0; k < ev.size(); ++k) {
        const ProtocolEvent& e = ev[k];
        TrainReport& t = tripFor(e, roles[k]);
        // Kept from the trip's first event alone: the missed departures and the long waits are
        // dated from this moment.
        if (!t.seen) {
            t.firstSeen = e.time;
            t.firstStation = e.station;
        }
        t.seen = true;
        switch (roles[k]) {
        case EventRole::Placed:
        case EventRole::StillStanding:
            break;
        case EventRole::EndOfTrain:
            t.reachedDestination = true;
            break;
        case EventRole::Departure: {
            // Tested before the counting, so that taking the set away adds neither a departure nor
            // a delay.
            if (t.inTimetable && e.station == t.destination && t.reachedDestination) {
                // Leaving its destination as it arrived, with no next train placed there: the
                // set was taken out of service.
                t.withdrawn = true;
                ++rep.withdrawn;
                break;
            }
            // Counted even when no stop matches, for instance for a train missing from the
            // timetable; a delay needs a stop with a planned minute.
            ++rep.departures;
            t.departedAnywhere = true;
            if (StopReport* s = stopAt(t, e.station, false)) {
                s->actualDeparture = e.time;
                s->departureTrack = e.track;
                if (s->scheduledDeparture) {
                    s->departureDelay = int(delayAgainst(*s->scheduledDeparture, e.time));
                    depDelays.push_back({t.train, e.station, *s->departureDelay});
                }
            }
            break;
        }
        case EventRole::Arrival: {
            ++rep.arrivals;
            if (StopReport* s = stopAt(t, e.station, true)) {
                s->actualArrival = e.time;
                s->arrivalTrack = e.track;
                if (s->scheduledArrival) {
                    s->arrivalDelay = int(delayAgainst(*s->scheduledArrival, e.time));
                    arrDelays.push_back({t.train, e.station, *s->arrivalDelay});
                }
            }
            // Holds without a free stop as well, since the station alone decides.
            if (e.station == t.destination) t.reachedDestination = true;
            break;
        }
        }
    }
    // The verdicts need the whole trip and the end of the run, so they wait until the last event
    // has been handed out. Trains missing from the timetable have no plan to be judged by.
    for (TrainReport& t : rep.trains) {
        if (!t.inTimetable) continue;
        // Trains into the depots leave the layout on the depot line: their departure is the end.
        const bool toDepot = t.destination == 10 || t.destination == 11;
        if (toDepot && t.departedAnywhere) t.reachedDestination = true;
        // A departure counts as missed when, after the train was first seen, its minute came
        // round and half an hour more passed. Depots have no tracks and record no departures.
        bool dueToLeave = false;
        for (const StopReport& s : t.stops) {
            if (!s.scheduledDeparture || s.actualDeparture || s.station == t.destination || s.station >= 10) continue;
            // Seen first at 07:50 and due out at 08:00 (288000), a train counts as missed once the
            // run reaches 08:30 (306000). A minute more than half an hour before the first
            // sighting belongs to the next day.
            int64_t due = int64_t(t.firstSeen) / tenthsPerDay * tenthsPerDay + int64_t(*s.scheduledDeparture) * tenthsPerMinute;
            if (due < int64_t(t.firstSeen) - 30 * tenthsPerMinute) due += tenthsPerDay;
            if (due + 30 * tenthsPerMinute <= rep.end) dueToLeave = true;
        }
        t.neverLeft = t.seen && !t.departedAnywhere && dueToLeave;
        if (t.departedAnywhere && !t.reachedDestination) {
            std::optional<int> arrival;
            for (const StopReport& s : t.stops)
                if (s.station == t.destination) arrival = s.scheduledArrival;
            // The arrival is due on the day the train left, or the next one for a run past midnight.
            SimTime left = rep.end;
            for (const StopReport& s : t.stops)
                if (s.actualDeparture) left = std::min(left, *s.actualDeparture);
            int64_t due = 0;
            if (arrival) {
                // Gone at 23:50 (858000) and due at 00:10, the train would be due at 6000, long
                // before it left, so the day added makes it 870000.
                due = int64_t(left) / tenthsPerDay * tenthsPerDay + int64_t(*arrival) * tenthsPerMinute;
                if (due < int64_t(left) - 60 * tenthsPerMinute) due += tenthsPerDay;
            }
            // A destination without a planned arrival gives no moment to wait for, so such a train
            // counts as not arrived at once.
            t.neverArrived = !arrival || due + 30 * tenthsPerMinute <= rep.end;
        }
        rep.neverLeft += t.neverLeft;
        rep.neverArrived += t.neverArrived;
    }
    summarise(depDelays, o.worstCount, rep.medianDepartureDelay, rep.p95DepartureDelay, rep.worstDepartureDelay,
              rep.worstDepartures);
    summarise(arrDelays, o.worstCount, rep.medianArrivalDelay, rep.p95ArrivalDelay, rep.worstArrivalDelay,
              rep.worstArrivals);
    // Comes last because it reads the trips as the passes above have left them.
    findLongWaits(rep, tt, o);
    return rep;
}

// Prints the trains with their stops first, then the totals, the worst cases and the long waits.
// The fixed widths keep the columns in line when a time or a delay is empty.
std::string reportText(const PunctualityReport& r) {
    std::string out;
    char b[256];
    std::snprintf(b, sizeof b, "Protokol %s .. %s: %zu vlakov, %d odchodov, %d prichodov\n", clock(r.start).c_str(),
                  clock(r.end).c_str(), r.trains.size(), r.departures, r.arrivals);
    out += b;
    for (const TrainReport& t : r.trains) {
        std::snprintf(b, sizeof b, "\n%-6s %s -> %s%s%s%s%s\n", t.train.c_str(), code(t.origin).c_str(),
                      code(t.destination).c_str(), t.inTimetable ? "" : "  (chyba v GVD)",
                      t.neverLeft ? "  NEODISIEL" : "", t.neverArrived ? "  NEPRISIEL" : "",
                      t.withdrawn ? "  SUPRAVA ODSTAVENA" : "");
        out += b;
        for (const StopReport& s : t.stops) {
            std::snprintf(b, sizeof b, "  %-3s  pri %5s %-11s %6s   odch %5s %-11s %6s%s\n", code(s.station).c_str(),
                          minuteText(s.scheduledArrival).c_str(),
                          s.actualArrival ? clock(*s.actualArrival).c_str() : "",
                          delayText(s.arrivalDelay).c_str(), minuteText(s.scheduledDeparture).c_str(),
                          s.actualDeparture ? clock(*s.actualDeparture).c_str() : "",
                          delayText(s.departureDelay).c_str(), s.passes ? "  prech" : "");
            out += b;
        }
    }
    auto opt = [](std::optional<double> v) {
        char s[32];
        if (!v) return std::string("-");
        std::snprintf(s, sizeof s, "%.1f min", *v);
        return std::string(s);
    };
    // The front of the list is the train with the worst delay, because summarise sorts before it
    // cuts. With a worstCount of 0 the list is empty and the figure stands without a name.
    auto worst = [&](std::optional<double> v, const std::vector<DelayCase>& cases) {
        std::string text = opt(v);
        if (!cases.empty()) text += " (" + cases.front().train + " " + code(cases.front().station) + ")";
        return text;
    };
    out += "\nSpolu: meskanie odchodov median " + opt(r.medianDepartureDelay) + ", 95 % " + opt(r.p95DepartureDelay) +
           ", najviac " + worst(r.worstDepartureDelay, r.worstDepartures) + "; prichodov median " +
           opt(r.medianArrivalDelay) + ", 95 % " + opt(r.p95ArrivalDelay) + ", najviac " +
           worst(r.worstArrivalDelay, r.worstArrivals) + "; neodisli " + std::to_string(r.neverLeft) + ", neprisli " +
           std::to_string(r.neverArrived) + ", odstavene supravy " + std::to_string(r.withdrawn) + "\n";
    auto cases = [&](const char* title, const std::vector<DelayCase>& list) {
        if (list.empty()) return;
        out += title;
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i ? ", " : " ") + list[i].train + " " + code(list[i].station) + " " + delayText(list[i].delay);
        out += "\n";
    };
    cases("Najvacsie meskania prichodov:", r.worstArrivals);
    cases("Najvacsie meskania odchodov:", r.worstDepartures);
    std::snprintf(b, sizeof b, "\nDlho cakali (viac ako %.1f min): %zu\n", r.longWaitLimit / 600.0, r.longWaits.size());
    out += b;
    for (const LongWait& w : r.longWaits) {
        // Begins with the wording for a wait on the way and replaces it for the other cases. A
        // wait before leaving carries 0 as its fromStation, so the first text is of no use there.
        std::string where = code(w.fromStation) + " -> " + code(w.station) + " na trati alebo pred vchodom";
        if (w.where == LongWait::BeforeLeaving)
            where = "v " + code(w.station) + " pred odchodom";
        else if (w.fromStation >= 10)
            where = code(w.fromStation) + " -> " + code(w.station) + " v depe alebo pred vchodom";
        // `since` is a 64-bit time and may lie outside the range of SimTime, so it is clamped
        // before clock takes it.
        std::snprintf(b, sizeof b, "  %-6s %-40s od %s %5.1f min%s\n", w.train.c_str(), where.c_str(),
                      clock(SimTime(std::clamp<int64_t>(w.since, INT32_MIN, INT32_MAX))).c_str(), w.tenths / 600.0,
                      w.stillWaiting ? ", caka este na konci" : "");
        out += b;
    }
    return out;
}

// Writes a row for each stop and repeats the train's two verdicts on it, so that a row can be read
// by itself.
std::string reportCsv(const PunctualityReport& r) {
    std::string out =
        "train,station,scheduled_arrival,actual_arrival,arrival_delay_min,scheduled_departure,actual_departure,"
        "departure_delay_min,never_left,never_arrived\n";
    for (const TrainReport& t : r.trains) {
        if (t.stops.empty()) {
            // A train without stops still gets its row: the eight commas leave the seven columns
            // from station to departure delay blank, and the verdicts land in the ninth and tenth.
            out += t.train + ",,,,,,,," + (t.neverLeft ? "1" : "0") + "," + (t.neverArrived ? "1" : "0") + "\n";
            continue;
        }
        for (const StopReport& s : t.stops) {
            out += t.train + "," + code(s.station) + "," + minuteText(s.scheduledArrival) + "," +
                   (s.actualArrival ? clock(*s.actualArrival) : "") + "," + delayText(s.arrivalDelay) + "," +
                   minuteText(s.scheduledDeparture) + "," + (s.actualDeparture ? clock(*s.actualDeparture) : "") +
                   "," + delayText(s.departureDelay) + "," + (t.neverLeft ? "1" : "0") + "," +
                   (t.neverArrived ? "1" : "0") + "\n";
        }
    }
    return out;
}
