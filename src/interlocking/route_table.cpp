// The route table KVA.ZTB: its 25-byte records, the rule tables keyed by start signal, and the
// lookup of one route.
#include "common/data_files.h"
#include "interlocking/internal.h"
#include "layout/diagram.h"
#include "layout/records.h"

// Turns the route file's records into route definitions, refuses malformed ones, and answers which
// route joins a start and an end. A record is decoded and checked while the table loads; the table
// is then kept in the interlocking state, and a lookup copies its result into a shared buffer
// there. The constant tables hold what depends on the start signal and, where it matters, on the
// end track. The remaining functions serve route setting: they reserve a targeted line section,
// find the train at a signal and search the numbered slots of set routes, where 0 means none.
const LineClaimRule lineClaimRules[lineClaimRuleCount] = {
    {1, 2, 104, 1, {1, 0}, false, LineDirection::P},
    {3, 4, 0, 1, {2, 0}, false, LineDirection::L},
    {5, 6, 0, 2, {3, 0}, false, LineDirection::P},
    {7, 8, 0, 2, {4, 0}, false, LineDirection::L},
    {9, 10, 0, 3, {5, 0}, false, LineDirection::P},
    {11, 12, 0, 4, {7, 0}, false, LineDirection::P},
    {13, 16, 119, 3, {6, 0}, false, LineDirection::L},
    {13, 16, 120, 4, {9, 0}, false, LineDirection::L},
    {17, 20, 0, 5, {10, 0}, false, LineDirection::P},
    {21, 22, 0, 5, {11, 0}, false, LineDirection::L},
    {23, 24, 0, 6, {12, 0}, false, LineDirection::P},
    {25, 26, 0, 6, {14, 0}, false, LineDirection::L},
    {27, 28, 0, 7, {15, 0}, false, LineDirection::P},
    {29, 33, 0, 7, {17, 0}, false, LineDirection::L},
    {38, 39, 0, 8, {18, 0}, false, LineDirection::P},
    {40, 41, 150, 8, {20, 0}, false, LineDirection::L},
    // The depot lines are worked by their own trains only; a run out of the depot leaves the
    // flag 'L' behind it, which must not keep the next train from going in.
    {1, 2, 105, 9, {21, 22}, true, LineDirection::P},
    {40, 41, 151, 10, {23, 24}, true, LineDirection::P},
};

const LineReleaseRule lineReleaseRules[lineReleaseRuleCount] = {
    {1, 4, {104, 106}, {1, 2, 0}, 1},
    {5, 8, {0, 0}, {3, 4, 0}, 2},
    {9, 10, {0, 0}, {5, 6, 0}, 3},
    {11, 12, {0, 0}, {7, 8, 9}, 4},
    {13, 16, {119, 0}, {5, 6, 0}, 3},
    {17, 22, {0, 0}, {10, 11, 0}, 5},
    {23, 26, {0, 0}, {12, 13, 14}, 6},
    {27, 33, {0, 0}, {15, 16, 17}, 7},
    {38, 41, {149, 150}, {18, 19, 20}, 8},
    {1, 2, {105, 0}, {21, 22, 0}, 9},
    {40, 41, {151, 0}, {23, 24, 0}, 10},
    {13, 16, {120, 0}, {7, 8, 9}, 4},
};

const SpecialExitRule specialExitRules[specialExitRuleCount] = {
    {1, 2, 105, 10},   // into the depot at LH
    {13, 16, 120, 4},  // onto the branch to HK
    {40, 41, 151, 11}, // into the depot at KO
};

// The field order must mirror the offsets in decodeRoute: 1 + 1 + 7 + 7 + 8 + 1 = 25 bytes, the
// train number taking a length byte and six characters.
void encodeRoute(const RouteDefinition& r, Bytes& out) {
    putU8(out, r.startId);
    putU8(out, r.endId);
    putString(out, r.trainNumber);
    for (uint8_t s : r.pathSections) putU8(out, s);
    for (uint8_t s : r.checkSections) putU8(out, s);
    putU8(out, r.routeTarget);
}

// Reads 25 bytes from p without any check, so the caller must supply a whole record and judge its
// values separately.
RouteDefinition decodeRoute(const uint8_t* p) {
    RouteDefinition r;
    r.startId = p[0];
    r.endId = p[1];
    r.trainNumber = getString<6>(p + 2);
    for (int i = 0; i < 7; ++i) r.pathSections[i] = p[9 + i];
    for (int i = 0; i < 8; ++i) r.checkSections[i] = p[16 + i];
    r.routeTarget = p[24];
    return r;
}

