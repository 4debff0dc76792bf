/*
 * Packs an event into a fixed 14-byte record and splits a byte buffer back into events, both
 * relying on the same byte offsets.
 */
#include "timetable/protocol_record.h"

#include <algorithm>

#include "layout/records.h"

Bytes encodeProtocolRecord(const ProtocolEvent& event) {
    Bytes record(protocolRecordSize, 0);
    record[0] = uint8_t(event.kind);
    uint32_t time = uint32_t(event.time);
    for (int b = 0; b < 4; ++b) record[1 + b] = uint8_t(time >> (8 * b));
    record[5] = uint8_t(event.station);
    record[6] = uint8_t(event.track);
    std::size_t length = std::min(event.train.size(), protocolTrainCapacity);
    record[7] = uint8_t(length);
    // The record starts zero-filled, so a shorter train number leaves zeros behind it.
    std::copy_n(event.train.data(), length, record.begin() + 8);
    return record;
}

std::vector<ProtocolEvent> decodeProtocol(const Bytes& b) {
    std::vector<ProtocolEvent> events;
    // Stops at the last whole record: 30 bytes give two events and the trailing two are ignored.
    for (std::size_t o = 0; o + protocolRecordSize <= b.size(); o += protocolRecordSize) {
        ProtocolEvent e;
        e.kind = char(b[o]);
        e.time = getI32(&b[o + 1]);
        e.station = b[o + 5];
        e.track = b[o + 6];
        // The cap keeps a damaged length from reading into the next record.
        e.train.assign(reinterpret_cast<const char*>(&b[o + 8]), std::min<std::size_t>(b[o + 7], protocolTrainCapacity));
        events.push_back(e);
    }
    return events;
}
