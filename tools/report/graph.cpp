/*
 * Turns the records of a run into a train graph: one page with time running across, stations down
 * the side, and the planned and the actual path of each train. The line sections, timetable,
 * protocol and journal are first gathered into GraphInputs, a window of time is chosen from the
 * run's start and end, and drawGraph then paints that window. The SVG, PDF and PNG outputs all go
 * through drawGraph, so they differ only in the cairo surface beneath it. Times are tenths of a
 * second counted from midnight of the run's first day, so later days simply have larger values.
 */
#include "report/graph.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "layout/layout.h"
#include "layout/records.h"
#include "report/report.h"
#include "traffic/traffic.h"

namespace {

// Page units, with y growing downwards. The 104 units left of the plot hold the station names and
// kilometres, the space above and below it the hours, the title and the legend.
constexpr double plotLeft = 104, plotRight = 826, plotTop = 68, plotBottom = 546, bandGap = 26;
constexpr double pngScale = 2;  // a PNG of 1684 x 1190 pixels: sharp on a laptop screen

const char* const bandTitles[graphBandCount] = {"Hlavna trat Lipovec-Hory - Orlie Jazero",
                                                "Odbocka Biely Jedlinec - Hrebenska Kotlina",
                                                "Ozubnicova trat Orlie Jazero - Kosno"};
const Rgb bandTints[graphBandCount] = {{0.97, 0.98, 1.0}, {0.97, 1.0, 0.97}, {1.0, 0.98, 0.95}};

void colour(cairo_t* cr, const Rgb& c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

std::string clockText(int64_t t) {
    char b[16];
    // The second modulo keeps a time before midnight of the first day in range: -600, one minute
    // before, gives 23:59 instead of a negative clock time.
    const int64_t d = ((t % tenthsPerDay) + tenthsPerDay) % tenthsPerDay;
    std::snprintf(b, sizeof b, "%02d:%02d", int(d / tenthsPerHour), int(d / tenthsPerMinute % 60));
    return b;
}

std::string dateText(const CirculationDate& d) {
    char b[32];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day, d.month, d.year);
    return b;
}

// A moment as the graph's title gives it: with the date when the journal has one.
std::string momentText(const Journal& j, SimTime t) {
    // Days are counted from 0 in the time but from 1 in the undated text: 08:00 on the second day
    // reads "den 2 08:00".
    const int day = int(t / tenthsPerDay);
    if (j.dated) return dateText(addDays(j.date, day)) + " " + clockText(t);
    return "den " + std::to_string(day + 1) + " " + clockText(t);
}

// x and y give the left end of the baseline, not a corner of the text. The colour is whatever the
// caller has set on cr.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// Must choose the same font as text() does, or centred and right-aligned labels would be off. The
// advance is used, not the inked width, so spaces at the ends count too.
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold = false) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// Uses the colour, width, dash and cap that are set at the time of the call. The stroke also
// clears the path, so calls do not run into each other.
void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// The minute ticks along the top and the bottom of the plot (every minute where there is room,
// else every five or ten), the lines of each ten minutes and each hour across it, the hours
// named above and below.
void drawTimeGrid(cairo_t* cr, const GraphGeometry& geo) {
    const GraphFrame& f = geo.frame();
    // Page units to a minute; the window must be longer than zero.
    const double perMinute = (f.right - f.left) / (double(f.to - f.from) / tenthsPerMinute);
    // The steps widen as the hours crowd together. A whole day gives 722 / 1440 = 0.50 units a
    // minute: a tick every 5 minutes, a line every 30 (15 units apart) and a label every 60 (30
    // units apart).
    const int tickStep = perMinute >= 2 ? 1 : perMinute >= 0.4 ? 5 : 10;
    const int lineStep = perMinute * 10 >= 8 ? 10 : perMinute * 30 >= 8 ? 30 : 60;
    const int labelStep = perMinute * 60 >= 30 ? 60 : perMinute * 120 >= 30 ? 120 : 240;
    // Rounds up to a whole minute, so that nothing is drawn left of the plot: a window from
    // 08:00:30 starts its grid at 08:01.
    const SimTime first = SimTime((int64_t(f.from) + tenthsPerMinute - 1) / tenthsPerMinute * tenthsPerMinute);
    for (int64_t t = first; t <= f.to; t += tenthsPerMinute) {
        // Taken from the clock, not from the window's start, so ticks and lines fall on round
        // times wherever the window begins.
        const int minute = int(t / tenthsPerMinute % 1440);
        const double x = geo.x(SimTime(t));
        if (minute % tickStep == 0) {
            const double tick = minute % 60 == 0 ? 6 : minute % 10 == 0 ? 4 : minute % 5 == 0 ? 2.6 : 1.6;
            cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
            cairo_set_line_width(cr, 0.4);
            line(cr, x, f.top - 4 - tick, x, f.top - 4);
            line(cr, x, f.bottom + 4, x, f.bottom + 4 + tick);
        }
        if (minute % lineStep == 0) {
            const bool hour = minute % 60 == 0;
            cairo_set_source_rgb(cr, hour ? 0.55 : 0.8, hour ? 0.6 : 0.83, hour ? 0.7 : 0.88);
            cairo_set_line_width(cr, hour ? 0.6 : 0.3);
            line(cr, x, f.top - 4, x, f.bottom + 4);
        }
        if (minute % labelStep == 0) {
            const std::string s = clockText(t);
            const double w = textWidth(cr, s, 7);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            text(cr, x - w / 2, f.top - 14, s, 7);
            text(cr, x - w / 2, f.bottom + 19, s, 7);
        }
    }
}

