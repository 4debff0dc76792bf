// Loading of the four layout files. Every index and id that later code uses to address a table
// comes from these files, so a record is checked before anything of the layout is stored or
// drawn: a bad file ends the program with one line naming the file, the record and the field,
// and the screen never shows half a railway.
#include <string>
#include <string_view>

#include "common/world.h"
#include "layout/diagram.h"
#include "layout/records.h"

namespace {

// Ids of the signals that can start a route; a station track's exit slots hold one or 0.
constexpr int lastRouteStartId = 50;
constexpr int firstStationTrackId = 101;
constexpr int lastStationTrackId = 153;
// nextP / nextL name a line section up to here, an entry signal from firstNeighbourSignalId on.
constexpr int firstNeighbourSignalId = 201;

// Checks of one record of one file; the first fault ends the program.
class RecordCheck {
public:
    RecordCheck(Files& files, std::string_view file, int record) : files_(files), file_(file), record_(record) {}

    void range(std::string_view field, int value, int lo, int hi) {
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
    [[noreturn]] void fault(std::string_view field, const std::string& what) {
        files_.fail("read", file_, "record " + std::to_string(record_) + ", " + std::string(field) + ": " + what);
    }
    [[noreturn]] void fault(const std::string& what) {
        files_.fail("read", file_, "record " + std::to_string(record_) + ": " + what);
    }

private:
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
    RecordCheck c(files, "KVA.STU", n);
    TrackSection r = decodeTrackSection(p);
    c.point("x1", "y1", r.x1, r.y1);
    c.point("x2", "y2", r.x2, r.y2);
    c.point("x3", "y3", r.x3, r.y3);
}

void checkLineSection(Files& files, int n, const uint8_t* p) {
    RecordCheck c(files, "KVA.TRU", n);
    c.stringLength("trainNumber", p[9], 6);
    LineSection r = decodeLineSection(p);
    static const char* const xs[6] = {"x1", "x2", "x3", "x4", "x5", "x6"};
    static const char* const ys[6] = {"y1", "y2", "y3", "y4", "y5", "y6"};
    for (int i = 0; i < 6; ++i) c.point(xs[i], ys[i], r.x[i], r.y[i]);
    c.neighbour("nextP", r.nextP);
    c.neighbour("nextL", r.nextL);
}

void checkSignal(Files& files, int n, const uint8_t* p) {
    RecordCheck c(files, "KVA.NAV", n);
    Signal r = decodeSignal(p);
    // Station signals guard a track section, line signals a line section; id 200 is neither.
    if (r.elementId < 200) c.range("section", r.section, 1, trackSectionCount);
    if (r.elementId > 200) c.range("section", r.section, 1, simulatedLineSections);
    c.point("x", "y", r.x, r.y);
}

void checkStationTrack(Files& files, int n, const uint8_t* p) {
    RecordCheck c(files, "KVA.DOK", n);
    StationTrack r = decodeStationTrack(p);
    c.range("section", r.section, 1, trackSectionCount);
    c.range("elementId", r.elementId, firstStationTrackId, lastStationTrackId);
    c.range("exitSignalL", r.exitSignalL, 0, lastRouteStartId);
    c.range("exitSignalP", r.exitSignalP, 0, lastRouteStartId);
    c.range("stationIndex", r.stationIndex, 1, stationCount);
    c.stringLength("trackLabel", p[6], 3);
}

}  // namespace

void loadLayout(World& w) {
    Files& files = w.files();
    Bytes stu, tru, nav, dok;
    int nStu = readLayoutFile(files, "KVA.STU", trackSectionRecordSize, trackSectionCount, stu);
    int nTru = readLayoutFile(files, "KVA.TRU", lineSectionRecordSize, lineSectionCount, tru);
    int nNav = readLayoutFile(files, "KVA.NAV", signalRecordSize, signalCount, nav);
    int nDok = readLayoutFile(files, "KVA.DOK", stationTrackRecordSize, stationTrackCount, dok);

    for (int i = 1; i <= nStu; ++i) checkTrackSection(files, i, &stu[(i - 1) * trackSectionRecordSize]);
    for (int i = 1; i <= nTru; ++i) checkLineSection(files, i, &tru[(i - 1) * lineSectionRecordSize]);
    for (int i = 1; i <= nNav; ++i) checkSignal(files, i, &nav[(i - 1) * signalRecordSize]);
    for (int i = 1; i <= nDok; ++i) checkStationTrack(files, i, &dok[(i - 1) * stationTrackRecordSize]);

    // Entries beyond a file's records stay all zero.
    w.layout = LayoutTables{};
    LayoutTables& t = w.layout;

    hidePointer(w);
    w.gfx().clear();
    showPointer(w);

    for (int i = 1; i <= nStu; ++i) {
        t.trackSections[i] = decodeTrackSection(&stu[(i - 1) * trackSectionRecordSize]);
        drawTrackSection(w, i);
    }
    for (int i = 1; i <= nTru; ++i) {
        t.lineSections[i] = decodeLineSection(&tru[(i - 1) * lineSectionRecordSize]);
        drawLineSection(w, i);
    }
    for (int i = 1; i <= nNav; ++i) {
        t.signals[i] = decodeSignal(&nav[(i - 1) * signalRecordSize]);
        drawSignal(w, i);
    }
    for (int i = 1; i <= nDok; ++i)
        t.stationTracks[i] = decodeStationTrack(&dok[(i - 1) * stationTrackRecordSize]);

    drawStaticDiagram(w);

    for (int i = 1; i <= stationTrackCount; ++i) {
        int section = t.stationTracks[i].section;
        if (section != 0 && t.trackSections[section].state == 'V') showTrackNumber(w, section, true);
    }
}
