// The checks of the layout data. They come in three groups: the records on their own (ranges,
// ids, references), the records against what the program fixes itself (click rectangles,
// track-number labels, decorations, line tables, the sets of the function keys, the trainset
// stations), and the geometry that later checks build on (sections that meet share an end
// point). Drawn footprints are taken from the program's own drawing operations, so what is
// checked is what the dispatcher will see.
#include "kvac/validator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>

#include "common/element_ids.h"
#include "console/hit_tables.h"
#include "console/world.h"
#include "interlocking/interlocking.h"
#include "layout/diagram.h"
#include "platform/headless.h"
#include "timetable/trainsets.h"

namespace {

constexpr int W = Graphics::width, H = Graphics::height;

struct Pixel {
    int x, y;
};

using Point = DiagramPoint;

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

bool inClosed(const HitRect& r, int x, int y) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; }

// Inside the click area of an id: strictly inside one of its rectangles, or on a border that
// two of its rectangles share (where a bent line section passes from one into the next).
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
char trainLetter(int line, char flag) {
    if (line == 8) return flag == 'P' ? 'L' : 'P';
    if (line == 9) return 'P';
    return flag;
}

struct Ref {
    LayoutTable table;
    int index;
    bool operator==(const Ref&) const = default;
};

class Validator {
public:
    Validator(const LayoutSource& src, std::vector<std::string>& errors) : src_(src), L_(src.tables), errors_(errors) {}

    void run() {
        records();
        if (!errors_.empty()) return;  // geometry on broken references would only repeat them
        rasterise();
        clickRectangles();
        meetingPoints();
        lineChains();
        letters();
        keySets();
        drawnDiagram();
    }

private:
    std::string name(LayoutTable t, int i) const { return recordName(src_, t, i); }
    void fault(LayoutTable t, int i, const std::string& field, const std::string& what) {
        errors_.push_back(name(t, i) + ": " + field + ": " + what);
    }
    bool listed(LayoutTable t, int i) const { return src_.origin(t, i).line != 0; }
    int signalIndex(int id) const { return findSignal(L_, id); }
    int stationTrackIndex(int id) const { return findStationTrack(L_, id); }
    int stationTrackOfSection(int s) const { return findStationTrackOfSection(L_, s); }

    // ----- the records on their own -----

