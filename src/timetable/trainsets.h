// The trainset plan (which train stands on which station track at each start hour), the
// circulation lists for the trains whose next train depends on the day, and the station
// number of every plan element. Constant program data, read by start-up and by the data
// compiler's checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timetable/timetable.h"

// One record of the plan. Without a condition the record is always written; with one, it
// names `train` when the condition train runs on the circulation date and `otherwise`
// (nothing when null) when it does not.
struct TrainsetPlanEntry {
    uint8_t hour;
    const char* train;
    uint8_t elementId;
    const char* condition = nullptr;
    const char* otherwise = nullptr;
    uint8_t otherwiseElement = 0;  // where `otherwise` stands when not on `elementId`
};

extern const TrainsetPlanEntry trainsetPlan[];
extern const int trainsetPlanLength;

// The record a plan entry writes on a date; false when it writes none.
bool plannedRecord(const TrainsetPlanEntry& e, const CirculationDate& date, const char** train, int* elementId);

struct CirculationEntry {
    const char* train;      // the key: a train whose timetable continues with "*"
    const char* ifRuns;     // the continuation when this train runs that day
    const char* otherwise;  // the continuation when it does not
};

extern const CirculationEntry circulationLists[];
extern const int circulationListLength;

// The continuation of a train on a date by the circulation lists; empty when it has no entry.
std::string continuationOn(std::string_view trainNumber, const CirculationDate& date);

// The station number that the protocol gives a plan element (1..9), 0 for other elements.
int trainsetStationNumber(int elementId);

// The 9-byte KVA.SUP record.
struct TrainsetRecord {
    uint8_t hour = 0;
    TrainNumber trainNumber;
    uint8_t elementId = 0;
};
void encodeTrainset(const TrainsetRecord& r, Bytes& out);
TrainsetRecord decodeTrainset(const uint8_t* p);
