// Loading of the four layout files. Every index and id that later code uses to address a table
// comes from these files, so a record is checked before anything of the layout is stored or
// drawn: a bad file ends the program with one line naming the file, the record and the field,
// and the screen never shows half a railway.
#include <memory>
#include <string>
#include <string_view>

#include "common/data_files.h"
#include "common/element_ids.h"
#include "layout/diagram.h"
#include "layout/records.h"
#include "platform/platform.h"

namespace {

// Ids of the signals that can start a route; a station track's exit slots hold one or 0.
constexpr int lastRouteStartId = elementIds::lastStationSignal;
constexpr int lastDotMarkId = elementIds::lastDotMark;
constexpr int firstLineSignalId = elementIds::firstLineSignal;
constexpr int lastLineSignalId = elementIds::lastLineSignal;
constexpr int firstStationTrackId = elementIds::firstStationTrack;
constexpr int lastStationTrackId = elementIds::lastStationTrack;
// nextP / nextL name a line section up to here, an entry signal from firstNeighbourSignalId on.
constexpr int firstNeighbourSignalId = elementIds::firstEntrySignal;
// A standing train's number; the field could hold more, no train has more.
constexpr std::size_t trainNumberCapacity = 6;

// Checks of one record of one file; the first fault ends the program.
class RecordCheck {
public:
    RecordCheck(Files& files, std::string_view file, int record) : files_(files), file_(file), record_(record) {}

    void range(std::string_view field, int64_t value, int64_t lo, int64_t hi) {
        if (value < lo || value > hi)
            fault(field, std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    void point(std::string_view xField, std::string_view yField, int x, int y) {
        range(xField, x, 0, Graphics::width - 1);
        range(yField, y, 0, Graphics::height - 1);
    }
    void stringLength(std::string_view field, uint8_t length, std::size_t capacity) {
        if (length > capacity)
            fault(field, "length " + std::to_string(length) + " exceeds " + std::to_string(capacity) + " characters");
    }
    void neighbour(std::string_view field, int value) {
        if (value != 0 && !(value >= 1 && value <= simulatedLineSections) && value < firstNeighbourSignalId)
            fault(field, std::to_string(value) + " is neither 0, a line section 1.." +
                             std::to_string(simulatedLineSections) + " nor a signal id from " +
                             std::to_string(firstNeighbourSignalId));
    }
    // A one-letter code: one of `allowed`.
    void letter(std::string_view field, char value, std::string_view allowed) {
        if (value != 0 && allowed.find(value) != std::string_view::npos) return;
        std::string list;
        for (char c : allowed) list += std::string(list.empty() ? "" : ", ") + "'" + c + "'";
        fault(field, byteText(value) + " is none of " + list);
    }
    // A due time: never pending before the first simulated day, idleTime when nothing is.
    void time(std::string_view field, SimTime value) {
        if (value < 0) fault(field, std::to_string(value) + " is before the first day (0.." + std::to_string(idleTime) + ")");
    }
    [[noreturn]] void fault(std::string_view field, const std::string& what) {
        files_.fail("read", file_, "record " + std::to_string(record_) + ", " + std::string(field) + ": " + what);
    }
    [[noreturn]] void fault(const std::string& what) {
        files_.fail("read", file_, "record " + std::to_string(record_) + ": " + what);
    }

private:
    // A byte as a letter when it prints as one, otherwise as its number.
    static std::string byteText(char c) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 32 && b < 127) return "'" + std::string(1, c) + "'";
        return "byte " + std::to_string(b);
    }

