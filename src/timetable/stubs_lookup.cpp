// Placeholders for the timetable file and its lookup; each moves to its own file when written.
#include "common/world.h"

void encodeTimetable(const TimetableRecord&, Bytes&) {}
TimetableRecord decodeTimetable(const uint8_t*) { return {}; }
void findTimetable(World& w, std::string_view) { w.tt.found = false; }
std::string hoursText(int) { return {}; }
std::string minutesText(int) { return {}; }
