/*
 * Turns one finished exercise run into a score out of 100 and renders that score as plain text or
 * as an HTML fragment. The log is first split into timed lines; scoring then combines these with
 * the punctuality report, the raw protocol records and the timetable. Punctuality counts come from
 * the report, while the reaction to a disturbance is found by taking its start or end from the log
 * and searching the protocol for the first fitting record after it. This works only if log lines,
 * protocol records and the report's start and end share one scale: tenths of a second from
 * midnight of the first day. Both renderers read the filled score and calculate no points
 * themselves.
 */
#include "report/score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

#include "layout/layout.h"
#include "timetable/train_graph.h"

namespace {

// The stations at the two ends of each line, as the exercise names them.
constexpr int lineEnds[11][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {1, 10}, {9, 11}};

// Drops the day count, so a time in the second day prints as an ordinary time of day: 25 h 10 min
// after the first midnight gives 01:10:00.
std::string clock(SimTime t) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", int(t / tenthsPerHour % 24), int(t / tenthsPerMinute % 60), int(t / tenthsPerSecond % 60));
    return b;
}

std::string tenthsAsMinutes(SimTime tenths) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f min", tenths / 600.0);
    return b;
}

// The whole string must have the form, not just part of it. 08:15:30 gives ((8 * 60 + 15) * 60 +
// 30) * 10 = 297300 tenths.
std::optional<SimTime> clockTenths(const std::string& s) {
    static const std::regex form(R"((\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    if (!std::regex_match(s, m, form)) return std::nullopt;
    return SimTime(((std::stoi(m[1]) * 60 + std::stoi(m[2])) * 60 + std::stoi(m[3])) * 10);
}

// The time of day `tod` on the day nearest to `near`.
SimTime nearest(SimTime tod, SimTime near) {
    // Tries `tod` on the day of `near` and moves it by one day if that lands more than half a day
    // away. With `near` at 00:05 of the second day (867000) and `tod` 23:58 (862800), the first
    // try is 1726800, so a day is taken off and the result is 862800, seven minutes before `near`.
    int64_t t = int64_t(near) / tenthsPerDay * tenthsPerDay + tod;
    if (t < int64_t(near) - tenthsPerDay / 2) t += tenthsPerDay;
    if (t > int64_t(near) + tenthsPerDay / 2) t -= tenthsPerDay;
    return SimTime(t);
}

// The first record after `from` that `match` accepts.
template <typename F>
std::optional<SimTime> firstAfter(const std::vector<ProtocolEvent>& events, SimTime from, F match) {
    // A record stamped exactly `from` counts too. The scan stops at the first match in list order,
    // which is the earliest match only while the events are in time order.
    for (const ProtocolEvent& e : events)
        if (e.time >= from && match(e)) return e.time;
    return std::nullopt;
}

// The result points into `timetable`, so it is valid only while that vector is left unchanged. It
// is null for a train that has no record, and callers must test for that.
const TimetableRecord* recordOf(const std::vector<TimetableRecord>& timetable, const std::string& train) {
    for (const TimetableRecord& r : timetable)
        if (r.trainNumber == train) return &r;
    return nullptr;
}

// A station number out of range leaves the name empty, but `lineNumber` indexes `lineEnds`
// directly and must therefore be 0 to 10.
std::string describe(const ExerciseEvent& e) {
    const std::string station = e.station >= 1 && e.station <= stationCount ? stationCodes[e.station] : "";
    switch (e.kind) {
    case ExerciseEvent::HoldDeparture:
        return "oneskoreny odchod " + e.train + " z " + station + " o " + std::to_string(e.minutes) + " min";
    case ExerciseEvent::CloseTrack: return "vyluka kolaje " + e.track + " v " + station;
    case ExerciseEvent::CloseLine:
        return std::string("vyluka trate ") + stationCodes[lineEnds[e.lineNumber][0]] + " - " + stationCodes[lineEnds[e.lineNumber][1]];
    case ExerciseEvent::SignalFailure: return "porucha navestidla " + std::to_string(e.signal);
    case ExerciseEvent::DepotDelay:
        return std::string("neskora suprava z depa ") + (e.depot == 0 ? "dLH" : "dKO") + " o " + std::to_string(e.minutes) + " min";
    case ExerciseEvent::Message: return "sprava";
    }
    return "";
}

}  // namespace

