// What the program draws over and beside the tracks (the fixed decorations, the lines' train
// lists and direction boxes, the track-number labels) must not cover a drawn element, and a
// label must read its track's number.
#include <algorithm>
#include <set>

#include "console/world.h"
#include "kvac/layout_checks.h"
#include "layout/diagram.h"

namespace layoutChecks {

namespace {

std::vector<Pixel> textPixels(Probe& probe, const std::string& text) {
    return probe.footprint([&text](World& w) {
        Graphics& g = w.gfx();
        g.setColor(DarkGray);
        g.setTextStyle(SmallFont, 4);
        g.outText(100, 100, text);
    });
}

// A set of pixels moved to the origin, for comparing drawings wherever they stand.
std::set<std::pair<int, int>> shape(const std::vector<Pixel>& pixels) {
    int mx = W, my = H;
    for (Pixel p : pixels) mx = std::min(mx, p.x), my = std::min(my, p.y);
    std::set<std::pair<int, int>> s;
    for (Pixel p : pixels) s.insert({p.x - mx, p.y - my});
    return s;
}

// Reports each element that draws a pixel of `pixels`, once.
void reportCover(LayoutCheck& c, const DrawnLayout& drawn, const std::string& what, const std::vector<Pixel>& pixels,
                 const std::function<bool(const DrawnLayout::Drawn&)>& except = [](const DrawnLayout::Drawn&) { return false; }) {
    std::set<int> reported;
    for (Pixel p : pixels) {
        int e = drawn.coveredElement(p, except);
        if (e < 0 || !reported.insert(e).second) continue;
        const DrawnLayout::Drawn& d = drawn.elements()[e];
        c.fault(d.ref.table, d.ref.index, d.ref.table == LayoutTable::Signals ? "x, y" : "points",
                "drawn at " + pt(p.x, p.y) + ", where " + what + " covers it");
    }
}

// The labels sit in a gap of their own track and read its number.
void checkTrackLabels(LayoutCheck& c, DrawnLayout& drawn) {
    for (int s = 1; s <= trackSectionCount; ++s) {
        std::vector<int> colours;
        const std::vector<Pixel> box = drawn.probe().footprint([s](World& w) { showTrackNumber(w, s, true); }, &colours);
        if (box.empty()) continue;
        const std::string labelName = "the track-number label of section " + std::to_string(s);
        const int st = s <= c.src.recordCount(LayoutTable::TrackSections) ? c.stationTrackOfSection(s) : 0;
        if (!st || !c.listed(LayoutTable::TrackSections, s)) {
            c.errors.push_back(std::string(layoutSourceFile(LayoutTable::TrackSections)) + ": trackSection " +
                                std::to_string(s) + ": the diagram labels this section as a track, so it must be the section of a station track");
            continue;
        }
        const StationTrack& t = c.L.stationTracks[st];
        const TrackSection& sec = c.L.trackSections[s];
        int x1 = W, y1 = H, x2 = -1, y2 = -1;
        for (Pixel p : box) {
            x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
        }
        if (!(sec.y1 > y1 && sec.y1 < y2 && sec.x1 < x1 && x2 < sec.x2))
            c.fault(LayoutTable::TrackSections, s, "x1..y2",
                    "the track line " + pt(sec.x1, sec.y1) + "-" + pt(sec.x2, sec.y2) + " does not run through " +
                        labelName + ", box " + pt(x1, y1) + "-" + pt(x2, y2));
        reportCover(c, drawn, labelName, box, [s](const DrawnLayout::Drawn& d) {
            return d.ref.table == LayoutTable::TrackSections && d.ref.index == s;
        });
        // The glyphs of the label against the track's number in the same font.
        std::vector<Pixel> glyphs;
        for (std::size_t k = 0; k < box.size(); ++k)
            if (colours[k] != Black) glyphs.push_back(box[k]);
        if (shape(glyphs) != shape(textPixels(drawn.probe(), t.trackLabel.str())))
            c.fault(LayoutTable::StationTracks, st, "trackLabel",
                    "\"" + t.trackLabel.str() + "\" is not what the diagram writes in " + labelName);
    }
}

}  // namespace

void checkDrawnDiagram(LayoutCheck& c, DrawnLayout& drawn) {
    World& w = drawn.probe().world();
    reportCover(c, drawn, "the fixed decorations of the diagram (tick marks, station names, hatched boxes, halts)",
                drawn.probe().footprint([](World& w) { drawStaticDiagram(w); }));

    // Every train list with three trains in it, and every direction arrow.
    for (int line = 1; line <= 8; ++line) {
        std::vector<int> ks;
        for (int k = 1; k <= simulatedLineSections; ++k)
            if (lineOfSection(k) == line) ks.push_back(k);
        const LayoutTables saved = w.layout;
        const char* numbers[3] = {"N8101", "N8102", "N8103"};
        for (std::size_t j = 0; j < ks.size(); ++j) w.layout.lineSections[ks[j]].trainNumber = numbers[j];
        w.ilk.lineDirections[line] = LineDirection::P;  // a two-section line lists its trains on three rows then
        reportCover(c, drawn, "the train list of line " + std::to_string(line),
                    drawn.probe().footprint([k = ks[0]](World& w) { drawLineTrainList(w, k, w.ilk.lineDirections); }));
        w.layout = saved;
        w.ilk.lineDirections[line] = LineDirection::Unclaimed;
    }
    for (LineDirection flag : {LineDirection::L, LineDirection::P}) {
        for (int line = 1; line <= lineCount; ++line) w.ilk.lineDirections[line] = flag;
        reportCover(c, drawn, "a line-direction box", drawn.probe().footprint([](World& w) { drawLineDirections(w, w.ilk.lineDirections); }));
    }
    for (int line = 1; line <= lineCount; ++line) w.ilk.lineDirections[line] = LineDirection::Unclaimed;

    checkTrackLabels(c, drawn);
}

}  // namespace layoutChecks