    void records() {
        const int nTs = src_.recordCount(LayoutTable::TrackSections);
        for (int i = 1; i <= nTs; ++i) {
            if (!listed(LayoutTable::TrackSections, i)) continue;
            const TrackSection& s = L_.trackSections[i];
            if (s.length <= 0) fault(LayoutTable::TrackSections, i, "length", "must be more than 0 metres");
            if (s.length > longestSection)
                fault(LayoutTable::TrackSections, i, "length",
                      std::to_string(s.length) + " is longer than the program takes, " + std::to_string(longestSection) + " metres");
            if ((s.x3 != 0 || s.y3 != 0) && s.x2 == 0 && s.y2 == 0)
                fault(LayoutTable::TrackSections, i, "x2", "a third point needs a second one before it");
        }

        for (int k = 1; k <= lineSectionCount; ++k) {
            if (!listed(LayoutTable::LineSections, k)) {
                errors_.push_back(std::string(layoutSourceFile(LayoutTable::LineSections)) + ": lineSection " +
                                  std::to_string(k) + ": missing; the line table has entries 1.." +
                                  std::to_string(lineSectionCount));
                continue;
            }
            const LineSection& s = L_.lineSections[k];
            if (s.length <= 0) fault(LayoutTable::LineSections, k, "length", "must be more than 0 metres");
            if (s.length > longestSection)
                fault(LayoutTable::LineSections, k, "length",
                      std::to_string(s.length) + " is longer than the program takes, " + std::to_string(longestSection) + " metres");
            for (int i = 1; i < 6; ++i)
                if ((s.x[i] != 0 || s.y[i] != 0) && s.x[i - 1] == 0 && s.y[i - 1] == 0)
                    fault(LayoutTable::LineSections, k, "x" + std::to_string(i + 1), "a point needs the one before it");
            const std::pair<const char*, int> next[2] = {{"nextP", s.nextP}, {"nextL", s.nextL}};
            for (auto [field, v] : next) {
                if (k > simulatedLineSections) {
                    if (v != 0) fault(LayoutTable::LineSections, k, field, "must be 0: this section is drawn only");
                } else if (v != 0 && !(v >= 1 && v <= simulatedLineSections) &&
                           !(isEntrySignal(v) && signalIndex(v))) {
                    fault(LayoutTable::LineSections, k, field,
                          std::to_string(v) + " is neither 0, a line section 1..24 nor an entry signal of the table");
                }
            }
        }

        std::set<int> ids;
        for (int i = 1; i <= src_.recordCount(LayoutTable::Signals); ++i) {
            const Signal& s = L_.signals[i];
            const int id = s.elementId;
            if (!ids.insert(id).second) fault(LayoutTable::Signals, i, "elementId", "is used by an earlier signal too");
            const bool station = id >= 1 && id <= 100, line = id >= 201 && id <= 250;
            if (!station && !line)
                fault(LayoutTable::Signals, i, "elementId",
                      std::to_string(id) + " is no signal id (1..50 signals, 51..100 dot marks, 201..250 line signals)");
            if (s.direction != 'L' && s.direction != 'P')
                fault(LayoutTable::Signals, i, "direction", "must be \"L\" or \"P\"");
            if (station && (s.section < 1 || s.section > trackSectionCount || !listed(LayoutTable::TrackSections, s.section)))
                fault(LayoutTable::Signals, i, "section", std::to_string(s.section) + " is no track section of the layout");
            if (line && (s.section < 1 || s.section > simulatedLineSections))
                fault(LayoutTable::Signals, i, "section", std::to_string(s.section) + " is no line section 1..24");
            if (isExitSignal(id) && station && stationTrackOfSection(s.section) == 0)
                fault(LayoutTable::Signals, i, "section",
                      "an exit signal guards a station track, but section " + std::to_string(s.section) + " is none");
        }

        std::set<int> trackIds;
        std::set<int> sections;
        for (int i = 1; i <= src_.recordCount(LayoutTable::StationTracks); ++i) {
            const StationTrack& t = L_.stationTracks[i];
            const LayoutTable T = LayoutTable::StationTracks;
            if (t.elementId < 101 || t.elementId > 153)
                fault(T, i, "elementId", std::to_string(t.elementId) + " is outside the station-track ids 101..153");
            if (!trackIds.insert(t.elementId).second) fault(T, i, "elementId", "is used by an earlier station track too");
            if (!listed(LayoutTable::TrackSections, t.section))
                fault(T, i, "section", std::to_string(t.section) + " is no track section of the layout");
            else if (!sections.insert(t.section).second)
                fault(T, i, "section", "track section " + std::to_string(t.section) +
                                           " already forms another station track; each track needs its own");
            for (auto [field, v] : {std::pair<const char*, int>{"exitSignalL", t.exitSignalL}, {"exitSignalP", t.exitSignalP}})
                if (v != 0 && (v > 50 || !signalIndex(v)))
                    fault(T, i, field, std::to_string(v) + " is neither 0 nor a route-start signal of the table");
            if (t.stationIndex < 1 || t.stationIndex > stationCount)
                fault(T, i, "stationIndex", std::to_string(t.stationIndex) + " is outside 1..11");
            if (t.trackKind != 'D' && t.trackKind != 'S' && t.trackKind != 'T')
                fault(T, i, "trackKind", "must be \"D\", \"S\" or \"T\"");
            if (t.trackKind != 'T' && t.trackLabel.empty())
                fault(T, i, "trackLabel", "a running track or siding needs its number");
            if (listed(LayoutTable::TrackSections, t.section)) {
                const TrackSection& s = L_.trackSections[t.section];
                if (s.y1 != s.y2 || s.x1 >= s.x2 || s.x3 != 0 || s.y3 != 0)
                    fault(T, i, "section",
                          "track section " + std::to_string(t.section) +
                              " must be a level line drawn from its left end, x1 < x2, y1 = y2, no third point: "
                              "a standing train's number is written from x1");
            }
        }
        for (int id = 101; id <= 153; ++id)
            if (!trackIds.count(id))
                errors_.push_back(std::string(layoutSourceFile(LayoutTable::StationTracks)) + ": stationTrack " +
                                  std::to_string(id) + ": missing; every id 101..153 is a station track");
    }