std::vector<LogLine> readExerciseLog(const std::string& text, int startHour) {
    std::vector<LogLine> lines;
    SimTime last = SimTime(startHour) * tenthsPerHour;
    int64_t day = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line break is still read.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Eight characters of time and one space are the minimum; the test also keeps the access
        // to `line[8]` within the string.
        if (line.size() < 9) continue;
        const std::optional<SimTime> tod = clockTenths(line.substr(0, 8));
        if (!tod || line[8] != ' ') continue;
        // The log runs forward; a time of day earlier than the last is the next day.
        SimTime t = SimTime(day * tenthsPerDay + *tod);
        // The day stays advanced for all later lines. A line with the same time as the one before
        // it stays on the same day.
        while (t < last) {
            ++day;
            t = SimTime(day * tenthsPerDay + *tod);
        }
        last = t;
        lines.push_back({t, line.substr(9)});
    }
    return lines;
}

// An exercise event and its log lines are joined only by the event's position in `x.events`,
// counted from 1. The points are worked out last because they need all the other fields of the
// score.
ExerciseScore scoreExercise(const Exercise& x, const PunctualityReport& r, const std::vector<ProtocolEvent>& events,
                            const std::vector<TimetableRecord>& timetable, const std::vector<LogLine>& log) {
    ExerciseScore s;
    s.title = x.title;
    for (const TrainReport& t : r.trains)
        for (const StopReport& stop : t.stops) {
            // A stop without a delay value enters neither count, so it does not lower the share.
            // The limit of 600 tenths is inclusive, and an early train, with a negative delay, is
            // on time.
            if (stop.departureDelay) {
                ++s.departures;
                if (*stop.departureDelay <= 600) ++s.departuresOnTime;
            }
            if (stop.arrivalDelay) {
                ++s.arrivals;
                if (*stop.arrivalDelay <= 1800) ++s.arrivalsOnTime;
            }
        }

    // Trains whose first departure fell inside the run, with half an hour to spare before its
    // end, on a day they run, that the protocol never names.
    std::set<std::string> seen;
    for (const ProtocolEvent& e : events) seen.insert(e.train);
    const CirculationDate first{uint16_t(x.day), uint16_t(x.month), uint16_t(x.year)};
    for (const TimetableRecord& rec : timetable) {
        // Stops are counted from 1, so this is the train's first departure. A value above
        // `lastMinuteOfDay` is no time of day, and such a record is skipped.
        const int minute = rec.departureTime[1];
        if (minute > lastMinuteOfDay || seen.count(rec.trainNumber.str())) continue;
        // The second pass covers a run that goes past midnight. In a run from 22:00 to 02:00, a
        // train due at 01:00 is before the start on day 0, but on day 1 it is due at 900000 and
        // passes both limits (792000 and 936000). The calendar check uses the shifted date, and
        // the `break` keeps a train from being listed twice.
        for (int day = 0; day <= 1; ++day) {
            const SimTime due = SimTime(day * tenthsPerDay + minute * tenthsPerMinute);
            if (due < r.start || due + 30 * tenthsPerMinute > r.end) continue;
            if (!runsOnDate(rec.trainNumber.str(), addDays(first, day), timetable)) continue;
            s.neverRan.push_back(rec.trainNumber.str());
            break;
        }
    }

    for (const LogLine& l : log)
        if (l.text.rfind("SMER ", 0) == 0) s.wrongDirection.push_back(clock(l.time) + " " + l.text.substr(5));

    for (std::size_t i = 0; i < x.events.size(); ++i) {
        const ExerciseEvent& e = x.events[i];
        // Messages get no score entry but still use up a number, so `i + 1` stays in step with the
        // numbers in the log.
        if (e.kind == ExerciseEvent::Message) continue;
        DisturbanceScore d;
        d.event = int(i) + 1;
        d.kind = e.kind;
        d.what = describe(e);
        // The space at the end keeps event 1 from also picking up the lines of events 10 to 19.
        const std::string tag = "#" + std::to_string(i + 1) + " ";
        std::string beganText;
        for (const LogLine& l : log) {
            if (l.text.rfind(tag, 0) != 0) continue;
            const std::string rest = l.text.substr(tag.size());
            // The first start line wins, and its text is kept because some kinds below read the
            // station, the train or the offer time from it. Of several end lines, the last one
            // wins.
            if (rest.rfind("ZACIATOK ", 0) == 0 && !d.began) {
                d.began = l.time;
                beganText = rest;
            }
            if (rest.rfind("KONIEC ", 0) == 0) d.ended = l.time;
            if (rest.rfind("ZMESKANE ", 0) == 0) d.missed = true;
        }
        // Without a logged start there is nothing to measure from; the entry is still stored, with
        // no reaction and no worst delay.
        if (d.began) {
            const SimTime from = *d.began;
            switch (e.kind) {
            case ExerciseEvent::HoldDeparture: {
                // From the moment the held train was let go to its departure.
                SimTime allowed = from;
                // If the train has no record, or no timed departure at this station, `allowed`
                // stays at the start of the event. Otherwise a departure scheduled for 10:00 and
                // held for 5 minutes gives 10:05, placed on the day nearest to the event.
                if (const TimetableRecord* rec = recordOf(timetable, e.train))
                    if (const int stop = lastStopAt(*rec, e.station); stop != 0 && rec->departureTime[stop] <= lastMinuteOfDay)
                        allowed = nearest(SimTime(rec->departureTime[stop] + e.minutes) * tenthsPerMinute, from);
                d.measuredFrom = "od povoleneho odchodu " + clock(allowed);
                // The search begins at the event, not at `allowed`, so an earlier departure is
                // found as well; its negative difference becomes 0. Leaving at 10:07 when allowed
                // at 10:05 gives 1200 tenths.
                if (const auto t = firstAfter(events, from, [&](const ProtocolEvent& p) {
                        return p.kind == 'O' && p.train == e.train && p.station == e.station;
                    }))
                    d.reaction = std::max<SimTime>(0, *t - allowed);
                break;
            }
            case ExerciseEvent::CloseTrack:
                // The station worked on without the track: its first train after the closure.
                d.measuredFrom = "od zaciatku vyluky po prvy vlak v stanici";
                // Any kind of record at the station matches, not only arrivals and departures.
                if (const auto t = firstAfter(events, from, [&](const ProtocolEvent& p) { return p.station == e.station; }))
                    d.reaction = *t - from;
                break;
            case ExerciseEvent::CloseLine: {
                // Traffic over the line again: the first departure at either end after it reopened.
                const SimTime since = d.ended.value_or(from);
                d.measuredFrom = d.ended ? "od konca vyluky po prvy odchod" : "od zaciatku vyluky po prvy odchod";
                const int a = lineEnds[e.lineNumber][0], b = lineEnds[e.lineNumber][1];
                if (const auto t = firstAfter(events, since, [&](const ProtocolEvent& p) {
                        return p.kind == 'O' && (p.station == a || p.station == b);
                    }))
                    d.reaction = *t - since;
                break;
            }
            case ExerciseEvent::SignalFailure: {
                // The station's trains got away despite the failure, by another way or after it.
                static const std::regex station(R"(v zst\. (.+)$)");
                std::smatch m;
                int where = 0;
                // The event holds only a signal number, so the station is taken from the end of
                // the start line and must equal one of the station names exactly. If none matches,
                // `where` stays 0 and there is no reaction.
                if (std::regex_search(beganText, m, station))
                    for (int k = 1; k <= 9; ++k)
                        if (m[1] == stationNames[k]) where = k;
                d.measuredFrom = "od zaciatku poruchy po prvy odchod zo stanice";
                if (where != 0)
                    if (const auto t = firstAfter(events, from, [&](const ProtocolEvent& p) { return p.kind == 'O' && p.station == where; }))
                        d.reaction = *t - from;
                break;
            }
            case ExerciseEvent::DepotDelay: {
                // From the late offer to the service train's arrival at its station.
                static const std::regex offer(R"(suprava (\S+) .*\((\d{2}:\d{2}:\d{2})\))");
                std::smatch m;
                if (std::regex_search(beganText, m, offer)) {
                    const std::string train = m[1];
                    // The pattern has already checked the form of the time, so `clockTenths`
                    // returns a value here. It has no day, which `nearest` supplies.
                    const SimTime offered = nearest(*clockTenths(m[2]), from);
                    // Depot 0 leads to station 1 and the other depot to station 9, matching the
                    // rows {1, 10} and {9, 11} of `lineEnds`.
                    const int station = e.depot == 0 ? 1 : 9;
                    d.measuredFrom = "od ponuky " + clock(offered) + " po prichod " + train;
                    if (const auto t = firstAfter(events, offered, [&](const ProtocolEvent& p) {
                            return p.kind == 'P' && p.train == train && p.station == station;
                        }))
                        d.reaction = *t - offered;
                }
                break;
            }
            case ExerciseEvent::Message: break;
            }
            // How the trains at the place fared while it lasted.
            std::vector<int> places;
            // For a held departure or a depot delay `places` stays empty, so no stop matches and
            // no worst delay is recorded.
            if (e.kind == ExerciseEvent::CloseTrack) places = {e.station};
            if (e.kind == ExerciseEvent::CloseLine) places = {lineEnds[e.lineNumber][0], lineEnds[e.lineNumber][1]};
            if (e.kind == ExerciseEvent::SignalFailure)
                for (int k = 1; k <= 9; ++k)
                    if (beganText.find(std::string("v zst. ") + stationNames[k]) != std::string::npos) places = {k};
            // Without a logged end the disturbance is taken to last until the end of the run.
            // Departures up to half an hour after the end count too: if it ended at 10:00, those
            // until 10:30 are looked at.
            const SimTime until = d.ended.value_or(r.end);
            for (const TrainReport& t : r.trains)
                for (const StopReport& stop : t.stops)
                    if (std::find(places.begin(), places.end(), stop.station) != places.end() && stop.departureDelay &&
                        stop.actualDeparture && *stop.actualDeparture >= from && *stop.actualDeparture <= until + 30 * tenthsPerMinute)
                        d.worstDelay = std::max(d.worstDelay.value_or(*stop.departureDelay), *stop.departureDelay);
        }
        s.disturbances.push_back(d);
    }

    // Half the points for departures within a minute, half for arrivals within three; less
    // for every train that never ran, every wrong-direction route, every disturbance answered
    // slowly (a point per five minutes, at most ten) or not at all (ten), and every place where
    // a train left more than five minutes late while the disturbance lasted (a point per five
    // minutes beyond those five, at most ten).
    double points = 0;
    // 18 of 20 departures on time give 45 points and 27 of 30 arrivals another 45. A run with no
    // departures or no arrivals avoids the division by zero and gets nothing for that half.
    if (s.departures > 0) points += 50.0 * s.departuresOnTime / s.departures;
    if (s.arrivals > 0) points += 50.0 * s.arrivalsOnTime / s.arrivals;
    points -= 5.0 * double(s.neverRan.size()) + 3.0 * double(s.wrongDirection.size());
    for (const DisturbanceScore& d : s.disturbances) {
        // A disturbance that never began costs nothing, although its reaction is empty too.
        if (!d.began) continue;
        // 3000 tenths are five minutes and only full steps count: a reaction of 4 min 59 s costs
        // nothing, 7 minutes cost one point, and 50 minutes or more cost ten.
        points -= d.reaction ? std::min(10.0, std::floor(*d.reaction / 3000.0)) : 10.0;
        // A worst delay of 12 minutes is 7200 tenths; less the free 3000 that leaves 4200, or one
        // point. The inner `max` keeps a delay below five minutes from adding points.
        if (d.worstDelay) points -= std::min(10.0, std::floor(std::max(0, *d.worstDelay - 3000) / 3000.0));
    }
    // The deductions together have no limit and can exceed the points earned, hence the lower
    // bound. The bounds are `long` because `std::clamp` needs the same type as `lround` returns.
    s.points = int(std::clamp(std::lround(points), 0L, 100L));
    return s;
}

