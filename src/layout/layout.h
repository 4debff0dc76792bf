// The railway's track layout: the four tables filled from KVA.STU, KVA.TRU, KVA.NAV and
// KVA.DOK, the station tables, the id lookups and the loader.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/direction.h"
#include "common/types.h"

class Platform;

inline constexpr int trackSectionCount = 148;
inline constexpr int lineSectionCount = 26;      // 25 and 26 are drawn only
inline constexpr int simulatedLineSections = 24;
inline constexpr int signalCount = 86;
inline constexpr int stationTrackCount = 53;
inline constexpr int stationCount = 11;          // 10 and 11 are the depots dLH and dKO
// The lines between the stations, each a chain of line sections.
inline constexpr int lineCount = 10;
// A line's direction of travel: the sense along its chain of line sections (nextP, nextL) in
// which trains may enter it. The letters are the bytes a save keeps. The trains that run that
// way need not carry the same letter (the data gives the cog line's trains the other one), so
// a line's direction is kept apart from a train's.
enum class LineDirection : char {
    None = 0,         // no line: an unused entry, an exit route onto no line
    Unclaimed = '0',  // no direction claimed: free for either
    L = 'L',
    P = 'P',
};
constexpr char letterOf(LineDirection d) { return static_cast<char>(d); }
// The line direction of the same letter.
constexpr LineDirection lineDirectionOf(Direction d) { return static_cast<LineDirection>(letterOf(d)); }
// Each line's direction of travel as the interlocking has claimed it, indexed by line 1..lineCount.
using LineDirections = LineDirection[lineCount + 1];
// Longer than the whole railway; the running-time rule multiplies lengths, so the loader and
// the data compiler both bound a section's length by it.
inline constexpr int32_t longestSection = 100000;

inline constexpr std::size_t trackSectionRecordSize = 25;
inline constexpr std::size_t lineSectionRecordSize = 46;
inline constexpr std::size_t signalRecordSize = 8;
inline constexpr std::size_t stationTrackRecordSize = 271;

// The letters are the bytes of the record.
enum class TrackSectionState : char {
    None = 0,        // an entry no file filled
    Free = 'V',
    Occupied = 'O',
    Locked = 'Z',    // in a set route
    Closed = 'R',    // by the operator's closure
    FileOnly = 'P',  // only as the file supplies it: drawn white, never free for a route
};

struct TrackSection {
    TrackSectionState state = TrackSectionState::None;
    SimTime occupyTime = 0;
    SimTime freeTime = 0;
    int32_t length = 0;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// The letters are the bytes of the record.
enum class LineSectionState : char {
    None = 0,        // an entry no file filled
    Free = 'V',
    Occupied = 'O',
    Reserved = 'Z',  // for the train an exit route was set onto it for
    Closed = 'R',    // by an exercise's closure of the line, or as the file supplies it
};

struct LineSection {
    LineSectionState state = LineSectionState::None;
    SimTime occupyTime = 0;
    SimTime freeTime = 0;
    TrainNumber trainNumber;
    int32_t length = 0;
    int16_t x[6] = {};
    int16_t y[6] = {};
    uint8_t nextP = 0;  // 1..24 a line section, 201.. an entry signal's id, 0 none
    uint8_t nextL = 0;
};

// A point of a section's line on the screen. A coordinate pair 0, 0 is no point: the line runs
// through the pairs that are present, in their order.
struct DiagramPoint {
    int x, y;
    bool operator==(const DiagramPoint&) const = default;
};
std::vector<DiagramPoint> sectionPoints(const TrackSection& s);
std::vector<DiagramPoint> sectionPoints(const LineSection& s);

// The letters are the bytes of the record.
enum class SignalState : char {
    None = 0,        // an entry no file filled
    Stop = 'S',
    Selected = 'W',  // the start of a route being set
    Proceed = 'V',
    FileQ = 'Q',     // only as the file supplies them: drawn like Selected ...
    FileP = 'P',     // ... and in white
};

struct Signal {
    uint8_t elementId = 0;
    Direction direction = Direction::None;
    SignalState state = SignalState::None;
    uint8_t section = 0; // TrackSection below id 200, LineSection above
    int16_t x = 0, y = 0;
};

// The standing train's countdown to its departure; the letters are the bytes of the record.
enum class DepartureStage : char {
    None = 0,                 // an entry no file filled
    Waiting = 'D',            // departure more than five minutes away
    WithinFiveMinutes = 'C',
    WithinTwoMinutes = 'B',
    Ready = 'A',              // its time has come, or it has no timed stop here
};

struct StationTrack {
    uint8_t section = 0;
    uint8_t elementId = 0;
    uint8_t exitSignalL = 0;
    uint8_t exitSignalP = 0;
    uint8_t stationIndex = 0;
    char trackKind = 0;  // 'D' running, 'S' dead end, 'T' to the depot
    FixedString<3> trackLabel;
    FixedString<255> trainNumber;
    DepartureStage departureState = DepartureStage::None;
    SimTime departureTime = 0;
};

// 1-based tables; entry 0 is never used.
struct LayoutTables {
    TrackSection trackSections[trackSectionCount + 1];
    LineSection lineSections[lineSectionCount + 1];
    Signal signals[signalCount + 1];
    StationTrack stationTracks[stationTrackCount + 1];

