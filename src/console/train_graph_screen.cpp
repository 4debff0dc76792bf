// The live train graph behind F8, drawn with the program's own graphics and fonts.
#include "console/train_graph_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "console/world.h"
#include "layout/layout.h"
#include "timetable/train_graph.h"

namespace {

// Where things are on the screen.
constexpr int plotLeft = 104, plotRight = 630, plotTop = 44, plotBottom = 440, bandGap = 26;
constexpr int legendY = 452, hintY = 466;

// Also serves as a marker: drawPiece compares against it to keep planned stops one pixel thick, so
// no delay colour may share its value.
constexpr int planColour = DarkGray;
constexpr int gridColour = Blue;
constexpr int nowColour = White;

// The return after the switch only serves a value outside the four classes, which then shows as on
// time.
int delayColour(DelayClass d) {
    switch (d) {
    case DelayClass::OnTime: return LightGreen;
    case DelayClass::Late1: return Yellow;
    case DelayClass::Late3: return LightRed;
    case DelayClass::Late5: return LightMagenta;
    }
    return LightGreen;
}

int px(double v) { return int(std::lround(v)); }

// Time of day for a time counted in tenths of a second from midnight of day 0. Whole days are
// dropped first: 939000 leaves 75000 after one day, which gives hour 2 and minute 5.
std::string clockText(SimTime t) {
    const SimTime d = t % tenthsPerDay;
    return twoDigits(d / tenthsPerHour) + ":" + twoDigits(d / tenthsPerMinute % 60);
}

// Minute ticks along the top of the plot, longer every five and ten minutes; the hour and
// ten-minute lines across it, with the hours named above.
void drawTimeGrid(Graphics& g, const GraphGeometry& geo) {
    const GraphFrame& f = geo.frame();
    // Rounds up to the first whole minute inside the window: from 1234, (1234 + 599) / 600 is 3,
    // so the ticks start at 1800.
    const SimTime first = (f.from + tenthsPerMinute - 1) / tenthsPerMinute * tenthsPerMinute;
    g.setTextStyle(DefaultFont, 1);
    for (SimTime t = first; t <= f.to; t += tenthsPerMinute) {
        const int x = px(geo.x(t));
        const int minute = t / tenthsPerMinute % 60;
        const int tick = minute % 10 == 0 ? 6 : minute % 5 == 0 ? 4 : 2;
        // The previous turn of the loop may have left the dotted style set, and ticks must be
        // solid.
        g.setLineStyle(SolidLine);
        g.setColor(LightGray);
        g.line(x, plotTop - 2 - tick, x, plotTop - 2);
        if (minute % 10 != 0) continue;
        g.setColor(gridColour);
        g.setLineStyle(minute == 0 ? SolidLine : DottedLine);
        g.line(x, plotTop, x, plotBottom);
        if (minute == 0) {
            const std::string text = clockText(t);
            g.setColor(White);
            const int width = g.textWidth(text);
            // Centred on its line, but pushed inwards where half the text would run off the
            // screen.
            g.outText(std::clamp(x - width / 2, 0, Graphics::width - width), plotTop - 20, text);
        }
    }
    g.setLineStyle(SolidLine);
}

const char* const bandNames[graphBandCount] = {"Hlavna trat", "Odbocka", "Ozubnica"};

// Names are right-aligned to end 4 pixels before the plot, on rows taken from the same geometry
// that places the paths.
void drawStations(Graphics& g, const GraphGeometry& geo, const GraphLines& lines) {
    g.setTextStyle(SmallFont, 4);
    for (const GraphStation& s : lines.stations) {
        const int y = px(geo.stationY(s.band, s.station));
        g.setColor(gridColour);
        g.line(plotLeft, y, plotRight, y);
        const std::string name = stationText(stationNames, s.station);
        g.setColor(LightGray);
        g.outText(plotLeft - 4 - g.textWidth(name), y - 6, name);
    }
    for (int band = 0; band < graphBandCount; ++band) {
        g.setColor(Cyan);
        // The first band has no gap above it, so its offset is fixed; the others follow bandGap.
        // With a gap of 26 both come to 17 pixels.
        g.outText(4, px(geo.bandTop(band)) - (band == 0 ? 17 : bandGap / 2 + 4), bandNames[band]);
    }
}

// A piece of a path: stops two pixels thick on their station's row.
void drawPiece(Graphics& g, const GraphGeometry& geo, const GraphSegment& s, int colour) {
    GraphLine l;
    // The end points in l are used only when some of the piece falls inside the window.
    if (!segmentInWindow(geo, s, l)) return;
    g.setColor(colour);
    g.setLineStyle(s.open && !s.stop ? DottedLine : SolidLine);
    g.line(px(l.x1), px(l.y1), px(l.x2), px(l.y2));
    // The second line, one pixel lower, thickens stops that really happened; planned ones stay
    // thin.
    if (s.stop && colour != planColour) g.line(px(l.x1), px(l.y1) + 1, px(l.x2), px(l.y2) + 1);
    g.setLineStyle(SolidLine);
}

// The train's number beside the middle of each run that shows long enough to carry it.
void labelRuns(Graphics& g, const GraphGeometry& geo, const TrainPath& p, bool actual) {
    g.setTextStyle(SmallFont, 4);
    const int width = g.textWidth(p.train);
    for (const GraphSegment& s : p.segments) {
        GraphLine l;
        if (s.stop || !segmentInWindow(geo, s, l)) continue;
        // Measured along the slope: a run 20 pixels across and 15 down is 25 long and gets its
        // number.
        if (std::hypot(l.x2 - l.x1, l.y2 - l.y1) < 24) continue;
        const int x = px((l.x1 + l.x2) / 2) - width - 2, y = px((l.y1 + l.y2) / 2) - 4;
        // The number stands left of the middle, so near the plot's edge it would cover the station
        // names; it is left out instead. With the middle at 120 and a width of 18, x is 100, short
        // of 104.
        if (x < plotLeft || x + width > plotRight) continue;
        g.setColor(actual ? delayColour(s.delay) : LightGray);
        g.outText(x, y, p.train);
    }
}

void drawLegend(Graphics& g) {
    struct Item {
        int colour;
        const char* text;
    };
    const Item items[] = {{planColour, "plan"}, {LightGreen, "vcas"}, {Yellow, "nad 1 min"},
                          {LightRed, "nad 3 min"}, {LightMagenta, "nad 5 min"}};
    g.setTextStyle(SmallFont, 4);
    int x = plotLeft;
    for (const Item& it : items) {
        g.setColor(it.colour);
        g.line(x, legendY + 4, x + 18, legendY + 4);
        g.line(x, legendY + 5, x + 18, legendY + 5);
        g.setColor(LightGray);
        g.outText(x + 22, legendY - 2, it.text);
        // The text starts 22 pixels in, so the next sample begins 20 pixels after this text ends.
        x += 30 + g.textWidth(it.text) + 12;
    }
    const char* hint = "Lubovolna klavesa alebo klik: spat";
    g.setColor(LightGray);
    g.outText(plotRight - g.textWidth(hint), hintY, hint);
}

}  // namespace

