// The lines between the stations: each line's chain of sections in both directions, the
// entry signal at its far end, the letters of the signals that send trains onto it, and the
// tracks' exit slots.
#include "interlocking/interlocking.h"
#include "kvac/layout_checks.h"
#include "layout/diagram.h"
#include "timetable/trainsets.h"

namespace layoutChecks {

namespace {

// A train coming out of a depot has its number written from the first point of the depot
// line's station end section on: that strip must lie on the depot track.
void checkDepotLabel(LayoutCheck& c, int k, int depotTrack) {
    const LineSection& s = c.L.lineSections[k];
    const int x1 = s.x[0], y1 = s.y[0], x2 = x1 + depotTrainLabelWidth;
    bool inside = false;
    for (const HitRect* r : rectsOf(depotTrack))
        inside |= insideOpen(*r, x1, y1 - 4) && insideOpen(*r, x2, y1 + 4);
    if (!inside)
        c.fault(LayoutTable::LineSections, k, "x1, y1",
                "the number of a train out of the depot is written over " + pt(x1, y1 - 4) + "-" + pt(x2, y1 + 4) +
                    ", which must lie on depot track " + std::to_string(depotTrack) + " (" +
                    rectText(*rectsOf(depotTrack)[0]) + ")");
}

}  // namespace

void checkLineChains(LayoutCheck& c) {
    const LayoutTable LS = LayoutTable::LineSections;
    for (int line = 1; line <= lineCount; ++line) {
        std::vector<int> sections;
        for (int k = 1; k <= simulatedLineSections; ++k)
            if (lineOfSection(k) == line) sections.push_back(k);
        int first[2] = {0, 0};  // the section an exit in direction 'P' / 'L' leads onto
        for (const LineClaimRule& r : lineClaimRules)
            if (r.line == line) first[r.direction == LineDirection::P ? 0 : 1] = r.freeSections[0];
        const DepotConstants* depot = depotOfLine(line);
        for (int dir = 0; dir < 2; ++dir) {
            const LineDirection flag = dir == 0 ? LineDirection::P : LineDirection::L;
            // A depot line is entered in 'P' by exits and in 'L' from its depot end.
            int start = first[dir];
            if (depot && dir == 1) start = sections.back();
            if (start == 0) continue;
            std::vector<int> seen;
            int k = start;
            while (k >= 1 && k <= simulatedLineSections && seen.size() <= sections.size()) {
                seen.push_back(k);
                k = dir == 0 ? c.L.lineSections[k].nextP : c.L.lineSections[k].nextL;
            }
            const int last = seen.back();
            const char* field = dir == 0 ? "nextP" : "nextL";
            if (seen != (dir == 0 ? sections : std::vector<int>(sections.rbegin(), sections.rend()))) {
                std::string order;
                for (int s : seen) order += (order.empty() ? "" : ", ") + std::to_string(s);
                c.fault(LS, start, field,
                        "running '" + std::string(1, letterOf(flag)) + "' from here a train passes sections " + order +
                            ", but line " + std::to_string(line) + " runs over its sections in order from " +
                            std::to_string(start));
                continue;
            }
            if (depot && dir == 0) {
                if (k != 0) c.fault(LS, last, field, "must be 0: a train running into the depot leaves the layout here");
                checkDepotLabel(c, start, depot->boardElement);
                continue;
            }
            // The far end of the run is the entry signal of the next station, which guards it.
            const int si = k >= 201 ? c.signalIndex(k) : 0;
            if (!si || c.L.signals[si].section != last) {
                c.fault(LS, last, field,
                        std::to_string(k) + " must be the entry signal at the end of line " + std::to_string(line) +
                            ", whose section is this one");
                continue;
            }
            const Direction letter = trainLetter(line, flag);
            if (c.L.signals[si].direction != letter)
                c.fault(LayoutTable::Signals, si, "direction",
                        std::string("must be \"") + letterOf(letter) + "\", the letter of the trains that arrive here running '" +
                            letterOf(flag) + "' on line " + std::to_string(line));
        }
    }
}

// The letters of the exit signals and the tracks' exit slots.
void checkLetters(LayoutCheck& c) {
    for (const LineClaimRule& r : lineClaimRules)
        for (int id = r.firstStart; id <= r.lastStart; ++id) {
            const int si = c.signalIndex(id);
            if (!si) {
                c.errors.push_back(std::string(layoutSourceFile(LayoutTable::Signals)) + ": signal " + std::to_string(id) +
                                    ": missing; the line-direction rules start routes at it");
                continue;
            }
            const Direction letter = trainLetter(r.line, r.direction);
            if (c.L.signals[si].direction != letter)
                c.fault(LayoutTable::Signals, si, "direction",
                        std::string("must be \"") + letterOf(letter) + "\", the letter of the trains it sends onto line " +
                            std::to_string(r.line));
        }
    for (int i = 1; i <= c.src.recordCount(LayoutTable::StationTracks); ++i) {
        const StationTrack& t = c.L.stationTracks[i];
        const int slots[2] = {t.exitSignalL, t.exitSignalP};
        for (int k = 0; k < 2; ++k) {
            if (!slots[k]) continue;
            const int si = c.signalIndex(slots[k]);
            const char* field = k == 0 ? "exitSignalL" : "exitSignalP";
            if (c.L.signals[si].section != t.section)
                c.fault(LayoutTable::StationTracks, i, field,
                        "signal " + std::to_string(slots[k]) + " guards section " + std::to_string(c.L.signals[si].section) +
                            ", not this track's section " + std::to_string(t.section));
            // With two exits, each slot holds the exit of its own letter; a terminus's single
            // exit stands in both.
            else if (t.exitSignalL != t.exitSignalP && c.L.signals[si].direction != (k == 0 ? Direction::L : Direction::P))
                c.fault(LayoutTable::StationTracks, i, field,
                        "signal " + std::to_string(slots[k]) + " governs trains running '" +
                            std::string(1, letterOf(c.L.signals[si].direction)) + "', so it belongs in the other slot");
        }
        if (trainsetStationNumber(t.elementId) && (!t.exitSignalL || !t.exitSignalP))
            c.fault(LayoutTable::StationTracks, i, t.exitSignalL ? "exitSignalP" : "exitSignalL",
                    "trains stand on this track, and a departure looks its exit signal up by either letter");
    }
}

}  // namespace layoutChecks
