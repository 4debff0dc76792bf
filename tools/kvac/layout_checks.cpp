// The small pieces every layout check shares: how a message writes a point and a rectangle,
// the click rectangles of an id, and the letter of the trains on a line.
#include "kvac/layout_checks.h"

namespace layoutChecks {

namespace {

bool inClosed(const HitRect& r, int x, int y) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; }

}  // namespace

std::string pt(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
std::string rectText(const HitRect& r) {
    return std::to_string(r.x1) + "-" + std::to_string(r.x2) + " x " + std::to_string(r.y1) + "-" + std::to_string(r.y2);
}

std::vector<const HitRect*> rectsOf(int id) {
    std::vector<const HitRect*> v;
    for (const HitRect& r : elementHitTable)
        if (r.id == id) v.push_back(&r);
    return v;
}

bool insideIdArea(int id, int x, int y) {
    int closed = 0;
    for (const HitRect* r : rectsOf(id)) {
        if (insideOpen(*r, x, y)) return true;
        if (inClosed(*r, x, y)) ++closed;
    }
    return closed >= 2;
}

// The timetable letter of the trains that run on a line in the direction of its flag. On the
// main line, the branch and the depot line at LH the letter is the flag's; on the cog line the
// trains run 'L' from OJ to KO, the flag's 'P' direction; the trains out of both depots keep
// the letter of the entry signal they meet (LH 'P', KO 'L').
Direction trainLetter(int line, LineDirection flag) {
    if (line == 8) return flag == LineDirection::P ? Direction::L : Direction::P;
    if (line == 9) return Direction::P;
    return static_cast<Direction>(letterOf(flag));
}

const DepotConstants* depotOfLine(int line) {
    for (const DepotConstants& d : depots)
        if (d.line == line) return &d;
    return nullptr;
}

const DepotConstants* depotOfLineSection(int k) {
    for (const DepotConstants& d : depots)
        if (d.stationEndSection == k || d.depotEndSection == k) return &d;
    return nullptr;
}

bool isDepotTrack(int id) {
    for (const DepotConstants& d : depots)
        if (d.boardElement == id) return true;
    return false;
}

}  // namespace layoutChecks
