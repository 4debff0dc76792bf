// The timetable lookup by train number, where a record stops, and the time texts every timetable display shares.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "common/data_files.h"
#include "layout/layout.h"
#include "timetable/timetable.h"

namespace {

// Above any narrow-gauge train, and low enough that lengths times 36 stay far inside 32 bits.
constexpr int32_t fastestSpeed = 300;
constexpr int32_t longestTrain = 10000;

bool timeValue(uint16_t v) {
    return v <= lastMinuteOfDay || v == noTimeMark || (v >= firstMinimMark && v < passMark) || v == passMark;
}

std::string timeFault(const char* field, int slot, uint16_t v) {
    if (timeValue(v)) return {};
    return std::string(field) + "[" + std::to_string(slot) + "]: " + std::to_string(v) +
           " is neither a minute of the day 0.." + std::to_string(lastMinuteOfDay) + " nor one of the marks " +
           std::to_string(noTimeMark) + ", " + std::to_string(firstMinimMark) + ".." + std::to_string(passMark - 1) +
           ", " + std::to_string(passMark);
}

std::string stationFault(const char* field, int value, int lo) {
    if (value >= lo && value <= stationCount) return {};
    return std::string(field) + ": " + std::to_string(value) + " is outside " + std::to_string(lo) + ".." +
           std::to_string(stationCount);
}

}  // namespace

std::string timetableRecordFault(const uint8_t* p) {
    const TimetableRecord r = decodeTimetable(p);
    if (p[0] > 3) return "category: length " + std::to_string(p[0]) + " exceeds 3 characters";
    if (p[4] > 6) return "trainNumber: length " + std::to_string(p[4]) + " exceeds 6 characters";
    if (std::string f = stationFault("originStation", r.originStation, 1); !f.empty()) return f;
    if (std::string f = stationFault("destinationStation", r.destinationStation, 1); !f.empty()) return f;
    if (r.direction != Direction::L && r.direction != Direction::P) {
        const auto b = static_cast<unsigned char>(letterOf(r.direction));
        return "direction: " + (b > 32 && b < 127 ? "'" + std::string(1, letterOf(r.direction)) + "'" : "byte " + std::to_string(b)) +
               " is neither 'L' nor 'P'";
    }
    if (r.maxSpeed < 1 || r.maxSpeed > fastestSpeed)
        return "maxSpeed: " + std::to_string(r.maxSpeed) + " km/h is outside 1.." + std::to_string(fastestSpeed);
    if (r.trainLength < 1 || r.trainLength > longestTrain)
        return "trainLength: " + std::to_string(r.trainLength) + " m is outside 1.." + std::to_string(longestTrain);
    for (int j = 1; j <= 7; ++j) {
        const std::string slot = "stopStation[" + std::to_string(j) + "]";
        if (std::string f = stationFault(slot.c_str(), r.stopStation[j], 0); !f.empty()) return f;
        if (std::string f = timeFault("arrivalTime", j, r.arrivalTime[j]); !f.empty()) return f;
        if (std::string f = timeFault("departureTime", j, r.departureTime[j]); !f.empty()) return f;
    }
    if (p[57] > 6) return "nextTrain: length " + std::to_string(p[57]) + " exceeds 6 characters";
    return {};
}

std::vector<TimetableRecord> readTimetable(Files& files) {
    const Bytes bytes = files.readRecords(dataFiles::timetable, timetableRecordSize);
    std::vector<TimetableRecord> records;
    records.reserve(bytes.size() / timetableRecordSize);
    for (std::size_t at = 0; at < bytes.size(); at += timetableRecordSize) {
        const std::string fault = timetableRecordFault(bytes.data() + at);
        if (!fault.empty())
            files.fail("read", dataFiles::timetable, "record " + std::to_string(at / timetableRecordSize + 1) + ", " + fault);
        records.push_back(decodeTimetable(bytes.data() + at));
    }
    return records;
}

