// Drawing of the diagram's elements in their current state. No scene is kept: each operation
// paints its element completely over whatever the screen holds, and whoever changes a state
// calls it right afterwards.
#include "layout/diagram.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "common/element_ids.h"
#include "platform/platform.h"
#include "platform/pointer.h"

namespace {

// The small stroked font at this size is what every number and label of the diagram uses;
// its characters count as 6 pixels wide when a text is right-aligned.
constexpr int smallFontSize = 4;
constexpr int smallCharWidth = 6;

// A train number on a station track ends 40 pixels right of the track's left end, clear of
// the track's exit signal.
constexpr int numberEnd = 40;

// States that no colour is given for are shown like a free section.
int trackSectionColour(TrackSectionState state) {
    switch (state) {
        case TrackSectionState::Occupied: return Red;
        case TrackSectionState::Locked: return Green;
        case TrackSectionState::FileOnly: return White;
        case TrackSectionState::Closed: return Yellow;
        default: return DarkGray;
    }
}

int lineSectionColour(LineSectionState state) {
    switch (state) {
        case LineSectionState::Occupied: return Red;
        case LineSectionState::Closed: return Yellow;
        default: return DarkGray;
    }
}

struct SignalColours {
    int body, outline;
};

SignalColours signalColours(SignalState state) {
    switch (state) {
        case SignalState::Selected:
        case SignalState::FileQ: return {DarkGray, Green};
        case SignalState::Proceed: return {Green, Green};
        case SignalState::FileP: return {White, White};
        default: return {DarkGray, DarkGray};
    }
}

int departureDotColour(DepartureStage departureState) {
    switch (departureState) {
        case DepartureStage::Waiting: return Red;
        case DepartureStage::WithinFiveMinutes: return DarkGray;
        case DepartureStage::WithinTwoMinutes: return Yellow;
        default: return -1;  // ready, or anything else: no dot
    }
}

// Dot marks have no colour of their own; dark grey keeps them with the free track they sit on.
constexpr int dotMarkColour = DarkGray;

enum class SignalShape { None, Triangle, ReversedTriangle, DotMark };

SignalShape signalShape(int id) {
    // The cog line's signals 40, 41 and 216 point the other way round than the rest.
    if (id == 40 || id == 41 || id == 216) return SignalShape::ReversedTriangle;
    if ((id >= 1 && id <= 39) || (id >= elementIds::firstLineSignal && id <= elementIds::lastLineSignal))
        return SignalShape::Triangle;
    if (id >= elementIds::firstDotMark && id <= elementIds::lastDotMark) return SignalShape::DotMark;
    return SignalShape::None;
}

struct TrackLabel {
    int section;
    int x1, y1, x2, y2;  // the box that is cleared
    int textX, textY;
    const char* text;
};

const TrackLabel trackLabels[] = {
    {1, 583, 258, 591, 266, 585, 256, "1"},     {2, 583, 246, 591, 254, 585, 244, "2"},
    {23, 493, 342, 501, 350, 495, 340, "1"},    {24, 493, 330, 501, 338, 495, 328, "2"},
    {35, 307, 342, 315, 350, 309, 340, "1"},    {36, 307, 354, 315, 362, 309, 352, "3"},
    {41, 333, 282, 341, 290, 335, 280, "1"},    {42, 333, 270, 341, 278, 335, 268, "2"},
    {65, 106, 318, 114, 326, 108, 316, "4"},    {66, 106, 330, 114, 338, 108, 328, "2"},
    {67, 106, 342, 114, 350, 108, 340, "1"},    {68, 106, 354, 114, 362, 108, 352, "3"},
    {86, 541, 138, 549, 146, 543, 136, "1"},    {87, 541, 126, 549, 134, 543, 124, "2"},
    {100, 355, 138, 363, 146, 357, 136, "1"},   {101, 355, 150, 363, 158, 357, 148, "3"},
    {116, 145, 126, 153, 134, 147, 124, "2"},   {117, 145, 138, 153, 146, 147, 136, "1"},
    {118, 145, 150, 153, 158, 147, 148, "3"},   {119, 145, 174, 153, 182, 147, 172, "7"},
    {121, 145, 186, 159, 194, 147, 184, "9a"},  {122, 140, 198, 159, 206, 141, 196, "11a"},
    {133, 74, 186, 83, 194, 76, 184, "9"},      {134, 71, 198, 85, 206, 73, 196, "11"},
    {147, 147, 246, 155, 254, 149, 244, "1"},   {148, 147, 258, 155, 266, 149, 256, "2"},
};

// The open line between two neighbouring stations: its line sections in ascending order, where
// its train list is drawn and which direction flag orders the list. The two depot lines have
// no list.
struct LineGroup {
    int sections[3];  // 0 where a line has only two sections
    bool hasList;
    int x, y;
};

constexpr LineGroup lineGroups[lineCount + 1] = {
    {{0, 0, 0}, false, 0, 0},
    {{1, 2, 0}, true, 565, 360},
    {{3, 4, 0}, true, 385, 360},
    {{5, 6, 0}, true, 200, 360},
    {{7, 8, 9}, true, 210, 300},
    {{10, 11, 0}, true, 0, 360},
    {{12, 13, 14}, true, 435, 150},
    {{15, 16, 17}, true, 245, 150},
    {{18, 19, 20}, true, 0, 260},
    {{21, 22, 0}, false, 0, 0},
    {{23, 24, 0}, false, 0, 0},
};

// Code page 437 arrows of the bitmap font.
constexpr char arrowLeft = 27, arrowRight = 26, arrowUp = 24, arrowDown = 25;

struct DirectionBox {
    int flag;
    int x1, y1, x2, y2;
    int glyphX, glyphY;
    char glyphL, glyphP;
};

// Flag 5's line leaves the diagram at the left edge and comes back at the right edge, so it
// has a box at each.
const DirectionBox directionBoxes[] = {
    {1, 528, 283, 538, 293, 530, 285, arrowLeft, arrowRight},
    {2, 400, 331, 410, 341, 402, 333, arrowRight, arrowLeft},
    {3, 214, 331, 224, 341, 216, 333, arrowRight, arrowLeft},
    {4, 225, 271, 235, 281, 227, 273, arrowRight, arrowLeft},
    {5, 0, 331, 10, 341, 0, 333, arrowRight, arrowLeft},
    {5, 628, 127, 638, 137, 630, 129, arrowRight, arrowLeft},
    {6, 448, 127, 458, 137, 450, 129, arrowRight, arrowLeft},
    {7, 260, 127, 270, 137, 262, 129, arrowRight, arrowLeft},
    {8, 6, 216, 16, 226, 8, 218, arrowUp, arrowDown},
    {9, 620, 220, 630, 230, 622, 222, arrowLeft, arrowRight},
    {10, 65, 220, 75, 230, 67, 222, arrowRight, arrowLeft},
};

void clearBox(Graphics& g, int x1, int y1, int x2, int y2) {
    g.setFillStyle(EmptyFill, Black);
    g.bar(x1, y1, x2, y2);
}

void writeSmall(Graphics& g, int colour, int x, int y, std::string_view text) {
    g.setColor(colour);
    g.setTextStyle(SmallFont, smallFontSize);
    g.outText(x, y, text);
}

bool present(int x, int y) { return x != 0 || y != 0; }

// A train number of n characters ending at x1 + 40 on the row of s, on a cleared background.
void writeTrainNumberAt(Graphics& g, const TrackSection& s, std::string_view number, int colour) {
    int n = int(number.size());
    clearBox(g, s.x1 + numberEnd - (smallCharWidth * n + 2), s.y1 - 4, s.x1 + numberEnd, s.y1 + 4);
    writeSmall(g, colour, s.x1 + numberEnd - smallCharWidth * n, s.y1 - 6, number);
}

}  // namespace