namespace {

using namespace elementIds;

bool hasSignal(const LayoutTables& L, int id) {
    for (int i = 1; i <= signalCount; ++i)
        if (L.signals[i].elementId == id) return true;
    return false;
}

bool hasStationTrack(const LayoutTables& L, int id) {
    for (int i = 1; i <= stationTrackCount; ++i)
        if (L.stationTracks[i].elementId == id) return true;
    return false;
}

// A loaded layout entry is never all zero: its state letter is set.
bool hasTrackSection(const LayoutTables& L, int s) { return s >= 1 && s <= trackSectionCount && L.trackSections[s].state != TrackSectionState::None; }
// The range test has to come first, as it keeps a bad number from indexing the array.
bool hasLineSection(const LayoutTables& L, int k) { return k >= 1 && k <= lineSectionCount && L.lineSections[k].state != LineSectionState::None; }

// Returns an empty string for a good slot. Zero marks an unused slot and passes; without a layout
// only the upper bound is tested.
std::string sectionFault(const char* field, int slot, int s, const LayoutTables* layout) {
    const std::string name = std::string(field) + "[" + std::to_string(slot) + "]";
    if (s > trackSectionCount) return name + ": " + std::to_string(s) + " is outside 0.." + std::to_string(trackSectionCount);
    if (s != 0 && layout && !hasTrackSection(*layout, s))
        return name + ": track section " + std::to_string(s) + " is not in KVA.STU";
    return {};
}

}  // namespace

// Reports the first fault in field order, or an empty string if there is none. A null layout
// limits the check to ranges; with a layout, each id and section must also exist in it.
std::string routeRecordFault(const uint8_t* p, const LayoutTables* layout) {
    const RouteDefinition r = decodeRoute(p);
    const std::string start = std::to_string(r.startId), end = std::to_string(r.endId);
    if (!isSignalId(r.startId))
        return "startId: " + start + " is no route-start signal id (1.." + std::to_string(lastStationSignal) +
               ", " + std::to_string(firstLineSignal) + ".." + std::to_string(lastLineRouteStart) + ")";
    if (layout && !hasSignal(*layout, r.startId)) return "startId: no signal of KVA.NAV has the id " + start;
    if (r.endId < firstStationTrack || r.endId > lastStationTrack)
        return "endId: " + end + " is outside the station-track ids " + std::to_string(firstStationTrack) + ".." +
               std::to_string(lastStationTrack);
    if (layout && !hasStationTrack(*layout, r.endId)) return "endId: no station track of KVA.DOK has the id " + end;
    // The length is tested on the raw byte of the record, not on the decoded string.
    if (p[2] > 6) return "trainNumber: length " + std::to_string(p[2]) + " exceeds 6 characters";
    bool anySection = false;
    for (int i = 0; i < 7; ++i) {
        if (std::string f = sectionFault("pathSections", i + 1, r.pathSections[i], layout); !f.empty()) return f;
        anySection |= r.pathSections[i] != 0;
    }
    // At least one path section is required, whereas the check sections may all be 0.
    if (!anySection) return "pathSections: the route has no section";
    for (int i = 0; i < 8; ++i)
        if (std::string f = sectionFault("checkSections", i + 1, r.checkSections[i], layout); !f.empty()) return f;
    const int target = r.routeTarget;
    // Targets above lineBase mean line sections, so 205 is line section 5; lower ones are track
    // sections, and 0 passes as no target.
    if (target > lineBase) {
        if (lineSectionOfTarget(target) == 0)
            return "routeTarget: " + std::to_string(target) + " is no line section 201.." +
                   std::to_string(lineBase + simulatedLineSections);
        if (layout && !hasLineSection(*layout, target - lineBase))
            return "routeTarget: line section " + std::to_string(target - lineBase) + " is not in KVA.TRU";
    } else if (target > trackSectionCount) {
        return "routeTarget: " + std::to_string(target) + " is neither a track section 1.." +
               std::to_string(trackSectionCount) + " nor a line section 201.." + std::to_string(lineBase + simulatedLineSections);
    } else if (target != 0 && layout && !hasTrackSection(*layout, target)) {
        return "routeTarget: track section " + std::to_string(target) + " is not in KVA.STU";
    }
    return {};
}

