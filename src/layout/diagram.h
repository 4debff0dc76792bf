// Drawing of every diagram element in its current state. Each operation paints one element
// completely over whatever was there, with the pointer hidden.
#pragma once

#include <string_view>

#include "layout/layout.h"

class Graphics;
class Platform;

// What drawing the diagram takes: the PC, on whose screen it draws and whose pointer it hides
// meanwhile, and the layout whose elements it shows. The run's state converts to it, so a
// caller passes the run and the drawing sees no more than this.
struct DiagramView {
    Platform* pc;
    const LayoutTables& layout;
    Graphics& gfx() const;
};

void drawTrackSection(DiagramView d, int index);
void drawLineSection(DiagramView d, int index);
void drawSignal(DiagramView d, int index);
void drawStandingTrain(DiagramView d, int stationTrackId);
void showTrackNumber(DiagramView d, int trackSection, bool visible);
// The trains on the line of a line section, listed in the line's direction of travel.
void drawLineTrainList(DiagramView d, int lineSection, const LineDirections& directions);
// The number of the train an entry route is set for, at the track section the route ends on
// (nothing for a target that is no track section: an exit route's names a line section).
void drawEntryTrainNumber(DiagramView d, int routeTarget, std::string_view trainNumber);
// Redraws only the boxes that do not show their line's direction still.
void drawLineDirections(DiagramView d, const LineDirections& directions);

// The kept areas of the screen (Graphics::keptSlots) that drawings repeated often use: one for
// each box of the line directions.
namespace keptSlot {
constexpr int firstDirectionBox = 0;
constexpr int directionBoxes = 11;
}  // namespace keptSlot
void drawStaticDiagram(DiagramView d);

// The line (1..10) that a line section 1..24 belongs to; 0 for others.
int lineOfSection(int lineSection);