// The tints are opaque, so this has to run before the grid, the closures and the paths.
void drawStations(cairo_t* cr, const GraphGeometry& geo, const GraphLines& lines) {
    const GraphFrame& f = geo.frame();
    for (int band = 0; band < graphBandCount; ++band) {
        colour(cr, bandTints[band]);
        // The tint reaches 6 units beyond the outer rows on both sides, hence the 12 added to the
        // height.
        cairo_rectangle(cr, f.left, geo.bandTop(band) - 6, f.right - f.left, geo.bandBottom(band) - geo.bandTop(band) + 12);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.15, 0.25, 0.5);
        // The first band's title stands above the hours, the others in the gap before their band.
        text(cr, f.left + 2, band == 0 ? f.top - 29 : geo.bandTop(band) - 9, bandTitles[band], 7.5, true);
    }
    for (const GraphStation& s : lines.stations) {
        const double y = geo.stationY(s.band, s.station);
        cairo_set_source_rgb(cr, 0.45, 0.5, 0.6);
        cairo_set_line_width(cr, 0.5);
        line(cr, f.left, y, f.right, y);
        const std::string name = stationText(stationNames, s.station);
        char km[16];
        // Kilometres to one decimal, with the point changed to a comma: 12345 m reads "12,3".
        std::snprintf(km, sizeof km, "%.1f", s.metres / 1000.0);
        std::string kmText = km;
        std::replace(kmText.begin(), kmText.end(), '.', ',');
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
        // Both columns are aligned on the right: the names end 24 units before the plot and the
        // kilometres 4 units before it.
        text(cr, f.left - 24 - textWidth(cr, name, 7.5), y + 2.6, name, 7.5);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        text(cr, f.left - 4 - textWidth(cr, kmText, 6), y + 2.2, kmText, 6);
    }
}

