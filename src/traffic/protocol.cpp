// PROTOKOL.DAT: one 14-byte record for every arrival on and departure from a station track,
// for programs that evaluate a run. Written only, never read back; the live train graph keeps
// its own copy of the latest events.
#include "common/data_files.h"
#include "traffic/traffic_run.h"
#include "timetable/protocol_record.h"

namespace {

// A track label as a number: leading blanks skipped, then a decimal integer and nothing else;
// any other label counts as 0. Only the low 8 bits are kept, so accumulating modulo 256 gives
// the stored byte without ever overflowing.
uint8_t trackNumberOf(std::string_view label) {
    std::size_t i = label.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    if (label[i] == '+' || label[i] == '-') negative = label[i++] == '-';
    if (i == label.size()) return 0;
    uint8_t value = 0;
    for (; i < label.size(); ++i) {
        if (label[i] < '0' || label[i] > '9') return 0;
        value = uint8_t(value * 10 + (label[i] - '0'));
    }
    return negative ? uint8_t(-value) : value;
}

}  // namespace

void createProtocol(TrafficRun w) { w.files().create(dataFiles::protocol); }

// Appends at the end of the file, which gives the same file as reading every record first.
// The character bytes beyond the train number's length are zero, so equal events give equal
// records whatever was written before.
void appendProtocolRecord(TrafficRun w, char eventKind, SimTime eventTime, int stationIndex,
                          std::string_view trackLabel, std::string_view trainNumber) {
    const Bytes record =
        encodeProtocolRecord({eventKind, eventTime, stationIndex, trackNumberOf(trackLabel), std::string(trainNumber)});
    w.files().append(dataFiles::protocol, record);
    w.traffic.graphEvents.record({eventKind, eventTime, record[5], record[6], TrainNumber(trainNumber)});
}

// At an orderly quit every train still standing on a station track is recorded as departing
// at the moment of the quit.
void finalProtocol(TrafficRun w) {
    for (int t = 1; t <= stationTrackCount; ++t) {
        const StationTrack& track = w.layout.stationTracks[t];
        if (track.trainNumber.empty()) continue;
        appendProtocolRecord(w, 'O', w.now, track.stationIndex, track.trackLabel.view(),
                             track.trainNumber.view());
    }
}
