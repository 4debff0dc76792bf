/*
 * Turns a finished punctuality report into one HTML string, appended from top to bottom: totals,
 * the caller's extra section, the worst delays, the long waits, the train graph and the table of
 * trains. reportHtml reads the report and the graph inputs without changing them. The small
 * helpers before it turn values into text and text into table cells. Escaping happens in escape
 * and code, while td and row paste what they are given, so a text taken from the run has to be
 * escaped before it becomes a cell.
 */
#include "report/html.h"

#include <algorithm>
#include <cstdio>

#include "layout/layout.h"

namespace {

// The class names are the ones the code below writes: n for number cells, late1, late3 and late5
// from delayCell, bad for the failed states, span and totals at the top. Renaming one means
// changing both places.
const char* const style = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 1.2em 2em; color: #1a1a1a; background: #fff; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; border-bottom: 1px solid #99a; }
p.span { color: #444; margin-top: 0; }
table { border-collapse: collapse; font-size: 0.85em; }
th, td { padding: 0.15em 0.6em; border-bottom: 1px solid #dde; text-align: left; }
th { background: #eef0f6; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
table.totals td:first-child { color: #444; }
.late1 { color: #a07800; } .late3 { color: #c05000; font-weight: bold; } .late5 { color: #c00000; font-weight: bold; }
.bad { color: #c00000; font-weight: bold; }
figure { margin: 0; } figure svg { width: 100%; height: auto; border: 1px solid #ccd; }
nav a { margin-right: 1em; }
@media print { nav { display: none; } figure { page-break-before: always; } }
)";

// Copies character by character into a new string, so the ampersand of an entity just written is
// not escaped a second time. UTF-8 bytes pass through the default case unchanged.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The result is already escaped: callers join it with arrow entities and must not escape it again.
std::string code(int s) { return escape(stationText(stationCodes, s)); }

// Tenths of a second are cut off, not rounded, and later days get a suffix: 900610 is day 1 plus
// 36610 tenths and gives 01:01:01+1.
std::string clock(int64_t t) {
    char b[32];
    const int64_t day = t / tenthsPerDay, d = t % tenthsPerDay;
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", int(d / tenthsPerHour), int(d / tenthsPerMinute % 60), int(d / tenthsPerSecond % 60));
    return day > 0 ? std::string(b) + "+" + std::to_string(day) : std::string(b);
}

std::string minuteText(std::optional<int> m) {
    if (!m) return "";
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", *m / 60, *m % 60);
    return b;
}

std::string minutes(std::optional<double> v) {
    if (!v) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.1f min", *v);
    return b;
}

// The colour class comes from the exact tenths, not from the rounded text: 900 tenths print as
// +1.5. A missing delay still gives an empty cell, which keeps the columns of the row in line.
std::string delayCell(std::optional<int> tenths) {
    if (!tenths) return "<td class=\"n\"></td>";
    char b[32];
    std::snprintf(b, sizeof b, "%+.1f", *tenths / 600.0);
    const DelayClass c = delayClass(*tenths);
    const char* cls = c == DelayClass::Late5 ? " late5" : c == DelayClass::Late3 ? " late3" : c == DelayClass::Late1 ? " late1" : "";
    return std::string("<td class=\"n") + cls + "\">" + b + "</td>";
}

// The pointers lead into the report's own vectors, so an entry is good only while the report
// stands unchanged.
struct StopDelay {
    const TrainReport* train;
    const StopReport* stop;
    bool arrival;
    int delay;
};

// INT32_MIN stands for a train with no measured delay. It sorts such trains behind the others,
// even behind those that ran early with negative delays, and reportHtml turns it into an empty
// cell.
int worstDelayOf(const TrainReport& t) {
    int worst = INT32_MIN;
    for (const StopReport& s : t.stops) {
        if (s.arrivalDelay) worst = std::max(worst, *s.arrivalDelay);
        if (s.departureDelay) worst = std::max(worst, *s.departureDelay);
    }
    return worst;
}

std::string row(std::initializer_list<std::string> cells) {
    std::string r = "<tr>";
    for (const std::string& c : cells) r += c;
    return r + "</tr>\n";
}
// Takes finished markup: the state cell passes a span through here, so escaping inside this helper
// would show its tags as text.
std::string td(const std::string& s, bool number = false) {
    return std::string(number ? "<td class=\"n\">" : "<td>") + s + "</td>";
}

}  // namespace

std::string reportHtml(const PunctualityReport& r, const GraphInputs& in, const GraphWindow& window, const std::string& extra) {
    std::string title = "Vyhodnotenie jazdy";
    std::string span = "Protokol " + clock(r.start) + " .. " + clock(r.end);
    if (in.journal.dated) {
        char b[64];
        std::snprintf(b, sizeof b, ", start %02d.%02d.%04d o %02d:00", in.journal.date.day, in.journal.date.month,
                      in.journal.date.year, in.journal.startHour);
        span += b;
    }

    std::string h = "<!DOCTYPE html>\n<html lang=\"sk\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + " - " +
                    escape(span) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n";
    h += "<h1>" + title + "</h1>\n<p class=\"span\">" + escape(span) + "</p>\n";
    // The exercise link appears only together with the extra section, whose markup has to carry
    // the id cvicenie for the link to land.
    h += "<nav><a href=\"#spolu\">Spolu</a><a href=\"#meskania\">Najvacsie meskania</a><a href=\"#grafikon\">Grafikon</a>"
         "<a href=\"#vlaky\">Vlaky</a>" +
         std::string(extra.empty() ? "" : "<a href=\"#cvicenie\">Cvicenie</a>") + "</nav>\n";

    int closures = int(in.journal.closures.size());
    h += "<h2 id=\"spolu\">Spolu</h2>\n<table class=\"totals\">\n";
    h += row({td("Vlakov v protokole"), td(std::to_string(r.trains.size()), true)});
    h += row({td("Odchodov / prichodov"), td(std::to_string(r.departures) + " / " + std::to_string(r.arrivals), true)});
    h += row({td("Meskanie odchodov: median / 95 % / najviac"),
              td(minutes(r.medianDepartureDelay) + " / " + minutes(r.p95DepartureDelay) + " / " +
                     minutes(r.worstDepartureDelay), true)});
    h += row({td("Meskanie prichodov: median / 95 % / najviac"),
              td(minutes(r.medianArrivalDelay) + " / " + minutes(r.p95ArrivalDelay) + " / " + minutes(r.worstArrivalDelay),
                 true)});
    h += row({td("Neodisli / neprisli"), td(std::to_string(r.neverLeft) + " / " + std::to_string(r.neverArrived), true)});
    char limit[32];
    std::snprintf(limit, sizeof limit, "%.1f", r.longWaitLimit / 600.0);
    h += row({td(std::string("Dlho cakali (viac ako ") + limit + " min)"), td(std::to_string(r.longWaits.size()), true)});
    h += row({td("Vyluky kolaji"), td(std::to_string(closures), true)});
    h += "</table>\n";

    // Every late arrival and departure, the latest first.
    std::vector<StopDelay> late;
    for (const TrainReport& t : r.trains)
        for (const StopReport& s : t.stops) {
            // Arrival and departure are collected separately, so one stop can fill two rows. Early
            // and punctual events, with delays of zero or less, stay out.
            if (s.arrivalDelay && *s.arrivalDelay > 0) late.push_back({&t, &s, true, *s.arrivalDelay});
            if (s.departureDelay && *s.departureDelay > 0) late.push_back({&t, &s, false, *s.departureDelay});
        }
    // Being stable, the sort leaves equal delays in the order of the trains and their stops.
    std::stable_sort(late.begin(), late.end(), [](const StopDelay& a, const StopDelay& b) { return a.delay > b.delay; });
    // Pasted unescaped, since it is a section of markup; an empty string adds nothing.
    h += extra;
    h += "<h2 id=\"meskania\">Najvacsie meskania</h2>\n";
    if (late.empty()) {
        h += "<p>Ziadny vlak nemeskal.</p>\n";
    } else {
        h += "<table>\n<tr><th>Vlak</th><th>Stanica</th><th></th><th>Plan</th><th>Skutocnost</th><th>Meskanie [min]</th></tr>\n";
        for (std::size_t i = 0; i < late.size() && i < 15; ++i) {
            const StopDelay& d = late[i];
            // The arrival flag picks the same side of the stop for the plan and the actual time,
            // so that both belong to the delay shown.
            const std::optional<int> planned = d.arrival ? d.stop->scheduledArrival : d.stop->scheduledDeparture;
            const std::optional<SimTime> actual = d.arrival ? d.stop->actualArrival : d.stop->actualDeparture;
            h += row({td(escape(d.train->train)), td(code(d.stop->station)), td(d.arrival ? "prichod" : "odchod"),
                      td(minuteText(planned), true), td(actual ? clock(*actual) : "", true), delayCell(d.delay)});
        }
        h += "</table>\n";
    }
    if (!r.longWaits.empty()) {
        h += "<h2>Dlho cakali</h2>\n<table>\n<tr><th>Vlak</th><th>Kde</th><th>Od</th><th>Cakal [min]</th></tr>\n";
        for (const LongWait& w : r.longWaits) {
            const std::string where = w.where == LongWait::BeforeLeaving
                                          ? "v " + code(w.station) + " pred odchodom"
                                          : code(w.fromStation) + " &rarr; " + code(w.station) + " na trati alebo pred vchodom";
            char b[32];
            std::snprintf(b, sizeof b, "%.1f%s", w.tenths / 600.0, w.stillWaiting ? " (caka este na konci)" : "");
            h += row({td(escape(w.train)), td(where), td(clock(w.since), true), td(b, true)});
        }
        h += "</table>\n";
    }

    // Erasing runs through the first line break. If there were none, find would give npos, npos +
    // 1 wraps to 0 and nothing is erased.
    std::string svg = trainGraphSvg(in, window);
    // Inline, the document's XML declaration has no place.
    if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find('\n') + 1);
    h += "<h2 id=\"grafikon\">Grafikon</h2>\n<figure>\n" + svg + "</figure>\n";

    // The trains, the latest first.
    std::vector<const TrainReport*> trains;
    // Sorting pointers leaves the report's own order alone, which the const reference demands, and
    // copies no train.
    for (const TrainReport& t : r.trains) trains.push_back(&t);
    std::stable_sort(trains.begin(), trains.end(),
                     [](const TrainReport* a, const TrainReport* b) { return worstDelayOf(*a) > worstDelayOf(*b); });
    h += "<h2 id=\"vlaky\">Vlaky</h2>\n<table>\n<tr><th>Vlak</th><th>Trasa</th><th>Odchod plan</th><th>Odchod</th>"
         "<th>Prichod plan</th><th>Prichod</th><th>Najviac [min]</th><th>Stav</th></tr>\n";
    for (const TrainReport* t : trains) {
        // The first stop with a recorded departure and the last one with a recorded arrival, in
        // stop order. The planned times in the row come from these same stops, so plan and fact
        // compare even for a train that is still on its way.
        const StopReport* firstLeft = nullptr;
        const StopReport* lastArrived = nullptr;
        for (const StopReport& s : t->stops) {
            if (s.actualDeparture && !firstLeft) firstLeft = &s;
            if (s.actualArrival) lastArrived = &s;
        }
        const int worst = worstDelayOf(*t);
        // The later tests overwrite the earlier ones, so a failed state wins over the ordinary
        // one. buildReport does not set neverLeft and neverArrived together, since the first needs
        // a train without a departure and the second one with it.
        std::string state = t->reachedDestination ? "v cieli" : t->departedAnywhere ? "na ceste" : "stoji";
        if (t->neverLeft) state = "<span class=\"bad\">NEODISIEL</span>";
        if (t->neverArrived) state = "<span class=\"bad\">NEPRISIEL</span>";
        if (!t->inTimetable) state += " (chyba v GVD)";
        h += row({td(escape(t->train)), td(code(t->origin) + " &rarr; " + code(t->destination)),
                  td(firstLeft ? minuteText(firstLeft->scheduledDeparture) : "", true),
                  td(firstLeft ? clock(*firstLeft->actualDeparture) : "", true),
                  td(lastArrived ? minuteText(lastArrived->scheduledArrival) : "", true),
                  td(lastArrived ? clock(*lastArrived->actualArrival) : "", true),
                  delayCell(worst == INT32_MIN ? std::nullopt : std::optional<int>(worst)), td(state)});
    }
    h += "</table>\n";

    h += "</body>\n</html>\n";
    return h;
}
