// Placeholders for interlocking operations not written yet; each moves to its own file when written.
#include "common/world.h"

void encodeRoute(const RouteDefinition&, Bytes&) {}
RouteDefinition decodeRoute(const uint8_t*) { return {}; }
void handleRouteClick(World&, int) {}
void requestRoute(World&, int, int) {}
bool checkTrainDirection(World&) { return true; }
bool claimLineDirection(World&, int, int) { return false; }
void establishRoute(World&) {}
void scheduleEntryTrain(World&) {}
void cancelRoute(World&, int) {}
void restoreRoute(World&, int) {}
void expireTimer(World&, int) {}
SimTime releaseDelay(World&, char* kind) { *kind = 'A'; return 50; }
void showDelayIndicator(World&, char, bool) {}
void scanReleaseTimers(World&) {}