// A closure: a hatched bar along its station's row over its time, named at its start.
void drawClosures(cairo_t* cr, const GraphGeometry& geo, const GraphInputs& in) {
    const GraphFrame& f = geo.frame();
    const std::vector<GraphClosure>& all = in.journal.closures;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const GraphClosure& c = all[i];
        // The bar is cut to the window. When the cut ends cross, the closure lies wholly outside
        // and is skipped.
        const SimTime a = std::max(c.from, f.from), b = std::min(c.to, f.to);
        if (a > b) continue;
        // Closures of the same station at the same time share the bar; their names stack.
        int level = 0;
        // Counts the earlier closures of this station whose time meets this one, touching ends
        // included. The third of three at once gets level 2, and its name stands 12 units above
        // the first.
        for (std::size_t k = 0; k < i; ++k)
            if (all[k].station == c.station && all[k].from <= c.to && c.from <= all[k].to) ++level;
        for (int band = 0; band < graphBandCount; ++band) {
            // A negative distance means that the station is not on this band. A station on several
            // bands gets its bar on each of them.
            if (in.lines.metresOf(band, c.station) < 0) continue;
            const double y = geo.stationY(band, c.station), x1 = geo.x(a), x2 = geo.x(b);
            colour(cr, closureRgb, 0.22);
            cairo_rectangle(cr, x1, y - 4, x2 - x1, 8);
            cairo_fill(cr);
            colour(cr, closureRgb);
            cairo_set_line_width(cr, 0.5);
            cairo_save(cr);
            // The slanting strokes run past both ends of the bar, and the clip cuts them to it.
            // The restore has to come before the label, which stands above the bar and would be
            // clipped away.
            cairo_rectangle(cr, x1, y - 4, x2 - x1, 8);
            cairo_clip(cr);
            for (double x = x1 - 8; x < x2; x += 4) line(cr, x, y + 4, x + 8, y - 4);
            cairo_restore(cr);
            const std::string label = "vyluka k. " + c.track;
            text(cr, x1 + 1, y - 5.5 - 6 * level, label, 5.5);
        }
    }
}

// A segment's line on the page, with what decides how it is drawn.
struct Piece {
    GraphLine l;
    bool stop, open;
    DelayClass delay;
};

// The ends are reckoned separately as doubles, so they are compared with a small tolerance instead
// of for equality.
bool joins(const GraphLine& a, const GraphLine& b) { return std::abs(a.x2 - b.x1) < 1e-6 && std::abs(a.y2 - b.y1) < 1e-6; }