std::vector<RouteDefinition> readRouteTable(Files& files, const LayoutTables* layout) {
    const Bytes bytes = files.readRecords(dataFiles::routes, routeRecordSize);
    std::vector<RouteDefinition> routes;
    routes.reserve(bytes.size() / routeRecordSize);
    // Relies on the buffer holding whole records, since a shorter tail would be decoded past its
    // end.
    for (std::size_t at = 0; at < bytes.size(); at += routeRecordSize) {
        const std::string fault = routeRecordFault(bytes.data() + at, layout);
        // Records are counted from 1 in the message: offset 50 gives 50 / 25 + 1 = record 3.
        if (!fault.empty())
            files.fail("read", dataFiles::routes, "record " + std::to_string(at / routeRecordSize + 1) + ", " + fault);
        routes.push_back(decodeRoute(bytes.data() + at));
    }
    return routes;
}

// Loads the file on the first call and afterwards returns the same vector. The null layout means
// that only ranges have been checked, not whether the sections exist in the loaded layout.
const std::vector<RouteDefinition>& routeTable(InterlockingRun w) {
    if (!w.ilk.routeTableRead) {
        w.ilk.routeTable = readRouteTable(w.files(), nullptr);
        w.ilk.routeTableRead = true;
    }
    return w.ilk.routeTable;
}

bool readRouteDefinition(InterlockingRun w, int start, int end) {
    for (const RouteDefinition& r : routeTable(w)) {
        // The copy precedes the comparison, so after a failed search the buffer holds the last
        // record of the table; use it only when the result is true.
        w.ilk.routeBuffer = r;
        if (r.startId == start && r.endId == end) return true;
    }
    return false;
}

// Applies the range rules of routeRecordFault to an already decoded route, without a layout. Zeros
// pass, even a path made up entirely of them.
bool routeIndexesUsable(const RouteDefinition& r) {
    for (uint8_t s : r.pathSections)
        if (s > trackSectionCount) return false;
    for (uint8_t s : r.checkSections)
        if (s > trackSectionCount) return false;
    if (r.routeTarget > elementIds::lineBase) return lineSectionOfTarget(r.routeTarget) != 0;
    return r.routeTarget <= trackSectionCount;
}

// Gives 0 for anything that is not a simulated line section, so callers can use the result as both
// test and index.
int lineSectionOfTarget(int routeTarget) {
    const int k = routeTarget - elementIds::lineBase;
    return k >= 1 && k <= simulatedLineSections ? k : 0;
}

void reserveRouteLine(InterlockingRun w, const SetRoute& route) {
    const int k = lineSectionOfTarget(route.routeTarget);
    if (k == 0) return;
    LineSection& line = w.layout.lineSections[k];
    setLineState(w.layout, line, LineSectionState::Reserved);
    // The number must be stored before the list is drawn, because drawLineTrainList reads it back
    // from the layout.
    line.trainNumber = route.trainNumber;
    drawLineTrainList(w, k, w.ilk.lineDirections);
}

TrainNumber trainAtStart(InterlockingRun w, int startId) {
    const int sig = findSignal(w.layout, startId);
    if (sig == 0) return {};
    // This field indexes different tables by signal kind: a track section for an exit signal, a
    // line section for an entry signal.
    const int section = w.layout.signals[sig].section;
    if (isExitSignal(startId)) {
        const int track = findStationTrack(w.layout, findStationTrackIdOfSection(w.layout, section));
        return track == 0 ? TrainNumber{} : TrainNumber(w.layout.stationTracks[track].trainNumber.view());
    }
    if (isEntrySignal(startId)) return w.layout.lineSections[section].trainNumber;
    return {};
}

void setSignal(InterlockingRun w, int signalId, SignalState state) {
    const int sig = findSignal(w.layout, signalId);
    if (sig == 0) return;
    // The state goes in first, as drawSignal takes its colours from the layout.
    w.layout.signals[sig].state = state;
    drawSignal(w, sig);
}

// Pass a real signal id: a free slot has startId 0, so searching for 0 would return a free slot.
int setRouteStartingAt(InterlockingView w, int startId) {
    for (int j = 1; j <= setRouteSlots; ++j)
        if (w.ilk.setRoutes[j].startId == startId) return j;
    return 0;
}

// A slot is free only when both ids are 0; clearing just one of them keeps it taken.
int firstFreeSetRoute(InterlockingView w) {
    for (int j = 1; j <= setRouteSlots; ++j)
        if (w.ilk.setRoutes[j].startId == 0 && w.ilk.setRoutes[j].endId == 0) return j;
    return 0;
}

bool routeSetFor(const InterlockingState& ilk, std::string_view trainNumber) {
    // Slots with startId 0 are skipped, so a train number left in a released slot does not count.
    for (int j = 1; j <= setRouteSlots; ++j)
        if (ilk.setRoutes[j].startId != 0 && ilk.setRoutes[j].trainNumber == trainNumber) return true;
    return false;
}