Graphics& DiagramView::gfx() const { return pc->gfx(); }

namespace {

// The line of each line section, from the groups: the movement and the dispatcher ask it for
// every section at every scan.
constexpr std::array<uint8_t, lineSectionCount + 1> lineOfSectionTable = [] {
    std::array<uint8_t, lineSectionCount + 1> t{};
    for (int line = lineCount; line >= 1; --line)
        for (int s : lineGroups[line].sections)
            if (0 < s && s <= lineSectionCount) t[std::size_t(s)] = uint8_t(line);
    return t;
}();

}  // namespace

int lineOfSection(int lineSection) {
    return unsigned(lineSection) < lineOfSectionTable.size() ? lineOfSectionTable[std::size_t(lineSection)] : 0;
}

// The station ends of the depot lines are described twice, as a station's track section and
// as the depot line's sections, drawn on the same pixels.
struct SharedPixels {
    int trackSection;
    int lineSections[2];
};
constexpr SharedPixels depotLineEnds[] = {{3, {21, 22}}, {136, {23, 0}}};

// A section whose first point is absent draws nothing: its lines would start wherever the
// previous drawing left the pen.
void drawTrackSection(DiagramView d, int index) {
    if (index < 1 || index > trackSectionCount) return;
    const TrackSection& s = d.layout.trackSections[index];
    if (!present(s.x1, s.y1)) return;
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    g.setColor(trackSectionColour(s.state));
    g.moveTo(s.x1, s.y1);
    if (present(s.x2, s.y2)) g.lineTo(s.x2, s.y2);
    if (present(s.x3, s.y3)) g.lineTo(s.x3, s.y3);
    // A train running out onto the depot line frees the station's section behind it while it
    // is on the line: the freed track must not paint over it (nor over a closed line).
    if (s.state != TrackSectionState::Free) return;
    for (const SharedPixels& shared : depotLineEnds) {
        if (shared.trackSection != index) continue;
        for (int k : shared.lineSections)
            if (k != 0 && d.layout.lineSections[k].state != LineSectionState::Free && d.layout.lineSections[k].state != LineSectionState::Reserved) drawLineSection(d, k);
    }
}