// A trip as polylines: the pieces that follow each other in one colour and style make one
// line; stops are drawn over it once more, thicker.
void drawPath(cairo_t* cr, const GraphGeometry& geo, const TrainPath& p, bool actual) {
    std::vector<Piece> pieces;
    for (const GraphSegment& s : p.segments) {
        Piece piece{{}, s.stop, s.open, s.delay};
        if (segmentInWindow(geo, s, piece.l)) pieces.push_back(piece);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t i = 0; i < pieces.size();) {
        // Pieces i to j - 1 form one line. With three on-time pieces followed by two late ones
        // that all touch, i goes 0, 3, 5 and there are two strokes. j starts past i, so the loop
        // moves on even when nothing joins.
        std::size_t j = i + 1;
        while (j < pieces.size() && pieces[j].delay == pieces[i].delay && pieces[j].open == pieces[i].open &&
               joins(pieces[j - 1].l, pieces[j].l))
            ++j;
        colour(cr, actual ? delayRgb(pieces[i].delay) : planRgb);
        cairo_set_line_width(cr, actual ? 1.3 : 0.7);
        if (pieces[i].open) {
            const double dash[] = {3, 2};
            cairo_set_dash(cr, dash, 2, 0);
        }
        cairo_move_to(cr, pieces[i].l.x1, pieces[i].l.y1);
        // Each piece begins where the one before it ended, so only the ends are added. A single
        // stroke also lets the dashes run on evenly across the joints.
        for (std::size_t k = i; k < j; ++k) cairo_line_to(cr, pieces[k].l.x2, pieces[k].l.y2);
        cairo_stroke(cr);
        // Without this the stops below and all that is drawn later on cr would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        i = j;
    }
    // By now the dash is off, so a stop is solid even where its segment is open.
    for (const Piece& piece : pieces) {
        if (!piece.stop) continue;
        colour(cr, actual ? delayRgb(piece.delay) : planRgb);
        cairo_set_line_width(cr, actual ? 2.6 : 1.4);
        line(cr, piece.l.x1, piece.l.y1, piece.l.x2, piece.l.y2);
    }
    // cr is shared with the rest of the page, where round caps would lengthen the legend's
    // samples.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The train's number along the middle of each run long enough to carry it.
void labelPath(cairo_t* cr, const GraphGeometry& geo, const TrainPath& p, bool actual) {
    // Smaller where the hours crowd together, as on a whole day.
    const GraphFrame& f = geo.frame();
    const double perMinute = (f.right - f.left) / (double(f.to - f.from) / tenthsPerMinute);
    // A whole day gives 0.5 * 4 = 2, raised to 4.5; from 1.5 units a minute upwards the size stays
    // at 6.
    const double size = std::clamp(perMinute * 4, 4.5, 6.0);
    const double width = textWidth(cr, p.train, size, actual);
    for (const GraphSegment& s : p.segments) {
        GraphLine l;
        if (s.stop || !segmentInWindow(geo, s, l)) continue;
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, length = std::hypot(dx, dy);
        // The number needs its own width and 8 units to spare; shorter runs go without one.
        if (length < width + 8) continue;
        const Rgb c = actual ? delayRgb(s.delay) : planRgb;
        colour(cr, {c.r * 0.7, c.g * 0.7, c.b * 0.7});
        cairo_save(cr);
        // The origin moves to the middle of the run before the turn, so the text can be placed as
        // if the line were level: half its width to the left and 2 units above.
        cairo_translate(cr, (l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2);
        cairo_rotate(cr, std::atan2(dy, dx));
        text(cr, -width / 2, -2, p.train, size, actual);
        cairo_restore(cr);
    }
}

void drawLegend(cairo_t* cr) {
    struct Item {
        Rgb c;
        const char* text;
        double width;
    };
    // Colours come from the same place as those of the paths, but the widths repeat the numbers in
    // drawPath and have to be changed with them.
    const Item items[] = {{planRgb, "plan (KVA.GVD)", 0.7},
                          {delayRgb(DelayClass::OnTime), "skutocnost: vcas", 1.3},
                          {delayRgb(DelayClass::Late1), "meskanie nad 1 min", 1.3},
                          {delayRgb(DelayClass::Late3), "nad 3 min", 1.3},
                          {delayRgb(DelayClass::Late5), "nad 5 min", 1.3}};
    double x = plotLeft;
    const double y = pageHeight - 14;
    for (const Item& it : items) {
        colour(cr, it.c);
        cairo_set_line_width(cr, it.width);
        line(cr, x, y - 2.5, x + 18, y - 2.5);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, x + 22, y, it.text, 7);
        // 18 units of sample, 4 of gap and 10 before the next item make the 32.
        x += 32 + textWidth(cr, it.text, 7);
    }
    colour(cr, closureRgb, 0.22);
    cairo_rectangle(cr, x, y - 6.5, 18, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, x + 22, y, "vyluka kolaje (DENIK.TXT)", 7);
    x += 32 + textWidth(cr, "vyluka kolaje (DENIK.TXT)", 7);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, x, y, "hrubo: pobyt v stanici, carkovane: odhad", 7);
}

// Paints from back to front: what comes later covers what came before, so the order of the calls
// decides what stays visible. Expects cr to be scaled to page units already.
void drawGraph(cairo_t* cr, const GraphInputs& in, const GraphWindow& window) {
    const GraphGeometry geo(in.lines, plotFrame(window));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    text(cr, 14, 22, "Grafikon vlakovej dopravy", 13, true);
    const std::string span = momentText(in.journal, window.from) + "  -  " + momentText(in.journal, window.to);
    text(cr, pageWidth - 16 - textWidth(cr, span, 9), 22, span, 9);

    drawStations(cr, geo, in.lines);
    drawTimeGrid(cr, geo);
    drawClosures(cr, geo, in);

    // A date of zeros stands for a run whose calendar day is not known.
    const CirculationDate firstDay = in.journal.dated ? in.journal.date : CirculationDate{0, 0, 0};
    const std::vector<TrainPath> planned = plannedPaths(in.lines, in.timetable, window.from, window.to, firstDay);
    const std::vector<TrainPath> actual = actualPaths(in.lines, in.events, in.timetable, in.runEnd);
    // Trains with an actual run, not just a stop, that touches the window. Their number goes on
    // the actual path and is left off the planned one, so the two do not crowd each other.
    std::set<std::string> ran;
    for (const TrainPath& p : actual)
        for (const GraphSegment& s : p.segments)
            if (!s.stop && s.t2 >= window.from && s.t1 <= window.to) ran.insert(p.train);

    for (const TrainPath& p : planned) drawPath(cr, geo, p, false);
    for (const TrainPath& p : actual) drawPath(cr, geo, p, true);
    for (const TrainPath& p : planned)
        if (!ran.count(p.train)) labelPath(cr, geo, p, false);
    for (const TrainPath& p : actual) labelPath(cr, geo, p, true);
    drawLegend(cr);
}

