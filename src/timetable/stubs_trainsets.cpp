// Placeholders for the trainset plan and the running-day calendar; each moves to its own file when written.
#include "common/world.h"

void setCirculationDate(World&, int, int, int) {}
bool runsToday(const World&, std::string_view) { return false; }
std::string continuationOf(const World&, std::string_view) { return {}; }
void writeTrainsetPlan(World&) {}
void placeTrainsets(World&) {}
