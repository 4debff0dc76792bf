// Placeholders for traffic operations not written yet; each moves to its own file when written.
#include "common/world.h"

SimTime runningTime(int32_t, int32_t) { return 0; }
SimTime clearingTime(const World&, int32_t, int32_t) { return 0; }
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
void createProtocol(World& w) { w.files().create("PROTOKOL.DAT"); }
void appendProtocolRecord(World&, char, SimTime, int, std::string_view, std::string_view) {}
void finalProtocol(World&) {}
