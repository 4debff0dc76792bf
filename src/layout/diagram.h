// Drawing of every diagram element in its current state. Each operation paints one element
// completely over whatever was there, with the pointer hidden.
#pragma once

#include <string_view>

#include "layout/layout.h"

struct World;

void drawTrackSection(World& w, int index);
void drawLineSection(World& w, int index);
void drawSignal(World& w, int index);
void drawStandingTrain(World& w, int stationTrackId);
void showTrackNumber(World& w, int trackSection, bool visible);
// The trains on the line of a line section, listed in the line's direction of travel.
void drawLineTrainList(World& w, int lineSection, const LineDirections& directions);
// The number of the train an entry route is set for, at the track section the route ends on
// (nothing for a target that is no track section: an exit route's names a line section).
void drawEntryTrainNumber(World& w, int routeTarget, std::string_view trainNumber);
void drawLineDirections(World& w, const LineDirections& directions);
void drawStaticDiagram(World& w);

// The line (1..10) that a line section 1..24 belongs to; 0 for others.
int lineOfSection(int lineSection);
