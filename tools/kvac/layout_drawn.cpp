// The diagram as the sources draw it. Sections are walked as the graphics library draws a
// line; signals, and whatever else is checked against them, are drawn by the program's own
// operations on a probe's screen, so what is checked is what the dispatcher will see.
#include "common/element_ids.h"
#include "console/world.h"
#include "kvac/layout_checks.h"
#include "layout/diagram.h"
#include "timetable/calendar.h"

namespace layoutChecks {

namespace {

// A colour the diagram never uses.
constexpr int sentinel = LightMagenta;

}  // namespace

Probe::Probe(const LayoutTables& tables)
    : pc_(".", CalendarDate{validityFirstDay.year, validityFirstDay.month, validityFirstDay.day}, 0),
      world_(std::make_unique<World>(pc_)) {
    world_->layout = tables;
    Graphics& g = world_->gfx();
    g.setFillStyle(SolidFill, sentinel);
    g.bar(0, 0, W - 1, H - 1);
}

Probe::~Probe() = default;

std::vector<Pixel> Probe::footprint(const std::function<void(World&)>& draw, std::vector<int>* colours) {
    draw(*world_);
    Graphics& g = world_->gfx();
    std::vector<Pixel> changed;
    const uint8_t* px = g.pixels();
    for (int i = 0; i < W * H; ++i)
        if (px[i] != sentinel) {
            changed.push_back({i % W, i / W});
            if (colours) colours->push_back(px[i]);
        }
    for (Pixel p : changed) g.putPixel(p.x, p.y, sentinel);
    return changed;
}

int DrawnLayout::ownIdOf(LayoutTable t, int i) const {
    if (t == LayoutTable::TrackSections) {
        int st = c_.stationTrackOfSection(i);
        return st ? c_.L.stationTracks[st].elementId : 0;
    }
    if (t == LayoutTable::LineSections) {
        if (i <= 20) return elementIds::lineTrainBase + i;
        // The depot lines answer to their depot tracks: F3 and F5 on 103 and 151 show them.
        const DepotConstants* depot = depotOfLineSection(i);
        return depot ? depot->boardElement : 0;
    }
    const int id = c_.L.signals[i].elementId;
    return rectsOf(id).empty() ? 0 : id;
}

template <class Section>
void DrawnLayout::addSection(LayoutTable t, int i, const Section& s) {
    Drawn d{{t, i}, ownIdOf(t, i), {}, {}};
    const std::vector<Point> p = sectionPoints(s);
    for (std::size_t k = 1; k < p.size(); ++k)
        forEachLinePixel(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, [&](int x, int y, int) {
            d.pixels.push_back({x, y});
            d.segment.push_back(int(k - 1));
        });
    drawn_.push_back(std::move(d));
}

DrawnLayout::DrawnLayout(const LayoutCheck& c) : c_(c) {
    for (int i = 1; i <= c.src.recordCount(LayoutTable::TrackSections); ++i)
        if (c.listed(LayoutTable::TrackSections, i)) addSection(LayoutTable::TrackSections, i, c.L.trackSections[i]);
    for (int k = 1; k <= lineSectionCount; ++k) addSection(LayoutTable::LineSections, k, c.L.lineSections[k]);
    probe_ = std::make_unique<Probe>(c.L);
    for (int i = 1; i <= c.src.recordCount(LayoutTable::Signals); ++i) {
        Drawn d{{LayoutTable::Signals, i}, ownIdOf(LayoutTable::Signals, i), {}, {}};
        d.pixels = probe_->footprint([i](World& w) {
            w.gfx().setColor(White);  // a dot mark takes the current colour
            drawSignal(w, i);
        });
        drawn_.push_back(std::move(d));
    }
    for (std::size_t e = 0; e < drawn_.size(); ++e)
        for (Pixel p : drawn_[e].pixels) owners_[p.y * W + p.x].push_back(int(e));
}

bool DrawnLayout::drawsPixel(int elementId, int x, int y) const {
    auto it = owners_.find(y * W + x);
    if (it == owners_.end()) return false;
    for (int e : it->second)
        if (drawn_[e].ownId == elementId && drawn_[e].ref.table != LayoutTable::Signals) return true;
    return false;
}

int DrawnLayout::coveredElement(Pixel p, const std::function<bool(const Drawn&)>& except) const {
    auto it = owners_.find(p.y * W + p.x);
    if (it == owners_.end()) return -1;
    for (int e : it->second)
        if (!except(drawn_[e])) return e;
    return -1;
}

}  // namespace layoutChecks
