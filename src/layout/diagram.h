// Drawing of every diagram element in its current state. Each operation paints one element
// completely over whatever was there, with the pointer hidden.
#pragma once

struct World;

void drawTrackSection(World& w, int index);
void drawLineSection(World& w, int index);
void drawSignal(World& w, int index);
void drawStandingTrain(World& w, int stationTrackId);
void showTrackNumber(World& w, int trackSection, bool visible);
void drawLineTrainList(World& w, int lineSection);
void drawEntryTrainNumber(World& w);
void drawLineDirections(World& w);
void drawStaticDiagram(World& w);

// The line (1..10) that a line section 1..24 belongs to; 0 for others.
int lineOfSection(int lineSection);
