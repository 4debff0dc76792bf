// Placeholders for train movement, departures and depot runs not written yet; each moves to its own file when written.
#include "common/world.h"

void scanTrackSections(World&) {}
void enterTrackSection(World&, int) {}
void clearTrackSection(World&, int) {}
void scanLineSections(World&) {}
void enterLineSection(World&, int) {}
void clearLineSection(World&, int) {}
void departureCheck(World&) {}
void startReadyTrain(World&, int, int) {}
void showReadiness(World&, int) {}
void initDepotRuns(World&) {}
void serveDepotPrompt(World&, int) {}
void showDepotPrompt(World&, std::string_view, std::string_view) {}
void showDepotTrips(World&, int, bool) {}
