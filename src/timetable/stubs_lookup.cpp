// Placeholders for the timetable file and its lookup; each moves to its own file when written.
#include "common/world.h"

void encodeTimetable(const TimetableRecord&, Bytes&) {}
TimetableRecord decodeTimetable(const uint8_t*) { return {}; }