    // ----- pixels of the drawn elements -----

    struct Drawn {
        Ref ref;
        int ownId;  // the click id the element answers to, 0 none
        std::vector<Pixel> pixels;
        std::vector<int> segment;  // for sections: the segment (0-based) each pixel belongs to
    };

    int ownIdOf(LayoutTable t, int i) const {
        if (t == LayoutTable::TrackSections) {
            int st = stationTrackOfSection(i);
            return st ? L_.stationTracks[st].elementId : 0;
        }
        if (t == LayoutTable::LineSections) {
            if (i <= 20) return elementIds::lineTrainBase + i;
            // The depot lines answer to their depot tracks: F3 and F5 on 103 and 151 show them.
            if (i == 21 || i == 22) return 103;
            if (i == 23 || i == 24) return 151;
            return 0;
        }
        const int id = L_.signals[i].elementId;
        return rectsOf(id).empty() ? 0 : id;
    }

    template <class Section>
    void addSection(LayoutTable t, int i, const Section& s) {
        Drawn d{{t, i}, ownIdOf(t, i), {}, {}};
        const std::vector<Point> p = sectionPoints(s);
        for (std::size_t k = 1; k < p.size(); ++k)
            forEachLinePixel(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, [&](int x, int y, int) {
                d.pixels.push_back({x, y});
                d.segment.push_back(int(k - 1));
            });
        drawn_.push_back(std::move(d));
    }