// The delay figures come straight from `r`, already in minutes, so it must be the same report that
// `s` was scored from.
std::string scoreText(const ExerciseScore& s, const PunctualityReport& r) {
    auto share = [](int n, int of) {
        char b[48];
        std::snprintf(b, sizeof b, "%d z %d (%.0f %%)", n, of, of > 0 ? 100.0 * n / of : 0.0);
        return std::string(b);
    };
    auto opt = [](const std::optional<double>& v) {
        if (!v) return std::string("-");
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", *v);
        return std::string(b);
    };
    std::string t = "\nHodnotenie cvicenia: " + s.title + "\n";
    t += "  Odchody do 1 min:      " + share(s.departuresOnTime, s.departures) + "\n";
    t += "  Prichody do 3 min:     " + share(s.arrivalsOnTime, s.arrivals) + "\n";
    t += "  Meskanie odchodov:     median " + opt(r.medianDepartureDelay) + ", 95 % " + opt(r.p95DepartureDelay) +
         ", najviac " + opt(r.worstDepartureDelay) + " min\n";
    t += "  Meskanie prichodov:    median " + opt(r.medianArrivalDelay) + ", 95 % " + opt(r.p95ArrivalDelay) +
         ", najviac " + opt(r.worstArrivalDelay) + " min\n";
    t += "  Vlaky, ktore nejazdili: " + std::to_string(s.neverRan.size());
    for (const std::string& n : s.neverRan) t += " " + n;
    t += "\n  Cesty nespravnym smerom: " + std::to_string(s.wrongDirection.size()) + "\n";
    for (const std::string& w : s.wrongDirection) t += "    " + w + "\n";
    t += "  Reakcia na poruchy:\n";
    for (const DisturbanceScore& d : s.disturbances) {
        t += "    #" + std::to_string(d.event) + " " + d.what + ": ";
        // The order of the tests matters: one that never began has no start time to print, so it
        // must be ruled out before the other branches read `d.began`.
        if (!d.began)
            t += "nenastala";
        else if (d.missed)
            t += "prisla neskoro (" + clock(*d.began) + ")";
        else
            t += "zacala " + clock(*d.began) + "; " + d.measuredFrom + ": " + (d.reaction ? tenthsAsMinutes(*d.reaction) : "ziadna");
        if (d.worstDelay) t += "; najvacsie meskanie odchodu tam: " + tenthsAsMinutes(*d.worstDelay);
        t += "\n";
    }
    t += "  Body: " + std::to_string(s.points) + " zo 100\n";
    return t;
}

