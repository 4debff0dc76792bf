// The pieces of the layout validator, one concern to a file: the records on their own
// (layout_check_records.cpp), the diagram the sources draw (layout_drawn.cpp), the click
// rectangles (layout_check_clicks.cpp), the meeting points of the sections
// (layout_check_geometry.cpp), the lines and the signals' letters (layout_check_lines.cpp),
// the sets of the function keys (layout_check_keys.cpp) and what the program draws over the
// tracks (layout_check_picture.cpp). validator.cpp runs them in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/hit_tables.h"
#include "kvac/layout_source.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "traffic/depot_tables.h"

struct World;

namespace layoutChecks {

constexpr int W = Graphics::width, H = Graphics::height;

struct Pixel {
    int x, y;
};

using Point = DiagramPoint;

// "(x,y)" and "x1-x2 x y1-y2", as the messages write a point and a rectangle.
std::string pt(int x, int y);
std::string rectText(const HitRect& r);

// The click rectangles of an id, in the table's order.
std::vector<const HitRect*> rectsOf(int id);
// Inside the click area of an id: strictly inside one of its rectangles, or on a border that
// two of its rectangles share (where a bent line section passes from one into the next).
bool insideIdArea(int id, int x, int y);

// The timetable letter of the trains that run on a line in the direction of its flag.
Direction trainLetter(int line, LineDirection flag);

// The depot whose line is `line`, or whose line section `k` is; null for none. A depot's
// line and its trains answer to the depot's track at the station, its board element.
const DepotConstants* depotOfLine(int line);
const DepotConstants* depotOfLineSection(int k);
bool isDepotTrack(int id);

// The sources being checked and the messages found so far.
class LayoutCheck {
public:
    LayoutCheck(const LayoutSource& src, std::vector<std::string>& errors) : src(src), L(src.tables), errors(errors) {}

    std::string name(LayoutTable t, int i) const { return recordName(src, t, i); }
    void fault(LayoutTable t, int i, const std::string& field, const std::string& what) {
        errors.push_back(name(t, i) + ": " + field + ": " + what);
    }
    bool listed(LayoutTable t, int i) const { return src.origin(t, i).line != 0; }
    int signalIndex(int id) const { return findSignal(L, id); }
    int stationTrackIndex(int id) const { return findStationTrack(L, id); }
    // The station track formed by a track section, 0 for a switch.
    int stationTrackOfSection(int s) const { return findStationTrackOfSection(L, s); }

    const LayoutSource& src;
    const LayoutTables& L;
    std::vector<std::string>& errors;
};

struct Ref {
    LayoutTable table;
    int index;
    bool operator==(const Ref&) const = default;
};

// Draws with the program's own operations onto a screen of a colour the diagram never uses,
// and reports which pixels an operation changed.
class Probe {
public:
    explicit Probe(const LayoutTables& tables);
    ~Probe();
    World& world() { return *world_; }
    std::vector<Pixel> footprint(const std::function<void(World&)>& draw, std::vector<int>* colours = nullptr);

private:
    HeadlessPlatform pc_;
    std::unique_ptr<World> world_;
};

// The diagram as the sources draw it: every pixel of every section and signal, and which
// elements draw each pixel.
class DrawnLayout {
public:
    struct Drawn {
        Ref ref;
        int ownId;  // the click id the element answers to, 0 none
        std::vector<Pixel> pixels;
        std::vector<int> segment;  // for sections: the segment (0-based) each pixel belongs to
    };

    explicit DrawnLayout(const LayoutCheck& c);

    const std::vector<Drawn>& elements() const { return drawn_; }
    // Whether a section (not a signal) answering to the id draws the pixel.
    bool drawsPixel(int elementId, int x, int y) const;
    // The first element other than `except` that draws a pixel, or -1.
    int coveredElement(Pixel p, const std::function<bool(const Drawn&)>& except) const;
    Probe& probe() { return *probe_; }

private:
    int ownIdOf(LayoutTable t, int i) const;
    template <class Section>
    void addSection(LayoutTable t, int i, const Section& s);

    const LayoutCheck& c_;
    std::vector<Drawn> drawn_;
    std::unordered_map<int, std::vector<int>> owners_;
    std::unique_ptr<Probe> probe_;
};

void checkRecords(LayoutCheck& c);
void checkClickRectangles(LayoutCheck& c, const DrawnLayout& drawn);
void checkMeetingPoints(LayoutCheck& c);
void checkLineChains(LayoutCheck& c);
void checkLetters(LayoutCheck& c);
void checkKeySets(LayoutCheck& c);
void checkDrawnDiagram(LayoutCheck& c, DrawnLayout& drawn);

}  // namespace layoutChecks
