// Byte-exact codec of one KVA.GVD record, shared by the lookup and the data compiler.
#include "layout/records.h"
#include "timetable/timetable.h"

// Appends to whatever `out` already holds; the order and widths here must match the fixed offsets
// in decodeTimetable.
void encodeTimetable(const TimetableRecord& r, Bytes& out) {
    putString(out, r.category);
    putString(out, r.trainNumber);
    putU8(out, r.originStation);
    putU8(out, r.destinationStation);
    putU8(out, static_cast<uint8_t>(letterOf(r.direction)));
    putI32(out, r.maxSpeed);
    putI32(out, r.trainLength);
    for (int j = 1; j <= 7; ++j) putU8(out, r.stopStation[j]);
    for (int j = 1; j <= 7; ++j) putU16(out, r.arrivalTime[j]);
    for (int j = 1; j <= 7; ++j) putU16(out, r.departureTime[j]);
    putString(out, r.nextTrain);
}

// `p` must point at 64 readable bytes, as no length is passed to check against.
TimetableRecord decodeTimetable(const uint8_t* p) {
    TimetableRecord r;
    r.category = getString<3>(p);
    r.trainNumber = getString<6>(p + 4);
    r.originStation = p[11];
    r.destinationStation = p[12];
    r.direction = static_cast<Direction>(static_cast<char>(p[13]));
    r.maxSpeed = getI32(p + 14);
    r.trainLength = getI32(p + 18);
    // Slot 0 of the stop arrays is not stored and stays zero; j = 1 reads byte 22.
    for (int j = 1; j <= 7; ++j) r.stopStation[j] = p[21 + j];
    // Two bytes per stop: j = 7 reads 41..42, just before the departures at 43.
    for (int j = 1; j <= 7; ++j) r.arrivalTime[j] = getU16(p + 29 + 2 * (j - 1));
    for (int j = 1; j <= 7; ++j) r.departureTime[j] = getU16(p + 43 + 2 * (j - 1));
    r.nextTrain = getString<6>(p + 57);
    return r;
}