// cairo hands over the output in pieces, so each call adds to the string and must not replace it.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws onto a fresh surface and finishes it; false when cairo reports a failure.
template <class Make>
bool render(Make make, const GraphInputs& in, const GraphWindow& window, double scale = 1) {
    // On failure cairo returns a surface in an error state, not null. Drawing on it does nothing
    // and the error is kept, so the tests at the end are enough.
    cairo_surface_t* surface = make();
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    drawGraph(cr, in, window);
    // The status has to be read while the context still exists.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing writes out what is left of the file, so the surface's status is read only
    // afterwards; a failed write may show up no earlier.
    cairo_surface_finish(surface);
    const bool ok = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold for letters outside
    // ASCII; hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Rgb delayRgb(DelayClass d) {
    switch (d) {
    case DelayClass::OnTime: return {0.0, 0.55, 0.15};
    case DelayClass::Late1: return {0.85, 0.65, 0.0};
    case DelayClass::Late3: return {0.95, 0.4, 0.0};
    case DelayClass::Late5: return {0.85, 0.0, 0.0};
    }
    // Reached only by a value that is none of the cases above.
    return {0, 0, 0};
}

GraphFrame plotFrame(const GraphWindow& window) {
    GraphFrame f;
    f.from = window.from;
    f.to = window.to;
    f.left = plotLeft;
    f.right = plotRight;
    f.top = plotTop;
    f.bottom = plotBottom;
    f.bandGap = bandGap;
    return f;
}

// Picks out the start line and the lines that begin or end a track closure, such as "08:15
// <STATION>, kolaj 3, zaciatok vyluky", and passes over the others. A closure without an end is
// taken to last until runEnd.
Journal parseJournal(std::string_view text, SimTime runEnd) {
    Journal j;
    int day = 0, lastMinute = -1;
    // The closures still open, by station and track. It holds places in j.closures, because
    // pointers would break when the vector grows.
    std::map<std::pair<int, std::string>, std::size_t> openClosures;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack its newline; at then goes past the end of the text and the loop
        // stops.
        if (end == std::string_view::npos) end = text.size();
        std::string lineText(text.substr(at, end - at));
        at = end + 1;
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();

        int d = 0, m = 0, y = 0, h = 0;
        if (std::sscanf(lineText.c_str(), "Start programu: %d.%d.%d, %d:00 hod", &d, &m, &y, &h) == 4) {
            if (1 <= d && d <= 31 && 1 <= m && m <= 12 && 0 <= h && h <= 23) {
                j.dated = true;
                j.date = {uint16_t(d), uint16_t(m), uint16_t(y)};
                j.startHour = h;
                // Lets the first entry be placed after the start: with a start at 22:00, an entry
                // at 00:10 falls on the next day.
                lastMinute = h * 60;
            }
            continue;
        }
        // A line shorter than five characters gives a shorter piece, which parseClockTime refuses.
        const std::optional<int> minute = parseClockTime(std::string_view(lineText).substr(0, 5));
        if (!minute || lineText.size() < 7 || lineText[5] != ' ') continue;
        const std::string rest = lineText.substr(6);
        const std::size_t k = rest.find(", kolaj ");
        if (k == std::string::npos) continue;
        int station = 0;
        // The name must match as a whole, so a station whose name begins like another's is not
        // mistaken for it.
        for (int s = 1; s <= stationCount; ++s)
            if (rest.compare(0, k, stationNamesUpper[s]) == 0 && std::char_traits<char>::length(stationNamesUpper[s]) == k)
                station = s;
        // The 8 here and below is the length of ", kolaj ".
        const std::size_t labelEnd = rest.find(", ", k + 8);
        if (station == 0 || labelEnd == std::string::npos) continue;
        const std::string track = rest.substr(k + 8, labelEnd - (k + 8));
        std::string ending = rest.substr(labelEnd + 2);
        ending.erase(0, ending.find_first_not_of(' '));

        // The journal gives the time of day only: a time before the last one is on the next day.
        if (lastMinute >= 0 && *minute < lastMinute) ++day;
        lastMinute = *minute;
        // An entry at 00:05 on the second day becomes 864000 + 3000 = 867000 tenths.
        const SimTime t = SimTime(day) * tenthsPerDay + SimTime(*minute) * tenthsPerMinute;
        const auto key = std::make_pair(station, track);
        if (ending == "zaciatok vyluky") {
            // A second start for the same track takes over the key, and the earlier closure then
            // stays open until the end of the run.
            openClosures[key] = j.closures.size();
            j.closures.push_back({station, track, t, runEnd, true});
        } else if (ending == "koniec vyluky") {
            auto it = openClosures.find(key);
            // An end with no start before it in the journal is ignored.
            if (it == openClosures.end()) continue;
            j.closures[it->second].to = t;
            j.closures[it->second].open = false;
            openClosures.erase(it);
        }
    }
    for (GraphClosure& c : j.closures)
        if (c.open) c.to = std::max(runEnd, c.from);
    return j;
}

