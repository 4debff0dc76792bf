// Placeholders for the information windows and track closures; each moves to its own file when written.
#include "common/world.h"

void placeWindow(World&, int) {}
void stationTrackWindow(World&, int) {}
void trainWindow(World&, int) {}
void timetableWindow(World&, int) {}
void toggleClosure(World&, int) {}