    // When the main loop's scans of these tables can next have anything to do: never later
    // than the earliest pending time of the records, 0 when not known. The main loop sets each
    // afresh after its scan; every other write that could bring one forward goes through the
    // setters below, so that a scan whose time has not come may be left out without changing
    // anything.
    SimTime trackSectionsDue = 0;
    SimTime lineSectionsDue = 0;  // the line sections' times and the notices of standing trains
    SimTime departuresDue = 0;

    // A bit for each track section that may hold a head or tail time other than idle: the
    // setters set it, the scan when due clears it once it finds both times idle, and a table
    // written wholesale starts with every bit set. A section without its bit has nothing
    // pending, so the scan when due leaves it out.
    static constexpr int pendingWords = (trackSectionCount + 64) / 64;
    uint64_t trackSectionsPending[pendingWords] = {~0ull, ~0ull, ~0ull};

    // Where findSignal and findStationTrack last found each element id; they check the entry
    // before they trust it.
    mutable uint8_t signalOfElement[256] = {};
    mutable uint8_t stationTrackOfElement[256] = {};
};

// The earliest pending times as the tables hold them now.
SimTime earliestTrackSectionTime(const LayoutTables& L);
SimTime earliestLineSectionTime(const LayoutTables& L);  // the simulated line sections
SimTime earliestDepartureDue(const LayoutTables& L);

// After the tables have been written wholesale (a resumed session): every scan runs on the next
// pass and works its due time out afresh.
inline void forgetDueTimes(LayoutTables& L) {
    L.trackSectionsDue = L.lineSectionsDue = L.departuresDue = 0;
    for (uint64_t& word : L.trackSectionsPending) word = ~0ull;
}

// The first track section from `from` on whose bit is set in trackSectionsPending,
// trackSectionCount + 1 when there is none.
inline int nextPendingTrackSection(const LayoutTables& L, int from) {
    if (from > trackSectionCount) return trackSectionCount + 1;
    int word = from / 64;
    uint64_t bits = L.trackSectionsPending[word] & (~uint64_t(0) << (from % 64));
    while (bits == 0) {
        if (++word == LayoutTables::pendingWords) return trackSectionCount + 1;
        bits = L.trackSectionsPending[word];
    }
    const int i = word * 64 + std::countr_zero(bits);
    return i <= trackSectionCount ? i : trackSectionCount + 1;
}
// The earliest pending time of the sections with their bit set; the bits of the sections found
// with both times idle are cleared on the way.
SimTime earliestPendingTrackSectionTime(LayoutTables& L);

// The head and tail times of the sections, and the state of a line section (a train standing
// on the line is noticed by the line scan).
inline void markTrackSectionPending(LayoutTables& L, const TrackSection& s) {
    const auto i = std::size_t(&s - L.trackSections);
    L.trackSectionsPending[i / 64] |= uint64_t(1) << (i % 64);
}
inline void setOccupyTime(LayoutTables& L, TrackSection& s, SimTime t) {
    s.occupyTime = t;
    if (t < L.trackSectionsDue) L.trackSectionsDue = t;
    if (t != idleTime) markTrackSectionPending(L, s);
}
inline void setFreeTime(LayoutTables& L, TrackSection& s, SimTime t) {
    s.freeTime = t;
    if (t < L.trackSectionsDue) L.trackSectionsDue = t;
    if (t != idleTime) markTrackSectionPending(L, s);
}
inline void setOccupyTime(LayoutTables& L, LineSection& s, SimTime t) {
    s.occupyTime = t;
    if (t < L.lineSectionsDue) L.lineSectionsDue = t;
}
// A tail time taken back to idle stops the train where it is, one given to a standing train
// starts it: the line scan notices both.
inline void setFreeTime(LayoutTables& L, LineSection& s, SimTime t) {
    const SimTime due = (s.freeTime == idleTime) != (t == idleTime) ? 0 : t;
    s.freeTime = t;
    if (due < L.lineSectionsDue) L.lineSectionsDue = due;
}
inline void setLineState(LayoutTables& L, LineSection& s, LineSectionState state) {
    s.state = state;
    L.lineSectionsDue = 0;
}
// When the departure sequence next acts on the train standing on t: a waiting train's stage
// turns to within five minutes five minutes before its departure time, that one to within two
// minutes two minutes before, and it becomes ready once the time has passed.
inline SimTime departureDue(const StationTrack& t) {
    const int64_t at = t.departureTime;
    int64_t due = at + 1;
    if (t.departureState == DepartureStage::Waiting) due = at - 3000 + 1;
    if (t.departureState == DepartureStage::WithinFiveMinutes) due = at - 1200 + 1;
    return due > idleTime ? idleTime : due < -idleTime ? -idleTime : SimTime(due);
}
// Called after every change of a station track's departure stage or time.
inline void departureChanged(LayoutTables& L, const StationTrack& t) {
    const SimTime due = departureDue(t);
    if (due < L.departuresDue) L.departuresDue = due;
}

// Station tables indexed by stationIndex 1..11 (entry 0 is empty).
extern const char* const stationCodes[stationCount + 1];
extern const char* const stationNames[stationCount + 1];
extern const char* const stationNamesUpper[stationCount + 1];
// The entry of one of those tables, "" for an index outside 1..11.
const char* stationText(const char* const (&table)[stationCount + 1], int stationIndex);

// Reads the four layout files into `into` and checks every record (ranges, letters, ids used
// once). The first fault ends the program with one line naming the file, the record and the
// field, and leaves `into` as it was. Entries beyond a file's records are all zero; an entry
// that a file filled is never all zero (its state letter or its id is set).
class Files;
void readLayoutFiles(Files& files, LayoutTables& into);

// Loads the four layout files and draws the diagram.
void loadLayout(Platform& pc, LayoutTables& layout);

// Element id to table index, on any tables: the running program's and the data compiler's.
// Id (or section) 0 is answered with 0, "none".
int findTrackSectionOfStationTrack(const LayoutTables& L, int id);
int findStationTrack(const LayoutTables& L, int id);
int findSignalInTable(const LayoutTables& L, int id);  // findSignal without the remembered entry
// The dispatcher asks for signals tens of thousands of times a day, nearly always one found
// before: that answer is read here without a call.
inline int findSignal(const LayoutTables& L, int id) {
    if (0 < id && id < 256) {
        const int k = L.signalOfElement[id];
        if (k != 0 && L.signals[k].elementId == id) return k;
    }
    return findSignalInTable(L, id);
}
int findStationTrackIdOfSection(const LayoutTables& L, int section);
// The index of the station track that a track section forms, 0 for a switch.
int findStationTrackOfSection(const LayoutTables& L, int section);