GraphInputs readGraphInputs(Files& files) {
    GraphInputs in;
    auto layout = std::make_unique<LayoutTables>();
    const Bytes tru = files.readRecords("KVA.TRU", lineSectionRecordSize);
    // Records are counted from 1, so record k begins at (k - 1) * lineSectionRecordSize. A short
    // file ends the loop early, and the remaining sections keep their defaults.
    for (std::size_t k = 1; k <= std::size_t(lineSectionCount) && k * lineSectionRecordSize <= tru.size(); ++k)
        layout->lineSections[k] = decodeLineSection(&tru[(k - 1) * lineSectionRecordSize]);
    in.lines = graphLines(*layout);
    in.timetable = readTimetable(files);
    for (const ProtocolEvent& e : decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize)))
        in.events.push_back({e.kind, e.time, uint8_t(e.station), uint8_t(e.track), TrainNumber(e.train)});
    if (!in.events.empty()) {
        // Takes the protocol to be in order of time: the first event starts the run and the last
        // one ends it.
        in.runStart = in.events.front().time;
        in.runEnd = in.events.back().time;
    }
    // The journal may be absent. It comes after the protocol because parseJournal needs runEnd to
    // close what is still open.
    if (files.exists("DENIK.TXT")) {
        const Bytes journal = files.readRecords("DENIK.TXT", 1);
        in.journal = parseJournal(std::string(journal.begin(), journal.end()), in.runEnd);
        // With no events the run shrinks to the journal's starting hour, from which chooseWindow
        // then makes an hour.
        if (in.events.empty() && in.journal.dated) in.runStart = in.runEnd = SimTime(in.journal.startHour) * tenthsPerHour;
    }
    return in;
}

