// The layout records on their own: ranges, ids and the references between the tables.
#include <set>

#include "common/element_ids.h"
#include "kvac/layout_checks.h"

namespace layoutChecks {

// Goes through the four tables in turn and only collects messages, so one run reports the faults
// of all the records. In the section tables the record number is the index the source gives, so
// gaps are possible and `listed` is asked first; signals and station tracks are numbered by their
// place in the file.
void checkRecords(LayoutCheck& c) {
    const int nTs = c.src.recordCount(LayoutTable::TrackSections);
    for (int i = 1; i <= nTs; ++i) {
        if (!c.listed(LayoutTable::TrackSections, i)) continue;
        const TrackSection& s = c.L.trackSections[i];
        // The reader lets 0 through, since its range for a length starts there, so 0 is refused
        // here.
        if (s.length <= 0) c.fault(LayoutTable::TrackSections, i, "length", "must be more than 0 metres");
        if (s.length > longestSection)
            c.fault(LayoutTable::TrackSections, i, "length",
                    std::to_string(s.length) + " is longer than the program takes, " + std::to_string(longestSection) + " metres");
        // A point left out of the source reads as (0,0), so a point counts as given when either
        // coordinate is not 0. A third point at (300,0) with x2 = y2 = 0 is a fault.
        if ((s.x3 != 0 || s.y3 != 0) && s.x2 == 0 && s.y2 == 0)
            c.fault(LayoutTable::TrackSections, i, "x2", "a third point needs a second one before it");
    }

    // Runs to the full table size, not to the record count, so that missing entries after the last
    // listed one are reported as well as gaps.
    for (int k = 1; k <= lineSectionCount; ++k) {
        if (!c.listed(LayoutTable::LineSections, k)) {
            c.errors.push_back(std::string(layoutSourceFile(LayoutTable::LineSections)) + ": lineSection " +
                                std::to_string(k) + ": missing; the line table has entries 1.." +
                                std::to_string(lineSectionCount));
            continue;
        }
        const LineSection& s = c.L.lineSections[k];
        if (s.length <= 0) c.fault(LayoutTable::LineSections, k, "length", "must be more than 0 metres");
        if (s.length > longestSection)
            c.fault(LayoutTable::LineSections, k, "length",
                    std::to_string(s.length) + " is longer than the program takes, " + std::to_string(longestSection) + " metres");
        // The same rule for up to six points, with the arrays counted from 0: if x4 is 200 while
        // x3 and y3 are 0, the fault shows at i = 3 and is reported under "x4".
        for (int i = 1; i < 6; ++i)
            if ((s.x[i] != 0 || s.y[i] != 0) && s.x[i - 1] == 0 && s.y[i - 1] == 0)
                c.fault(LayoutTable::LineSections, k, "x" + std::to_string(i + 1), "a point needs the one before it");
        // A link holds either a line section or an entry signal in one number. A value up to the
        // last simulated section is taken as a section; a higher one must be an entry signal by
        // its id and also have a record in the signal table.
        const std::pair<const char*, int> next[2] = {{"nextP", s.nextP}, {"nextL", s.nextL}};
        for (auto [field, v] : next) {
            if (k > simulatedLineSections) {
                if (v != 0) c.fault(LayoutTable::LineSections, k, field, "must be 0: this section is drawn only");
            } else if (v != 0 && !(v >= 1 && v <= simulatedLineSections) &&
                       !(isEntrySignal(v) && c.signalIndex(v))) {
                c.fault(LayoutTable::LineSections, k, field,
                        std::to_string(v) + " is neither 0, a line section 1..24 nor an entry signal of the table");
            }
        }
    }

    // Other records refer to a signal by its id, so an id must occur once. The fault goes to the
    // later record.
    std::set<int> ids;
    for (int i = 1; i <= c.src.recordCount(LayoutTable::Signals); ++i) {
        const Signal& s = c.L.signals[i];
        const int id = s.elementId;
        if (!ids.insert(id).second) c.fault(LayoutTable::Signals, i, "elementId", "is used by an earlier signal too");
        // The id decides which table `section` points into: track sections for 1..100, line
        // sections for 201..250. An id outside both, such as 150, gets the id fault and neither
        // section check.
        const bool station = id >= 1 && id <= 100, line = id >= 201 && id <= 250;
        if (!station && !line)
            c.fault(LayoutTable::Signals, i, "elementId",
                    std::to_string(id) + " is no signal id (1..50 signals, 51..100 dot marks, 201..250 line signals)");
        if (s.direction != Direction::L && s.direction != Direction::P)
            c.fault(LayoutTable::Signals, i, "direction", "must be \"L\" or \"P\"");
        // The range test must stay before `listed`, which uses the section number directly as an
        // index into the origins.
        if (station && (s.section < 1 || s.section > trackSectionCount || !c.listed(LayoutTable::TrackSections, s.section)))
            c.fault(LayoutTable::Signals, i, "section", std::to_string(s.section) + " is no track section of the layout");
        if (line && (s.section < 1 || s.section > simulatedLineSections))
            c.fault(LayoutTable::Signals, i, "section", std::to_string(s.section) + " is no line section 1..24");
        if (isExitSignal(id) && station && c.stationTrackOfSection(s.section) == 0)
            c.fault(LayoutTable::Signals, i, "section",
                    "an exit signal guards a station track, but section " + std::to_string(s.section) + " is none");
    }

    std::set<int> trackIds;
    std::set<int> sections;
    for (int i = 1; i <= c.src.recordCount(LayoutTable::StationTracks); ++i) {
        const StationTrack& t = c.L.stationTracks[i];
        const LayoutTable T = LayoutTable::StationTracks;
        if (t.elementId < 101 || t.elementId > 153)
            c.fault(T, i, "elementId", std::to_string(t.elementId) + " is outside the station-track ids 101..153");
        if (!trackIds.insert(t.elementId).second) c.fault(T, i, "elementId", "is used by an earlier station track too");
        // Only a listed section enters the set, so an unknown one used by two tracks is reported
        // as unknown both times and not as shared.
        if (!c.listed(LayoutTable::TrackSections, t.section))
            c.fault(T, i, "section", std::to_string(t.section) + " is no track section of the layout");
        else if (!sections.insert(t.section).second)
            c.fault(T, i, "section", "track section " + std::to_string(t.section) +
                                         " already forms another station track; each track needs its own");
        // 0 means no exit signal on that side. Ids above 50 are refused even when the table has
        // them, because a route cannot start at a dot mark or a line signal.
        for (auto [field, v] : {std::pair<const char*, int>{"exitSignalL", t.exitSignalL}, {"exitSignalP", t.exitSignalP}})
            if (v != 0 && (v > 50 || !c.signalIndex(v)))
                c.fault(T, i, field, std::to_string(v) + " is neither 0 nor a route-start signal of the table");
        if (t.stationIndex < 1 || t.stationIndex > stationCount)
            c.fault(T, i, "stationIndex", std::to_string(t.stationIndex) + " is outside 1..11");
        if (t.trackKind != 'D' && t.trackKind != 'S' && t.trackKind != 'T')
            c.fault(T, i, "trackKind", "must be \"D\", \"S\" or \"T\"");
        // The reader insists on the field but accepts an empty text, so a track of kind 'T' may
        // carry "".
        if (t.trackKind != 'T' && t.trackLabel.empty())
            c.fault(T, i, "trackLabel", "a running track or siding needs its number");
        // Asked again so that an unlisted section gets only the fault above; its blank coordinates
        // would fail the x1 < x2 test too. A line from (100,200) to (300,200) passes, the same
        // line given from its right end does not.
        if (c.listed(LayoutTable::TrackSections, t.section)) {
            const TrackSection& s = c.L.trackSections[t.section];
            if (s.y1 != s.y2 || s.x1 >= s.x2 || s.x3 != 0 || s.y3 != 0)
                c.fault(T, i, "section",
                        "track section " + std::to_string(t.section) +
                            " must be a level line drawn from its left end, x1 < x2, y1 = y2, no third point: "
                            "a standing train's number is written from x1");
        }
    }
    // The loop above refuses foreign and repeated ids; this one finds the ids that no record has.
    for (int id = 101; id <= 153; ++id)
        if (!trackIds.count(id))
            c.errors.push_back(std::string(layoutSourceFile(LayoutTable::StationTracks)) + ": stationTrack " +
                                std::to_string(id) + ": missing; every id 101..153 is a station track");
}

}  // namespace layoutChecks