void drawLineSection(DiagramView d, int index) {
    if (index < 1 || index > lineSectionCount) return;
    const LineSection& s = d.layout.lineSections[index];
    if (!present(s.x[0], s.y[0])) return;
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    g.setColor(lineSectionColour(s.state));
    // The two drawn-only sections are the short lines that leave the simulated railway.
    g.setLineStyle(index == 25 || index == 26 ? DottedLine : SolidLine);
    g.moveTo(s.x[0], s.y[0]);
    for (int i = 1; i < 6; ++i)
        if (present(s.x[i], s.y[i])) g.lineTo(s.x[i], s.y[i]);
    g.setLineStyle(SolidLine);
}

void drawSignal(DiagramView d, int index) {
    if (index < 1 || index > signalCount) return;
    const Signal& sig = d.layout.signals[index];
    SignalShape shape = signalShape(sig.elementId);
    if (shape == SignalShape::None || (sig.direction != Direction::L && sig.direction != Direction::P)) return;
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    g.setLineStyle(SolidLine);
    const int x = sig.x, y = sig.y;

    if (shape == SignalShape::DotMark) {
        g.setColor(dotMarkColour);
        if (sig.direction == Direction::L) {
            g.line(x + 3, y - 5, x + 3, y - 3);
            g.circle(x, y - 4, 1);
        } else {
            g.line(x - 3, y + 3, x - 3, y + 5);
            g.circle(x, y + 4, 1);
        }
        return;
    }

    bool pointsLeft = (sig.direction == Direction::L) == (shape == SignalShape::Triangle);
    struct Segment { int x1, y1, x2, y2; };
    // The first three segments are the outline, the last two fill the inside.
    const Segment left[5] = {{x + 2, y - 3, x + 2, y + 3}, {x + 2, y - 3, x - 1, y}, {x - 1, y, x + 2, y + 3},
                             {x + 1, y - 1, x + 1, y + 1}, {x - 1, y, x + 2, y}};
    const Segment right[5] = {{x - 2, y - 3, x - 2, y + 3}, {x - 2, y - 3, x + 1, y}, {x - 2, y + 3, x + 1, y},
                              {x - 1, y - 2, x - 1, y + 2}, {x - 2, y, x + 1, y}};
    const Segment* seg = pointsLeft ? left : right;
    SignalColours c = signalColours(sig.state);
    g.setColor(c.body);
    for (int i = 0; i < 5; ++i) g.line(seg[i].x1, seg[i].y1, seg[i].x2, seg[i].y2);
    g.setColor(c.outline);
    for (int i = 0; i < 3; ++i) g.line(seg[i].x1, seg[i].y1, seg[i].x2, seg[i].y2);
}

void drawStandingTrain(DiagramView d, int stationTrackId) {
    int t = findStationTrack(d.layout, stationTrackId);
    if (t == 0) return;
    const StationTrack& track = d.layout.stationTracks[t];
    // Dead-end and depot tracks hold trains too, but only running tracks show them.
    if (track.trackKind != 'D' || track.trainNumber.empty()) return;
    if (track.section < 1 || track.section > trackSectionCount) return;
    const TrackSection& s = d.layout.trackSections[track.section];
    std::string_view number = track.trainNumber.view();
    const int n = int(number.size());
    const int dotX = s.x1 + 35 - smallCharWidth * n;
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);

    showTrackNumber(d, track.section, false);
    drawTrackSection(d, track.section);
    clearBox(g, s.x1, s.y1 - 4, s.x2, s.y1 + 4);
    if (track.departureState == DepartureStage::Ready) {
        g.setColor(Black);
        g.setFillStyle(EmptyFill, Black);
        g.pieSlice(dotX, s.y1, 0, 360, 2);
    }
    g.setLineStyle(SolidLine);
    g.setColor(Red);
    g.line(s.x1, s.y1, s.x2, s.y1);
    int dot = departureDotColour(track.departureState);
    if (dot >= 0) {
        g.setColor(dot);
        g.setFillStyle(SolidFill, dot);
        g.pieSlice(dotX, s.y1, 0, 360, 2);
    }
    writeTrainNumberAt(g, s, number, Red);
}