// Returns a section to be placed inside a page, without the surrounding document.
std::string scoreHtml(const ExerciseScore& s) {
    // Quotes are left as they are, so this is meant for text between tags, not for attribute
    // values.
    auto esc = [](const std::string& in) {
        std::string o;
        for (char c : in) {
            if (c == '<') o += "&lt;";
            else if (c == '>') o += "&gt;";
            else if (c == '&') o += "&amp;";
            else o += c;
        }
        return o;
    };
    // Inserts both cells unchanged; a caller passing names or log text must escape it first, as is
    // done for the list of trains.
    auto row = [](const std::string& a, const std::string& b) { return "<tr><td>" + a + "</td><td class=\"n\">" + b + "</td></tr>\n"; };
    auto share = [](int n, int of) {
        char b[48];
        std::snprintf(b, sizeof b, "%d / %d (%.0f %%)", n, of, of > 0 ? 100.0 * n / of : 0.0);
        return std::string(b);
    };
    std::string h = "<h2 id=\"cvicenie\">Hodnotenie cvicenia</h2>\n<p>" + esc(s.title) + "</p>\n<table class=\"totals\">\n";
    h += row("Body", std::to_string(s.points) + " zo 100");
    h += row("Odchody do 1 min", share(s.departuresOnTime, s.departures));
    h += row("Prichody do 3 min", share(s.arrivalsOnTime, s.arrivals));
    std::string never;
    for (const std::string& n : s.neverRan) never += " " + n;
    h += row("Vlaky, ktore nejazdili", std::to_string(s.neverRan.size()) + esc(never));
    h += row("Cesty nespravnym smerom", std::to_string(s.wrongDirection.size()));
    h += "</table>\n";
    if (!s.wrongDirection.empty()) {
        h += "<ul>\n";
        for (const std::string& w : s.wrongDirection) h += "<li>" + esc(w) + "</li>\n";
        h += "</ul>\n";
    }
    h += "<table>\n<tr><th>#</th><th>Porucha</th><th>Od</th><th>Meria sa</th><th>Reakcia</th><th>Najvacsie meskanie "
         "odchodu tam</th></tr>\n";
    // A missed disturbance shows "neskoro" even if a reaction was measured; empty values appear as
    // a dash.
    for (const DisturbanceScore& d : s.disturbances) {
        h += "<tr><td class=\"n\">" + std::to_string(d.event) + "</td><td>" + esc(d.what) + "</td><td>" +
             (d.began ? clock(*d.began) : "nenastala") + "</td><td>" + esc(d.measuredFrom) + "</td><td class=\"n\">" +
             (d.missed ? "neskoro" : d.reaction ? tenthsAsMinutes(*d.reaction) : "-") + "</td><td class=\"n\">" +
             (d.worstDelay ? tenthsAsMinutes(*d.worstDelay) : "-") + "</td></tr>\n";
    }
    h += "</table>\n";
    return h;
}
