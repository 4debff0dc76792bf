// Placeholders for timetable operations not written yet; each moves to its own file when written.
#include "common/world.h"

void encodeTimetable(const TimetableRecord&, Bytes&) {}
TimetableRecord decodeTimetable(const uint8_t*) { return {}; }
void findTimetable(World& w, std::string_view) { w.tt.found = false; }
std::string hoursText(int) { return {}; }
std::string minutesText(int) { return {}; }
void buildBoard(World&) {}
void drawBoard(World&) {}
void compactBoard(World&) {}
void trainDeparted(World&, int, std::string_view) {}
void trainTurnedRound(World&, std::string_view) {}
void addTrainToBoard(World&, int) {}
void setCirculationDate(World&, int, int, int) {}
bool runsToday(const World&, std::string_view) { return false; }
std::string continuationOf(const World&, std::string_view) { return {}; }
void writeTrainsetPlan(World&) {}
void placeTrainsets(World&) {}
void placeWindow(World&, int) {}
void stationTrackWindow(World&, int) {}
void trainWindow(World&, int) {}
void timetableWindow(World&, int) {}
void toggleClosure(World&, int) {}