void loadTimetable(TimetableState& tt, Files& files) {
    // KVA.GVD never changes while the program runs, so it is read once; every lookup then scans
    // the records in file order, exactly as a sequential read of the file would.
    tt.fileRecords = readTimetable(files);
    tt.fileRead = true;
}

namespace {

// A train number in one word: its length above its characters, those past it zero, so that
// two numbers are the same exactly when their words are. Longer texts than a number holds
// all count as seven characters long and so match none.
uint64_t numberKey(std::string_view number) {
    const std::size_t n = std::min<std::size_t>(number.size(), 7);
    const auto at = [&](int i) { return uint64_t(uint8_t(number[i])) << (8 * i); };
    // Character by character, without a loop: a copy of a length known only here is a call
    // to memcpy, and each lookup makes one key.
    uint64_t key = uint64_t(n) << 56;
    switch (std::min<std::size_t>(n, 6)) {
        case 6: key |= at(5); [[fallthrough]];
        case 5: key |= at(4); [[fallthrough]];
        case 4: key |= at(3); [[fallthrough]];
        case 3: key |= at(2); [[fallthrough]];
        case 2: key |= at(1); [[fallthrough]];
        case 1: key |= at(0); [[fallthrough]];
        default: return key;
    }
}

}  // namespace

namespace {

constexpr uint32_t noRecord = UINT32_MAX;

// Enough slots that a number is nearly always found at the first one tried: a power of two,
// at least twice the number of records.
std::size_t indexSlots(std::size_t records) { return std::bit_ceil(2 * records + 1); }

std::size_t firstSlot(uint64_t key, std::size_t slots) {
    return std::size_t((key * 0x9e3779b97f4a7c15u) >> 32) & (slots - 1);
}

}  // namespace

const TimetableRecord* findTimetableRecord(TimetableState& tt, Files& files, std::string_view trainNumber) {
    if (!tt.fileRead) loadTimetable(tt, files);
    const std::size_t slots = indexSlots(tt.fileRecords.size());
    if (tt.fileIndex.size() != slots + 1 || tt.fileIndex[slots].second != tt.fileRecords.size()) {
        // A number goes into the first free slot from where its key points, only where the
        // number is not there yet: the slot holds the first record of the number in the file.
        tt.fileIndex.assign(slots + 1, {0, noRecord});
        tt.fileIndex[slots].second = uint32_t(tt.fileRecords.size());
        for (std::size_t i = 0; i < tt.fileRecords.size(); ++i) {
            const uint64_t key = numberKey(tt.fileRecords[i].trainNumber.view());
            std::size_t at = firstSlot(key, slots);
            while (tt.fileIndex[at].second != noRecord && tt.fileIndex[at].first != key) at = (at + 1) & (slots - 1);
            if (tt.fileIndex[at].second == noRecord) tt.fileIndex[at] = {key, uint32_t(i)};
        }
    }
    const uint64_t key = numberKey(trainNumber);
    for (std::size_t at = firstSlot(key, slots); tt.fileIndex[at].second != noRecord; at = (at + 1) & (slots - 1)) {
        if (tt.fileIndex[at].first != key) continue;
        // Equal keys are equal numbers: a record's number has at most six characters, and a
        // longer text asked for has a length of seven in its key, so it matches no record.
        const TimetableRecord& r = tt.fileRecords[tt.fileIndex[at].second];
        tt.lastLookup = r;
        tt.lastLookupFound = true;
        return &r;
    }
    tt.lastLookup = TimetableRecord{};
    tt.lastLookupFound = false;
    return nullptr;
}

std::optional<TimetableRecord> findTimetable(TimetableState& tt, Files& files, std::string_view trainNumber) {
    const TimetableRecord* r = findTimetableRecord(tt, files, trainNumber);
    if (r == nullptr) return std::nullopt;
    return *r;
}

int lastStopAt(const TimetableRecord& r, int stationIndex) {
    for (int j = 7; j >= 1; --j)
        if (r.stopStation[j] == stationIndex) return j;
    return 0;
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
