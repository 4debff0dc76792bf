// The punctuality report: what PROTOKOL.DAT says happened, set against KVA.GVD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/files.h"
#include "timetable/timetable.h"

struct ProtocolEvent {
    char kind = 0;  // 'P' arrival, 'O' departure
    SimTime time = 0;
    int station = 0;
    int track = 0;
    std::string train;
};

std::vector<ProtocolEvent> decodeProtocol(const Bytes& bytes);

// What an event stands for once the protocol is read as a whole: trains placed at the start,
// turnarounds and the records of the orderly quit are not runs of a train.
enum class EventRole { Placed, Arrival, Departure, EndOfTrain, StillStanding };

struct StopReport {
    int station = 0;
    std::optional<int> scheduledArrival, scheduledDeparture;  // minutes after midnight
    std::optional<SimTime> actualArrival, actualDeparture;    // simulated time
    std::optional<int> arrivalDelay, departureDelay;          // tenths of a second, late positive
    bool passes = false;                                      // no timed stop
};

struct TrainReport {
    std::string train;
    bool inTimetable = false;
    int origin = 0, destination = 0;
    std::vector<StopReport> stops;
    bool seen = false;          // the train appears in the protocol at all
    SimTime firstSeen = 0;
    bool departedAnywhere = false;
    bool neverLeft = false;     // stood somewhere and its scheduled departure passed unused
    bool neverArrived = false;  // left, but did not reach its destination before the end
    bool reachedDestination = false;
};

struct PunctualityReport {
    SimTime start = 0, end = 0;
    std::vector<TrainReport> trains;
    int departures = 0, arrivals = 0;
    std::optional<double> medianDepartureDelay, p95DepartureDelay;  // minutes
    std::optional<double> medianArrivalDelay, p95ArrivalDelay;
    int neverLeft = 0, neverArrived = 0;
};

std::vector<EventRole> classifyEvents(const std::vector<ProtocolEvent>& events);
PunctualityReport buildReport(const std::vector<ProtocolEvent>& events, const std::vector<TimetableRecord>& timetable);
std::string reportText(const PunctualityReport& r);
std::string reportCsv(const PunctualityReport& r);