void showTrackNumber(DiagramView d, int trackSection, bool visible) {
    for (const TrackLabel& l : trackLabels) {
        if (l.section != trackSection) continue;
        Graphics& g = d.gfx();
        PointerHidden hidden(*d.pc);
        clearBox(g, l.x1, l.y1, l.x2, l.y2);
        writeSmall(g, visible ? DarkGray : Black, l.textX, l.textY, l.text);
        return;
    }
}

void drawLineTrainList(DiagramView d, int lineSection, const LineDirections& directions) {
    int line = lineOfSection(lineSection);
    if (line == 0 || !lineGroups[line].hasList) return;
    const LineGroup& group = lineGroups[line];

    std::string_view e[3];
    for (int i = 0; i < 3; ++i)
        if (group.sections[i] != 0) e[i] = d.layout.lineSections[group.sections[i]].trainNumber.view();
    // The list runs in the direction of travel: the train that will arrive first comes first.
    if (directions[line] == LineDirection::P) std::swap(e[0], e[2]);
    // A train occupying two sections at once is listed once; the gaps close upwards.
    if (e[1] == e[2]) e[2] = {};
    if (e[0] == e[1]) e[1] = {};
    if (e[1].empty()) std::swap(e[1], e[2]);
    if (e[0].empty()) std::swap(e[0], e[1]);
    if (e[1].empty()) std::swap(e[1], e[2]);

    const int x = group.x, y = group.y;
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    clearBox(g, x, y - 4, x + 35, e[2].empty() ? y + 18 : y + 24);
    for (int i = 0; i < 3; ++i)
        if (!e[i].empty()) writeSmall(g, LightCyan, x + 35 - smallCharWidth * int(e[i].size()), y - 6 + 10 * i, e[i]);
}

void drawEntryTrainNumber(DiagramView d, int routeTarget, std::string_view trainNumber) {
    if (routeTarget < 1 || routeTarget > trackSectionCount) return;
    const TrackSection& s = d.layout.trackSections[routeTarget];
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    writeTrainNumberAt(g, s, trainNumber, Green);
}

void drawLineDirections(DiagramView d, const LineDirections& directions) {
    constexpr int boxes = keptSlot::directionBoxes;
    static_assert(std::size(directionBoxes) == boxes);
    Graphics& g = d.gfx();
    PointerHidden hidden(*d.pc);
    // A box holds nothing but its arrow or none, so a box whose pixels are still those it was
    // last drawn with for the same arrow would be drawn the same again.
    char glyphs[boxes];
    uint64_t looks[boxes];
    bool anyArrow = false;
    for (int i = 0; i < boxes; ++i) {
        const DirectionBox& b = directionBoxes[i];
        const LineDirection flag = directions[b.flag];
        glyphs[i] = flag == LineDirection::L ? b.glyphL : flag == LineDirection::P ? b.glyphP : ' ';
        looks[i] = uint8_t(glyphs[i]);
        anyArrow = anyArrow || glyphs[i] != ' ';
    }
    const uint32_t shown = g.keptAreasShown(keptSlot::firstDirectionBox, boxes, looks);
    for (int i = 0; i < boxes; ++i) {
        if ((shown >> i) & 1) continue;
        const DirectionBox& b = directionBoxes[i];
        clearBox(g, b.x1, b.y1, b.x2, b.y2);
        if (glyphs[i] != ' ') {
            g.setColor(LightGreen);
            g.setTextStyle(DefaultFont, 1);
            g.outText(b.glyphX, b.glyphY, std::string_view(&glyphs[i], 1));
        }
        g.keepArea(keptSlot::firstDirectionBox + i, b.x1, b.y1, b.x2, b.y2, looks[i]);
    }
    // The drawing style afterwards is what drawing every box leaves.
    g.setFillStyle(EmptyFill, Black);
    if (anyArrow) {
        g.setColor(LightGreen);
        g.setTextStyle(DefaultFont, 1);
    }
}
