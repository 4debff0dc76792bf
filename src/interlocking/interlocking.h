// The interlocking: route table, route setting with line directions, cancellation with
// release delays, and restoring cancelled routes.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "platform/files.h"

struct World;

inline constexpr int setRouteSlots = 20;
inline constexpr int releaseTimerSlots = 20;
inline constexpr int lineCount = 10;
inline constexpr std::size_t routeRecordSize = 25;

struct RouteDefinition {
    uint8_t startId = 0;
    uint8_t endId = 0;
    TrainNumber trainNumber;
    uint8_t pathSections[7] = {};
    uint8_t checkSections[8] = {};
    uint8_t routeTarget = 0;
};
using SetRoute = RouteDefinition;  // checkSections stay 0 in a set route

struct ReleaseTimer {
    SimTime expiry = idleTime;
    uint8_t startId = 0;
    uint8_t endId = 0;
    uint8_t sections[7] = {};
    char kind = '0';  // '0' none, 'A' 5 s, 'C' 1.5 min
};

struct InterlockingState {
    SetRoute setRoutes[setRouteSlots + 1];
    RouteDefinition routeBuffer;
    char lineDirections[lineCount + 1] = {0, '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
    uint8_t clickCount = 0;
    uint8_t selectedStart = 0;
    uint8_t selectedEnd = 0;
    ReleaseTimer releaseTimers[releaseTimerSlots + 1];
};

void encodeRoute(const RouteDefinition& r, Bytes& out);
RouteDefinition decodeRoute(const uint8_t* p);

void handleRouteClick(World& w, int elementId);
void requestRoute(World& w, int start, int end);
bool checkTrainDirection(World& w);
bool claimLineDirection(World& w, int start, int end);
void establishRoute(World& w);
void scheduleEntryTrain(World& w);

void cancelRoute(World& w, int start);
void restoreRoute(World& w, int start);
void expireTimer(World& w, int slot);
// The delay for the signal selectedStart, in tenths; the kind goes to *kind.
SimTime releaseDelay(World& w, char* kind);
void showDelayIndicator(World& w, char kind, bool on);
// The main loop's release-timer scan over slots 1..20.
void scanReleaseTimers(World& w);
