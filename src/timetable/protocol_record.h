// PROTOKOL.DAT's record: written by the traffic simulation, read back for a train's current
// delay and by the programs that evaluate a run. One encode and one decode, so the writer and
// its readers cannot drift apart.
//
//   0      event kind ('P' arrival, 'O' departure)
//   1..4   simulated time, little-endian signed
//   5      station index
//   6      track number (the label read as a number, low 8 bits)
//   7      train number length (at most 6)
//   8..13  train number, zero bytes after it
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/files.h"

inline constexpr std::size_t protocolRecordSize = 14;
inline constexpr std::size_t protocolTrainCapacity = 6;

struct ProtocolEvent {
    char kind = 0;  // 'P' arrival, 'O' departure
    SimTime time = 0;
    int station = 0;
    int track = 0;
    std::string train;
};

// Station and track keep their low 8 bits; a train number longer than six characters keeps
// its first six.
Bytes encodeProtocolRecord(const ProtocolEvent& event);

// Every whole record of the file; a length byte beyond six reads six characters.
std::vector<ProtocolEvent> decodeProtocol(const Bytes& bytes);