std::optional<int> parseClockTime(std::string_view s) {
    // The length is tested before the characters are touched, so an empty or short text gives no
    // value.
    if (s.size() != 5 || s[2] != ':') return std::nullopt;
    for (int i : {0, 1, 3, 4})
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    const int h = (s[0] - '0') * 10 + (s[1] - '0'), m = (s[3] - '0') * 10 + (s[4] - '0');
    if (h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

// The optional minutes are times of day, which recur daily, so each branch first finds the day
// that fits the run. The work is done in 64 bits and cut to the limit only at the end.
GraphWindow chooseWindow(SimTime runStart, SimTime runEnd, std::optional<int> fromMinute, std::optional<int> toMinute) {
    constexpr int64_t day = tenthsPerDay;
    const int64_t start = runStart, end = std::max(runStart, runEnd);
    int64_t from = start, to = end;
    if (fromMinute && toMinute) {
        // Adding 1440 carries a window over midnight: 22:00 to 02:00 gives (120 - 1320 + 1440) %
        // 1440 = 240 minutes. Equal times give 0, which is taken as a whole day.
        int64_t length = int64_t((*toMinute - *fromMinute + 1440) % 1440) * tenthsPerMinute;
        if (length == 0) length = day;
        const int64_t f = int64_t(*fromMinute) * tenthsPerMinute;
        // The first day on which the window ends after the run has begun.
        int64_t d = 0;
        while (d * day + f + length <= start) ++d;
        // For a run that starts at 10:00, a window from 08:00 to 09:00 is already over on the
        // first day, so it is placed on the next.
        from = d * day + f;
        to = from + length;
    } else if (fromMinute) {
        const int64_t f = int64_t(*fromMinute) * tenthsPerMinute;
        int64_t d = 0;
        while (d * day + f < start) ++d;
        // For a run from 10:00 to 12:00 and a start of 09:00, the loop arrives at 09:00 the next
        // day, after the end; stepping back gives 09:00 on the first day.
        if (d * day + f > end && d > 0) --d;  // not inside the run: the run's first day
        from = d * day + f;
        to = std::max(end, from + tenthsPerMinute * 60);
    } else if (toMinute) {
        // The first such time after the start: a run from 22:00 with an end of 06:00 is shown
        // until the next morning.
        const int64_t t = int64_t(*toMinute) * tenthsPerMinute;
        int64_t d = 0;
        while (d * day + t <= start) ++d;
        to = d * day + t;
    }
    // A run of no length would give an empty plot and a division by zero in the scale, so it gets
    // an hour.
    if (to <= from) to = from + 60 * tenthsPerMinute;
    const int64_t limit = idleTime - 1;
    // Both ends stay below idleTime.
    return {SimTime(std::min(from, limit)), SimTime(std::min(to, limit))};
}

std::optional<GraphFormat> graphFormatOf(const std::string& path) {
    // Only what follows the last dot counts, in either case: "graf.v2.PDF" is a PDF. A dot in a
    // folder's name alone leaves an ending that matches nothing.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string ext = lower(path.substr(dot + 1));
    if (ext == "svg") return GraphFormat::Svg;
    if (ext == "png") return GraphFormat::Png;
    if (ext == "pdf") return GraphFormat::Pdf;
    return std::nullopt;
}

bool writeTrainGraph(const GraphInputs& in, const GraphWindow& window, const std::string& path, GraphFormat format) {
    switch (format) {
    case GraphFormat::Svg:
        return render([&] { return cairo_svg_surface_create(path.c_str(), pageWidth, pageHeight); }, in, window);
    case GraphFormat::Pdf:
        return render([&] { return cairo_pdf_surface_create(path.c_str(), pageWidth, pageHeight); }, in, window);
    case GraphFormat::Png: {
        // Does not use render, which finishes the surface before it returns; the image has to be
        // written out while the surface is still in use.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(pageWidth * pngScale),
                                                              int(pageHeight * pngScale));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, pngScale, pngScale);
        drawGraph(cr, in, window);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        // After a failed drawing no file is written.
        ok = ok && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return ok;
    }
    }
    return false;
}

std::string trainGraphSvg(const GraphInputs& in, const GraphWindow& window) {
    std::string svg;
    // The last of the text arrives when render finishes the surface, so svg must not be read
    // before the call returns.
    render([&] { return cairo_svg_surface_create_for_stream(appendTo, &svg, pageWidth, pageHeight); }, in, window);
    return svg;
}

void releaseGraphFonts() {
    // Only for after the last graph, with no cairo object left alive. cairo lets go of its cached
    // fonts first, since they hold fontconfig data that FcFini then frees.
    cairo_debug_reset_static_data();
    FcFini();
}
