// The timetable lookup by train number, where a record stops, and the time texts every timetable display shares.
#include <string>

#include "common/world.h"

namespace {

// KVA.GVD never changes while the program runs, so it is read once; every lookup then scans
// the records in file order, exactly as a sequential read of the file would.
void readTimetableFile(World& w) {
    TimetableState& tt = w.tt;
    const Bytes bytes = w.files().readRecords("KVA.GVD", timetableRecordSize);
    tt.fileRecords.clear();
    tt.fileRecords.reserve(bytes.size() / timetableRecordSize);
    for (std::size_t at = 0; at < bytes.size(); at += timetableRecordSize)
        tt.fileRecords.push_back(decodeTimetable(bytes.data() + at));
    tt.fileRead = true;
}

}  // namespace

void findTimetable(World& w, std::string_view trainNumber) {
    // The argument may be a field of the current record, which the lookup overwrites.
    const std::string wanted(trainNumber);
    TimetableState& tt = w.tt;
    tt.found = false;
    if (!tt.fileRead) readTimetableFile(w);
    for (const TimetableRecord& r : tt.fileRecords) {
        if (r.trainNumber.view() == wanted) {
            tt.current = r;
            tt.found = true;
            return;
        }
    }
    // A train missing from the timetable must not borrow the record of another train.
    tt.current = TimetableRecord{};
}

int lastStopAt(const TimetableRecord& r, int stationIndex) {
    int k = 0;
    for (int j = 1; j <= 7; ++j)
        if (r.stopStation[j] == stationIndex) k = j;
    return k;
}

bool passesThrough(const TimetableRecord& r, int stationIndex) {
    if (stationIndex == r.destinationStation) return false;
    for (int j = 1; j <= 7; ++j)
        if (r.stopStation[j] == stationIndex && r.departureTime[j] == passMark) return true;
    return false;
}

std::string twoDigits(int value) {
    std::string s = std::to_string(value);
    return s.size() == 1 ? "0" + s : s;
}

std::string hoursText(int minutes) { return twoDigits(minutes / 60) + ":"; }

std::string minutesText(int minutes) { return twoDigits(minutes % 60); }