    Files& files_;
    std::string_view file_;
    int record_;
};

// Reads a whole layout file and checks that the table can hold it; returns the record count.
int readLayoutFile(Files& files, std::string_view name, std::size_t recordSize, int capacity, Bytes& bytes) {
    bytes = files.readRecords(name, recordSize);
    int count = int(bytes.size() / recordSize);
    if (count > capacity)
        RecordCheck(files, name, capacity + 1)
            .fault("more records than the table's " + std::to_string(capacity) + " entries");
    return count;
}

void checkTrackSection(Files& files, int n, const uint8_t* p) {
    RecordCheck c(files, dataFiles::trackSections, n);
    TrackSection r = decodeTrackSection(p);
    c.letter("state", static_cast<char>(r.state), "VOZRP");
    c.time("occupyTime", r.occupyTime);
    c.time("freeTime", r.freeTime);
    c.range("length", r.length, 0, longestSection);
    c.point("x1", "y1", r.x1, r.y1);
    c.point("x2", "y2", r.x2, r.y2);
    c.point("x3", "y3", r.x3, r.y3);
}

void checkLineSection(Files& files, int n, const uint8_t* p) {
    RecordCheck c(files, dataFiles::lineSections, n);
    LineSection r = decodeLineSection(p);
    c.letter("state", static_cast<char>(r.state), "VOZR");
    c.time("occupyTime", r.occupyTime);
    c.time("freeTime", r.freeTime);
    c.stringLength("trainNumber", p[9], 6);
    c.range("length", r.length, 0, longestSection);
    static const char* const xs[6] = {"x1", "x2", "x3", "x4", "x5", "x6"};
    static const char* const ys[6] = {"y1", "y2", "y3", "y4", "y5", "y6"};
    for (int i = 0; i < 6; ++i) c.point(xs[i], ys[i], r.x[i], r.y[i]);
    c.neighbour("nextP", r.nextP);
    c.neighbour("nextL", r.nextL);
}

// `earlier` holds the records before this one: an id used twice would make the lookups find
// only the first, and the second element would silently never answer.
void checkSignal(Files& files, int n, const uint8_t* p, const Signal* earlier) {
    RecordCheck c(files, dataFiles::signals, n);
    Signal r = decodeSignal(p);
    const bool station = r.elementId >= 1 && r.elementId <= lastDotMarkId;
    const bool line = r.elementId >= firstLineSignalId && r.elementId <= lastLineSignalId;
    if (!station && !line)
        c.fault("elementId", std::to_string(r.elementId) + " is no signal id (1.." + std::to_string(lastDotMarkId) +
                                 " in the stations, " + std::to_string(firstLineSignalId) + ".." +
                                 std::to_string(lastLineSignalId) + " on the line)");
    for (int i = 1; i < n; ++i)
        if (earlier[i].elementId == r.elementId)
            c.fault("elementId", std::to_string(r.elementId) + " is the id of record " + std::to_string(i) + " too");
    c.letter("direction", letterOf(r.direction), "LP");
    c.letter("state", static_cast<char>(r.state), "SWVQP");
    // Station signals guard a track section, line signals a line section.
    if (station) c.range("section", r.section, 1, trackSectionCount);
    if (line) c.range("section", r.section, 1, simulatedLineSections);
    c.point("x", "y", r.x, r.y);
}

void checkStationTrack(Files& files, int n, const uint8_t* p, const StationTrack* earlier) {
    RecordCheck c(files, dataFiles::stationTracks, n);
    StationTrack r = decodeStationTrack(p);
    c.range("section", r.section, 1, trackSectionCount);
    c.range("elementId", r.elementId, firstStationTrackId, lastStationTrackId);
    for (int i = 1; i < n; ++i)
        if (earlier[i].elementId == r.elementId)
            c.fault("elementId", std::to_string(r.elementId) + " is the id of record " + std::to_string(i) + " too");
    c.range("exitSignalL", r.exitSignalL, 0, lastRouteStartId);
    c.range("exitSignalP", r.exitSignalP, 0, lastRouteStartId);
    c.range("stationIndex", r.stationIndex, 1, stationCount);
    c.letter("trackKind", r.trackKind, "DST");
    c.stringLength("trackLabel", p[6], 3);
    c.stringLength("trainNumber", p[10], trainNumberCapacity);
    c.letter("departureState", static_cast<char>(r.departureState), "DCBA");
    c.time("departureTime", r.departureTime);
}

}  // namespace

void readLayoutFiles(Files& files, LayoutTables& into) {
    Bytes stu, tru, nav, dok;
    const int nStu = readLayoutFile(files, dataFiles::trackSections, trackSectionRecordSize, trackSectionCount, stu);
    const int nTru = readLayoutFile(files, dataFiles::lineSections, lineSectionRecordSize, lineSectionCount, tru);
    const int nNav = readLayoutFile(files, dataFiles::signals, signalRecordSize, signalCount, nav);
    const int nDok = readLayoutFile(files, dataFiles::stationTracks, stationTrackRecordSize, stationTrackCount, dok);

    // Checked into a table of its own, so that a fault leaves `into` as it was.
    auto t = std::make_unique<LayoutTables>();
    for (int i = 1; i <= nStu; ++i) {
        checkTrackSection(files, i, &stu[(i - 1) * trackSectionRecordSize]);
        t->trackSections[i] = decodeTrackSection(&stu[(i - 1) * trackSectionRecordSize]);
    }
    for (int i = 1; i <= nTru; ++i) {
        checkLineSection(files, i, &tru[(i - 1) * lineSectionRecordSize]);
        t->lineSections[i] = decodeLineSection(&tru[(i - 1) * lineSectionRecordSize]);
    }
    for (int i = 1; i <= nNav; ++i) {
        checkSignal(files, i, &nav[(i - 1) * signalRecordSize], t->signals);
        t->signals[i] = decodeSignal(&nav[(i - 1) * signalRecordSize]);
    }
    for (int i = 1; i <= nDok; ++i) {
        checkStationTrack(files, i, &dok[(i - 1) * stationTrackRecordSize], t->stationTracks);
        t->stationTracks[i] = decodeStationTrack(&dok[(i - 1) * stationTrackRecordSize]);
    }
    into = *t;
}

void loadLayout(Platform& pc, LayoutTables& layout) {
    auto staged = std::make_unique<LayoutTables>();
    readLayoutFiles(pc.files(), *staged);
    const LayoutTables& f = *staged;

    // Entries beyond a file's records stay all zero.
    layout = LayoutTables{};
    LayoutTables& t = layout;
    const DiagramView d{&pc, layout};

    pc.hidePointer();
    pc.gfx().clear();
    pc.showPointer();

    // Each element is drawn as it arrives, before the next table is filled, as the files are read.
    for (int i = 1; i <= trackSectionCount && f.trackSections[i].state != TrackSectionState::None; ++i) {
        t.trackSections[i] = f.trackSections[i];
        drawTrackSection(d, i);
    }
    for (int i = 1; i <= lineSectionCount && f.lineSections[i].state != LineSectionState::None; ++i) {
        t.lineSections[i] = f.lineSections[i];
        drawLineSection(d, i);
    }
    for (int i = 1; i <= signalCount && f.signals[i].elementId != 0; ++i) {
        t.signals[i] = f.signals[i];
        drawSignal(d, i);
    }
    for (int i = 1; i <= stationTrackCount; ++i) t.stationTracks[i] = f.stationTracks[i];

    drawStaticDiagram(d);

    for (int i = 1; i <= stationTrackCount; ++i) {
        int section = t.stationTracks[i].section;
        if (section != 0 && t.trackSections[section].state == TrackSectionState::Free) showTrackNumber(d, section, true);
    }
}
