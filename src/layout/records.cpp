// Byte codecs of the four layout records. Every record has a fixed size and each field a fixed
// offset: little-endian integers, strings as a length byte followed by the full capacity of
// character bytes, so a record is read and written by position alone.
#include "layout/records.h"

// Like the other put functions it appends at the end of out, so the order of calls in an encoder
// alone fixes each field's offset; the matching decoder spells those offsets out and must change
// with it.
void putU8(Bytes& out, uint8_t v) { out.push_back(v); }

void putU16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
void putI16(Bytes& out, int16_t v) { putU16(out, uint16_t(v)); }

void putI32(Bytes& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

uint16_t getU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// FF FF comes back as -1, not 65535, so the loader's range checks see a negative coordinate as
// negative.
int16_t getI16(const uint8_t* p) { return int16_t(getU16(p)); }

int32_t getI32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

namespace {

uint8_t ch(char c) { return static_cast<uint8_t>(c); }
char chr(uint8_t b) { return static_cast<char>(b); }

}  // namespace

// --- KVA.STU, 25 bytes ---

void encodeTrackSection(const TrackSection& r, Bytes& out) {
    putU8(out, ch(static_cast<char>(r.state)));
    putI32(out, r.occupyTime);
    putI32(out, r.freeTime);
    putI32(out, r.length);
    putI16(out, r.x1);
    putI16(out, r.y1);
    putI16(out, r.x2);
    putI16(out, r.y2);
    putI16(out, r.x3);
    putI16(out, r.y3);
}

// Reads 25 bytes from p without knowing the buffer's end, so the caller must pass a whole record.
TrackSection decodeTrackSection(const uint8_t* p) {
    TrackSection r;
    // The cast accepts any byte, even one that names no state; checkTrackSection rejects those
    // after decoding.
    r.state = static_cast<TrackSectionState>(chr(p[0]));
    r.occupyTime = getI32(p + 1);
    r.freeTime = getI32(p + 5);
    r.length = getI32(p + 9);
    r.x1 = getI16(p + 13);
    r.y1 = getI16(p + 15);
    r.x2 = getI16(p + 17);
    r.y2 = getI16(p + 19);
    r.x3 = getI16(p + 21);
    r.y3 = getI16(p + 23);
    return r;
}

// --- KVA.TRU, 46 bytes ---

void encodeLineSection(const LineSection& r, Bytes& out) {
    putU8(out, ch(static_cast<char>(r.state)));
    putI32(out, r.occupyTime);
    putI32(out, r.freeTime);
    putString(out, r.trainNumber);
    putI32(out, r.length);
    for (int i = 0; i < 6; ++i) {
        putI16(out, r.x[i]);
        putI16(out, r.y[i]);
    }
    putU8(out, r.nextP);
    putU8(out, r.nextL);
}

LineSection decodeLineSection(const uint8_t* p) {
    LineSection r;
    r.state = static_cast<LineSectionState>(chr(p[0]));
    r.occupyTime = getI32(p + 1);
    r.freeTime = getI32(p + 5);
    // Length byte at 9 and six characters at 10..15, which puts length at 16. checkLineSection
    // reads p[9] directly, so the two offsets must move together.
    r.trainNumber = getString<6>(p + 9);
    r.length = getI32(p + 16);
    for (int i = 0; i < 6; ++i) {
        // Points are stored as x, y pairs of 4 bytes: the last, i = 5, has x at 40 and y at 42,
        // ending just before nextP at 44.
        r.x[i] = getI16(p + 20 + 4 * i);
        r.y[i] = getI16(p + 22 + 4 * i);
    }
    r.nextP = p[44];
    r.nextL = p[45];
    return r;
}

// --- KVA.NAV, 8 bytes ---

void encodeSignal(const Signal& r, Bytes& out) {
    putU8(out, r.elementId);
    putU8(out, ch(letterOf(r.direction)));
    putU8(out, ch(static_cast<char>(r.state)));
    putU8(out, r.section);
    putI16(out, r.x);
    putI16(out, r.y);
}

Signal decodeSignal(const uint8_t* p) {
    Signal r;
    r.elementId = p[0];
    r.direction = static_cast<Direction>(chr(p[1]));
    r.state = static_cast<SignalState>(chr(p[2]));
    r.section = p[3];
    r.x = getI16(p + 4);
    r.y = getI16(p + 6);
    return r;
}

// --- KVA.DOK, 271 bytes ---

void encodeStationTrack(const StationTrack& r, Bytes& out) {
    putU8(out, r.section);
    putU8(out, r.elementId);
    putU8(out, r.exitSignalL);
    putU8(out, r.exitSignalP);
    putU8(out, r.stationIndex);
    putU8(out, ch(r.trackKind));
    putString(out, r.trackLabel);
    putString(out, r.trainNumber);
    putU8(out, ch(static_cast<char>(r.departureState)));
    putI32(out, r.departureTime);
}

StationTrack decodeStationTrack(const uint8_t* p) {
    StationTrack r;
    r.section = p[0];
    r.elementId = p[1];
    r.exitSignalL = p[2];
    r.exitSignalP = p[3];
    r.stationIndex = p[4];
    r.trackKind = chr(p[5]);
    r.trackLabel = getString<3>(p + 6);
    // The full capacity is stored however short the number is: length at 10, characters at
    // 11..265, hence departureState at 266.
    r.trainNumber = getString<255>(p + 10);
    r.departureState = static_cast<DepartureStage>(chr(p[266]));
    r.departureTime = getI32(p + 267);
    return r;
}
