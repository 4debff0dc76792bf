// Byte-exact encoding of the layout records, shared by the loader and the data compiler.
#pragma once

#include "layout/layout.h"
#include "platform/files.h"

void encodeTrackSection(const TrackSection& r, Bytes& out);
void encodeLineSection(const LineSection& r, Bytes& out);
void encodeSignal(const Signal& r, Bytes& out);
void encodeStationTrack(const StationTrack& r, Bytes& out);

// The decoders take a bare pointer and no length, so the caller must make sure a whole record lies
// behind it.
TrackSection decodeTrackSection(const uint8_t* p);
LineSection decodeLineSection(const uint8_t* p);
Signal decodeSignal(const uint8_t* p);
StationTrack decodeStationTrack(const uint8_t* p);

// Little-endian helpers for every record codec of the system.
void putU8(Bytes& out, uint8_t v);
void putI16(Bytes& out, int16_t v);
void putU16(Bytes& out, uint16_t v);
void putI32(Bytes& out, int32_t v);
template <std::size_t N>
void putString(Bytes& out, const FixedString<N>& s) {
    // The field takes N + 1 bytes whatever the text's length, which keeps the fields after it at
    // fixed offsets: "AB" with N = 4 gives 2, 'A', 'B', 0, 0.
    out.push_back(s.length);
    for (std::size_t i = 0; i < N; ++i) out.push_back(i < s.length ? static_cast<uint8_t>(s.chars[i]) : 0);
}
int16_t getI16(const uint8_t* p);
uint16_t getU16(const uint8_t* p);
int32_t getI32(const uint8_t* p);
template <std::size_t N>
FixedString<N> getString(const uint8_t* p) {
    FixedString<N> s;
    // A length byte above N is cut to N, so the read stays inside the field: 200 with N = 4 reads
    // four characters.
    std::size_t len = std::min<std::size_t>(p[0], N);
    s.assign(std::string_view(reinterpret_cast<const char*>(p + 1), len));
    return s;
}