    void rasterise() {
        for (int i = 1; i <= src_.recordCount(LayoutTable::TrackSections); ++i)
            if (listed(LayoutTable::TrackSections, i)) addSection(LayoutTable::TrackSections, i, L_.trackSections[i]);
        for (int k = 1; k <= lineSectionCount; ++k) addSection(LayoutTable::LineSections, k, L_.lineSections[k]);
        probe_ = std::make_unique<Probe>(L_);
        for (int i = 1; i <= src_.recordCount(LayoutTable::Signals); ++i) {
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

    std::string segmentField(const Drawn& d, int seg) const {
        if (d.ref.table == LayoutTable::Signals) return "x, y";
        return "x" + std::to_string(seg + 1) + ".." + "y" + std::to_string(seg + 2);
    }

    bool drawsPixel(int elementId, int x, int y) const {
        auto it = owners_.find(y * W + x);
        if (it == owners_.end()) return false;
        for (int e : it->second)
            if (drawn_[e].ownId == elementId && drawn_[e].ref.table != LayoutTable::Signals) return true;
        return false;
    }

    std::string idName(int id) const {
        if (int i = signalIndex(id)) return name(LayoutTable::Signals, i);
        if (int i = stationTrackIndex(id)) return name(LayoutTable::StationTracks, i);
        if (isLineTrainId(id)) return "line section " + std::to_string(id - elementIds::lineTrainBase);
        return "element " + std::to_string(id);
    }

    // ----- against the click rectangles -----

    void clickRectangles() {
        for (int i = 1; i <= src_.recordCount(LayoutTable::Signals); ++i) {
            const Signal& s = L_.signals[i];
            const std::vector<const HitRect*> rs = rectsOf(s.elementId);
            if (rs.empty()) continue;
            bool inside = false;
            for (const HitRect* r : rs) inside |= insideOpen(*r, s.x, s.y);
            if (!inside)
                fault(LayoutTable::Signals, i, "x, y",
                      "the centre " + pt(s.x, s.y) + " lies outside the click rectangle " + rectText(*rs[0]) +
                          " of id " + std::to_string(s.elementId));
        }
        for (const Drawn& d : drawn_) {
            std::set<std::string> reported;
            for (std::size_t k = 0; k < d.pixels.size(); ++k) {
                const Pixel p = d.pixels[k];
                const std::string field = segmentField(d, d.segment.empty() ? 0 : d.segment[k]);
                if (d.ref.table != LayoutTable::Signals && d.ownId != 0 && !insideIdArea(d.ownId, p.x, p.y) &&
                    !(d.ownId == 103 || d.ownId == 151)) {
                    if (reported.insert(field + "out").second)
                        fault(d.ref.table, d.ref.index, field,
                              "drawn at " + pt(p.x, p.y) + ", outside the click rectangle of its id " +
                                  std::to_string(d.ownId) + " (" + rectText(*rectsOf(d.ownId)[0]) + ")");
                    continue;
                }
                for (const HitRect& r : elementHitTable) {
                    if (r.id == d.ownId || !insideOpen(r, p.x, p.y)) continue;
                    if (d.ref.table != LayoutTable::Signals) {
                        // A track meets the next one at a shared end point, and runs through the
                        // signals and marks that stand on it.
                        if (drawsPixel(r.id, p.x, p.y)) continue;
                        const int si = signalIndex(r.id);
                        if (si && (r.id <= 100 || r.id >= 201) && L_.signals[si].y == p.y) continue;
                    }
                    if (reported.insert(field + std::to_string(r.id)).second)
                        fault(d.ref.table, d.ref.index, field,
                              "drawn at " + pt(p.x, p.y) + " inside the click rectangle " + rectText(r) + " of " +
                                  idName(r.id) + ": a click there would pick the wrong element");
                }
            }
        }
    }

    // ----- sections that meet share an end point -----

    static double distanceToSegment(Point p, Point a, Point b) {
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        double t = len2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    }

    void meetingPoints() {
        const int n = src_.recordCount(LayoutTable::TrackSections);
        for (int a = 1; a <= n; ++a) {
            if (!listed(LayoutTable::TrackSections, a)) continue;
            const std::vector<Point> pa = sectionPoints(L_.trackSections[a]);
            if (pa.size() < 2) continue;
            for (int end = 0; end < 2; ++end) {
                const Point e = end == 0 ? pa.front() : pa.back();
                for (int b = 1; b <= n; ++b) {
                    if (b == a || !listed(LayoutTable::TrackSections, b)) continue;
                    const std::vector<Point> pb = sectionPoints(L_.trackSections[b]);
                    if (std::find(pb.begin(), pb.end(), e) != pb.end()) continue;  // meets at a point of b
                    double d = INFINITY;
                    for (std::size_t k = 1; k < pb.size(); ++k) d = std::min(d, distanceToSegment(e, pb[k - 1], pb[k]));
                    if (d < 2.5) {
                        const std::string field = end == 0 ? "x1, y1" : "x" + std::to_string(pa.size()) + ", y" + std::to_string(pa.size());
                        fault(LayoutTable::TrackSections, a, field,
                              "the end " + pt(e.x, e.y) + " meets track section " + std::to_string(b) +
                                  " between its points; sections that follow each other must share an end point");
                    }
                }
            }
        }
    }

    // ----- the lines between the stations -----

    void lineChains() {
        const LayoutTable LS = LayoutTable::LineSections;
        for (int line = 1; line <= lineCount; ++line) {
            std::vector<int> sections;
            for (int k = 1; k <= simulatedLineSections; ++k)
                if (lineOfSection(k) == line) sections.push_back(k);
            int first[2] = {0, 0};  // the section an exit in direction 'P' / 'L' leads onto
            for (const LineClaimRule& r : lineClaimRules)
                if (r.line == line) first[r.direction == 'P' ? 0 : 1] = r.freeSections[0];
            const bool depot = line >= 9;
            for (int dir = 0; dir < 2; ++dir) {
                const char flag = dir == 0 ? 'P' : 'L';
                // A depot line is entered in 'P' by exits and in 'L' from its depot end.
                int start = first[dir];
                if (depot && dir == 1) start = sections.back();
                if (start == 0) continue;
                std::vector<int> seen;
                int k = start;
                while (k >= 1 && k <= simulatedLineSections && seen.size() <= sections.size()) {
                    seen.push_back(k);
                    k = dir == 0 ? L_.lineSections[k].nextP : L_.lineSections[k].nextL;
                }
                const int last = seen.back();
                const char* field = dir == 0 ? "nextP" : "nextL";
                if (seen != (dir == 0 ? sections : std::vector<int>(sections.rbegin(), sections.rend()))) {
                    std::string order;
                    for (int s : seen) order += (order.empty() ? "" : ", ") + std::to_string(s);
                    fault(LS, start, field,
                          "running '" + std::string(1, flag) + "' from here a train passes sections " + order +
                              ", but line " + std::to_string(line) + " runs over its sections in order from " +
                              std::to_string(start));
                    continue;
                }
                if (depot && dir == 0) {
                    if (k != 0) fault(LS, last, field, "must be 0: a train running into the depot leaves the layout here");
                    depotLabel(start, line == 9 ? 103 : 151);
                    continue;
                }
                // The far end of the run is the entry signal of the next station, which guards it.
                const int si = k >= 201 ? signalIndex(k) : 0;
                if (!si || L_.signals[si].section != last) {
                    fault(LS, last, field,
                          std::to_string(k) + " must be the entry signal at the end of line " + std::to_string(line) +
                              ", whose section is this one");
                    continue;
                }
                const char letter = trainLetter(line, flag);
                if (L_.signals[si].direction != letter)
                    fault(LayoutTable::Signals, si, "direction",
                          std::string("must be \"") + letter + "\", the letter of the trains that arrive here running '" +
                              flag + "' on line " + std::to_string(line));
            }
        }
    }

    // A train coming out of a depot has its number written from the first point of the depot
    // line's station end section, 40 pixels on: that strip must lie on the depot track.
    void depotLabel(int k, int depotTrack) {
        const LineSection& s = L_.lineSections[k];
        const int x1 = s.x[0], y1 = s.y[0];
        bool inside = false;
        for (const HitRect* r : rectsOf(depotTrack))
            inside |= insideOpen(*r, x1, y1 - 4) && insideOpen(*r, x1 + 40, y1 + 4);
        if (!inside)
            fault(LayoutTable::LineSections, k, "x1, y1",
                  "the number of a train out of the depot is written over " + pt(x1, y1 - 4) + "-" + pt(x1 + 40, y1 + 4) +
                      ", which must lie on depot track " + std::to_string(depotTrack) + " (" +
                      rectText(*rectsOf(depotTrack)[0]) + ")");
    }

    // ----- the letters of the exit signals and the tracks' exit slots -----

    void letters() {
        for (const LineClaimRule& r : lineClaimRules)
            for (int id = r.firstStart; id <= r.lastStart; ++id) {
                const int si = signalIndex(id);
                if (!si) {
                    errors_.push_back(std::string(layoutSourceFile(LayoutTable::Signals)) + ": signal " + std::to_string(id) +
                                      ": missing; the line-direction rules start routes at it");
                    continue;
                }
                const char letter = trainLetter(r.line, r.direction);
                if (L_.signals[si].direction != letter)
                    fault(LayoutTable::Signals, si, "direction",
                          std::string("must be \"") + letter + "\", the letter of the trains it sends onto line " +
                              std::to_string(r.line));
            }
        for (int i = 1; i <= src_.recordCount(LayoutTable::StationTracks); ++i) {
            const StationTrack& t = L_.stationTracks[i];
            const int slots[2] = {t.exitSignalL, t.exitSignalP};
            for (int k = 0; k < 2; ++k) {
                if (!slots[k]) continue;
                const int si = signalIndex(slots[k]);
                const char* field = k == 0 ? "exitSignalL" : "exitSignalP";
                if (L_.signals[si].section != t.section)
                    fault(LayoutTable::StationTracks, i, field,
                          "signal " + std::to_string(slots[k]) + " guards section " + std::to_string(L_.signals[si].section) +
                              ", not this track's section " + std::to_string(t.section));
                // With two exits, each slot holds the exit of its own letter; a terminus's single
                // exit stands in both.
                else if (t.exitSignalL != t.exitSignalP && L_.signals[si].direction != (k == 0 ? 'L' : 'P'))
                    fault(LayoutTable::StationTracks, i, field,
                          "signal " + std::to_string(slots[k]) + " governs trains running '" +
                              std::string(1, L_.signals[si].direction) + "', so it belongs in the other slot");
            }
            if (trainsetStationNumber(t.elementId) && (!t.exitSignalL || !t.exitSignalP))
                fault(LayoutTable::StationTracks, i, t.exitSignalL ? "exitSignalP" : "exitSignalL",
                      "trains stand on this track, and a departure looks its exit signal up by either letter");
        }
    }

    // ----- the sets of the function keys and the trainset stations -----

    void keySets() {
        for (int id = 1; id <= 255; ++id) {
            const bool used = isTrainInfoId(id) || isReadinessId(id) || isClosureId(id);
            if (!used && !trainsetStationNumber(id)) continue;
            if (isLineTrainId(id)) {
                const int k = id - elementIds::lineTrainBase;
                if (sectionPoints(L_.lineSections[k]).size() < 2)
                    errors_.push_back(std::string(layoutSourceFile(LayoutTable::LineSections)) + ": lineSection " +
                                      std::to_string(k) + ": the train keys accept id " + std::to_string(id) +
                                      ", but the section is not drawn");
                continue;
            }
            const int i = stationTrackIndex(id);
            if (!i) continue;  // reported as missing by the record checks
            const int station = trainsetStationNumber(id);
            if (station && L_.stationTracks[i].stationIndex != station)
                fault(LayoutTable::StationTracks, i, "stationIndex",
                      "must be " + std::to_string(station) + ": trainsets stand here and are recorded at station " +
                          std::to_string(station));
        }
        // The plan stands its trainsets only on tracks of the protocol's station table.
        for (int p = 0; p < trainsetPlanLength; ++p) {
            const TrainsetPlanEntry& e = trainsetPlan[p];
            for (int id : {int(e.elementId), int(e.otherwiseElement)})
                if (id != 0 && (!trainsetStationNumber(id) || !stationTrackIndex(id)))
                    errors_.push_back(std::string("trainset plan: hour ") + std::to_string(e.hour) + ", train " + e.train +
                                      ": element " + std::to_string(id) +
                                      " is no platform track of the station table the protocol uses");
        }
    }

    // ----- what the program draws over and beside the tracks -----

    // Draws with the program's own operations onto a screen of a colour the diagram never
    // uses, and reports which pixels an operation changed.
    class Probe {
    public:
        explicit Probe(const LayoutTables& tables)
            : pc_(".", CalendarDate{2001, 6, 10}, 0), world_(std::make_unique<World>(pc_)) {
            world_->layout = tables;
            Graphics& g = world_->gfx();
            g.setFillStyle(SolidFill, sentinel);
            g.bar(0, 0, W - 1, H - 1);
        }
        World& world() { return *world_; }
        std::vector<Pixel> footprint(const std::function<void(World&)>& draw, std::vector<int>* colours = nullptr) {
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

    private:
        static constexpr int sentinel = LightMagenta;
        HeadlessPlatform pc_;
        std::unique_ptr<World> world_;
    };

    // The first element other than `except` that draws a pixel, or -1.
    int coveredElement(Pixel p, const std::function<bool(const Drawn&)>& except) const {
        auto it = owners_.find(p.y * W + p.x);
        if (it == owners_.end()) return -1;
        for (int e : it->second)
            if (!except(drawn_[e])) return e;
        return -1;
    }

    void reportCover(const std::string& what, const std::vector<Pixel>& pixels,
                     const std::function<bool(const Drawn&)>& except = [](const Drawn&) { return false; }) {
        std::set<int> reported;
        for (Pixel p : pixels) {
            int e = coveredElement(p, except);
            if (e < 0 || !reported.insert(e).second) continue;
            const Drawn& d = drawn_[e];
            fault(d.ref.table, d.ref.index, d.ref.table == LayoutTable::Signals ? "x, y" : "points",
                  "drawn at " + pt(p.x, p.y) + ", where " + what + " covers it");
        }
    }

    void drawnDiagram() {
        World& w = probe_->world();
        reportCover("the fixed decorations of the diagram (tick marks, station names, hatched boxes, halts)",
                    probe_->footprint([](World& w) { drawStaticDiagram(w); }));

        // Every train list with three trains in it, and every direction arrow.
        for (int line = 1; line <= 8; ++line) {
            std::vector<int> ks;
            for (int k = 1; k <= simulatedLineSections; ++k)
                if (lineOfSection(k) == line) ks.push_back(k);
            const LayoutTables saved = w.layout;
            const char* numbers[3] = {"N8101", "N8102", "N8103"};
            for (std::size_t j = 0; j < ks.size(); ++j) w.layout.lineSections[ks[j]].trainNumber = numbers[j];
            w.ilk.lineDirections[line] = 'P';  // a two-section line lists its trains on three rows then
            reportCover("the train list of line " + std::to_string(line),
                        probe_->footprint([k = ks[0]](World& w) { drawLineTrainList(w, k); }));
            w.layout = saved;
            w.ilk.lineDirections[line] = '0';
        }
        for (char flag : {'L', 'P'}) {
            for (int line = 1; line <= lineCount; ++line) w.ilk.lineDirections[line] = flag;
            reportCover("a line-direction box", probe_->footprint([](World& w) { drawLineDirections(w); }));
        }
        for (int line = 1; line <= lineCount; ++line) w.ilk.lineDirections[line] = '0';

        trackLabels();
    }

    // The labels sit in a gap of their own track and read its number.
    void trackLabels() {
        for (int s = 1; s <= trackSectionCount; ++s) {
            std::vector<int> colours;
            const std::vector<Pixel> box = probe_->footprint([s](World& w) { showTrackNumber(w, s, true); }, &colours);
            if (box.empty()) continue;
            const std::string labelName = "the track-number label of section " + std::to_string(s);
            const int st = s <= src_.recordCount(LayoutTable::TrackSections) ? stationTrackOfSection(s) : 0;
            if (!st || !listed(LayoutTable::TrackSections, s)) {
                errors_.push_back(std::string(layoutSourceFile(LayoutTable::TrackSections)) + ": trackSection " +
                                  std::to_string(s) + ": the diagram labels this section as a track, so it must be the section of a station track");
                continue;
            }
            const StationTrack& t = L_.stationTracks[st];
            const TrackSection& sec = L_.trackSections[s];
            int x1 = W, y1 = H, x2 = -1, y2 = -1;
            for (Pixel p : box) {
                x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
            }
            if (!(sec.y1 > y1 && sec.y1 < y2 && sec.x1 < x1 && x2 < sec.x2))
                fault(LayoutTable::TrackSections, s, "x1..y2",
                      "the track line " + pt(sec.x1, sec.y1) + "-" + pt(sec.x2, sec.y2) + " does not run through " +
                          labelName + ", box " + pt(x1, y1) + "-" + pt(x2, y2));
            reportCover(labelName, box, [s](const Drawn& d) {
                return d.ref.table == LayoutTable::TrackSections && d.ref.index == s;
            });
            // The glyphs of the label against the track's number in the same font.
            std::vector<Pixel> glyphs;
            for (std::size_t k = 0; k < box.size(); ++k)
                if (colours[k] != Black) glyphs.push_back(box[k]);
            if (shape(glyphs) != shape(textPixels(t.trackLabel.str())))
                fault(LayoutTable::StationTracks, st, "trackLabel",
                      "\"" + t.trackLabel.str() + "\" is not what the diagram writes in " + labelName);
        }
    }

    std::vector<Pixel> textPixels(const std::string& text) {
        return probe_->footprint([&text](World& w) {
            Graphics& g = w.gfx();
            g.setColor(DarkGray);
            g.setTextStyle(SmallFont, 4);
            g.outText(100, 100, text);
        });
    }

    // A set of pixels moved to the origin, for comparing drawings wherever they stand.
    static std::set<std::pair<int, int>> shape(const std::vector<Pixel>& pixels) {
        int mx = W, my = H;
        for (Pixel p : pixels) mx = std::min(mx, p.x), my = std::min(my, p.y);
        std::set<std::pair<int, int>> s;
        for (Pixel p : pixels) s.insert({p.x - mx, p.y - my});
        return s;
    }

    const LayoutSource& src_;
    const LayoutTables& L_;
    std::vector<std::string>& errors_;
    std::vector<Drawn> drawn_;
    std::unordered_map<int, std::vector<int>> owners_;
    std::unique_ptr<Probe> probe_;
};

}  // namespace

void validateLayout(const LayoutSource& src, std::vector<std::string>& errors) {
    std::vector<std::string> found;
    Validator(src, found).run();
    errors.insert(errors.end(), found.begin(), found.end());
}
