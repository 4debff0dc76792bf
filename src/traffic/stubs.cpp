// Placeholders for depot runs not written yet; each moves to its own file when written.
#include "common/world.h"

void initDepotRuns(World&) {}
void serveDepotPrompt(World&, int) {}
void showDepotPrompt(World&, std::string_view, std::string_view) {}
void showDepotTrips(World&, int, bool) {}