// The window starts on a whole minute, so the grid stands still within a minute while the line for
// now creeps right, then everything shifts by one minute. For now = 75432 the base is 75000.
GraphFrame trainGraphFrame(SimTime now) {
    GraphFrame frame;
    frame.from = now / tenthsPerMinute * tenthsPerMinute - graphPastTenths;
    frame.to = frame.from + graphPastTenths + graphFutureTenths;
    frame.left = plotLeft;
    frame.right = plotRight;
    frame.top = plotTop;
    frame.bottom = plotBottom;
    frame.bandGap = bandGap;
    return frame;
}

// Repaints the whole page from the current state. Later drawing covers earlier: grid and stations,
// planned paths, actual paths, numbers, and last the line for now.
void drawTrainGraph(World& w, Graphics& g) {
    const ConsoleState& c = w.console;
    const SimTime now = c.simTime;
    const GraphFrame frame = trainGraphFrame(now);
    const SimTime from = frame.from, to = frame.to;
    const GraphLines lines = graphLines(w.layout);
    const GraphGeometry geo(lines, frame);

    // The date of simulated day 0, from today's date and the days gone by.
    const CirculationDate today{c.simDay, c.simMonth, c.simYear};
    // At 939000 one day has gone by, so day 0 is yesterday's date.
    const CirculationDate firstDay = addDays(today, -int(now / tenthsPerDay));
    const std::vector<TrainPath> planned = plannedPaths(lines, w.tt.fileRecords, from, to, firstDay);
    const std::vector<TrainPath> actual = actualPaths(lines, w.traffic.graphEvents.events, w.tt.fileRecords, now);

    g.setFillStyle(SolidFill, Black);
    g.bar(0, 0, Graphics::width - 1, Graphics::height - 1);
    g.setTextStyle(DefaultFont, 1);
    g.setColor(LightCyan);
    g.outText(4, 4, "GRAFIKON VLAKOVEJ DOPRAVY");
    const std::string stamp = twoDigits(c.simDay) + "." + twoDigits(c.simMonth) + "." + std::to_string(c.simYear) +
                              "  " + clockText(now) + ":" + twoDigits(now / 10 % 60);
    g.setColor(White);
    g.outText(Graphics::width - 4 - g.textWidth(stamp), 4, stamp);

    drawTimeGrid(g, geo);
    drawStations(g, geo, lines);

    // Trains with an actual piece overlapping the window. Their number goes on the actual path
    // alone, so it is not written twice where plan and run lie close together.
    std::unordered_set<std::string> seen;
    for (const TrainPath& p : actual)
        for (const GraphSegment& s : p.segments)
            if (s.t2 >= from && s.t1 <= to) seen.insert(p.train);
    for (const TrainPath& p : planned)
        for (const GraphSegment& s : p.segments) drawPiece(g, geo, s, planColour);
    for (const TrainPath& p : actual)
        for (const GraphSegment& s : p.segments) drawPiece(g, geo, s, delayColour(s.delay));
    for (const TrainPath& p : planned)
        if (!seen.count(p.train)) labelRuns(g, geo, p, false);
    for (const TrainPath& p : actual) labelRuns(g, geo, p, true);

    const int nowX = px(geo.x(now));
    g.setColor(nowColour);
    g.setLineStyle(SolidLine);
    g.line(nowX, plotTop - 8, nowX, plotBottom + 4);
    drawLegend(g);
}

// The order matters: refreshTrainGraph does nothing until shown is set, and -1 matches no
// simulated second, which forces a drawing. The page is switched to only once drawn, so an old
// picture never appears.
void openTrainGraph(World& w) {
    TrainGraphScreen& s = w.graphScreen;
    s.shown = true;
    s.drawnSecond = -1;
    refreshTrainGraph(w);
    w.pc->showSecondPage(true);
}

// With shown cleared, later calls of refreshTrainGraph return at once.
void closeTrainGraph(World& w) {
    w.graphScreen.shown = false;
    w.pc->showSecondPage(false);
}

// Cheap to call often: it redraws only when the simulated second has changed or another event has
// been recorded, so ten tenths of one second cost one drawing unless a train event falls between
// them.
void refreshTrainGraph(World& w) {
    TrainGraphScreen& s = w.graphScreen;
    if (!s.shown) return;
    const SimTime second = w.console.simTime / 10;
    if (second == s.drawnSecond && w.traffic.graphEvents.recorded == s.drawnEvents) return;
    drawTrainGraph(w, w.pc->secondPage());
    s.drawnSecond = second;
    s.drawnEvents = w.traffic.graphEvents.recorded;
}
