// The drawn elements against the click rectangles: each element inside its own, and none
// inside another's, where a click would pick the wrong element.
#include <set>

#include "common/element_ids.h"
#include "kvac/layout_checks.h"

namespace layoutChecks {

namespace {

// The fields of a record that place the pixel: a signal's centre, a section's segment.
std::string segmentField(const DrawnLayout::Drawn& d, int seg) {
    if (d.ref.table == LayoutTable::Signals) return "x, y";
    return "x" + std::to_string(seg + 1) + ".." + "y" + std::to_string(seg + 2);
}

// The record of the element a click id picks, for people.
std::string idName(const LayoutCheck& c, int id) {
    if (int i = c.signalIndex(id)) return c.name(LayoutTable::Signals, i);
    if (int i = c.stationTrackIndex(id)) return c.name(LayoutTable::StationTracks, i);
    if (isLineTrainId(id)) return "line section " + std::to_string(id - elementIds::lineTrainBase);
    return "element " + std::to_string(id);
}

}  // namespace

void checkClickRectangles(LayoutCheck& c, const DrawnLayout& drawn) {
    for (int i = 1; i <= c.src.recordCount(LayoutTable::Signals); ++i) {
        const Signal& s = c.L.signals[i];
        const std::vector<const HitRect*> rs = rectsOf(s.elementId);
        if (rs.empty()) continue;
        bool inside = false;
        for (const HitRect* r : rs) inside |= insideOpen(*r, s.x, s.y);
        if (!inside)
            c.fault(LayoutTable::Signals, i, "x, y",
                    "the centre " + pt(s.x, s.y) + " lies outside the click rectangle " + rectText(*rs[0]) +
                        " of id " + std::to_string(s.elementId));
    }
    for (const DrawnLayout::Drawn& d : drawn.elements()) {
        std::set<std::string> reported;
        for (std::size_t k = 0; k < d.pixels.size(); ++k) {
            const Pixel p = d.pixels[k];
            const std::string field = segmentField(d, d.segment.empty() ? 0 : d.segment[k]);
            if (d.ref.table != LayoutTable::Signals && d.ownId != 0 && !insideIdArea(d.ownId, p.x, p.y) &&
                !isDepotTrack(d.ownId)) {
                if (reported.insert(field + "out").second)
                    c.fault(d.ref.table, d.ref.index, field,
                            "drawn at " + pt(p.x, p.y) + ", outside the click rectangle of its id " +
                                std::to_string(d.ownId) + " (" + rectText(*rectsOf(d.ownId)[0]) + ")");
                continue;
            }
            for (const HitRect& r : elementHitTable) {
                if (r.id == d.ownId || !insideOpen(r, p.x, p.y)) continue;
                if (d.ref.table != LayoutTable::Signals) {
                    // A track meets the next one at a shared end point, and runs through the
                    // signals and marks that stand on it.
                    if (drawn.drawsPixel(r.id, p.x, p.y)) continue;
                    const int si = c.signalIndex(r.id);
                    if (si && (r.id <= 100 || r.id >= 201) && c.L.signals[si].y == p.y) continue;
                }
                if (reported.insert(field + std::to_string(r.id)).second)
                    c.fault(d.ref.table, d.ref.index, field,
                            "drawn at " + pt(p.x, p.y) + " inside the click rectangle " + rectText(r) + " of " +
                                idName(c, r.id) + ": a click there would pick the wrong element");
            }
        }
    }
}

}  // namespace layoutChecks
