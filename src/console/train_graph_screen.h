// The live train graph behind F8: the whole screen shows the last 90 and the next 30 minutes
// of the three lines, planned and actual, while the simulation goes on. It is drawn on the
// PC's second screen page, so the diagram underneath is never touched and is shown again, as
// it is by then, as soon as any key or click ends the view.
#pragma once

#include <cstdint>

#include "common/types.h"

struct World;
class Graphics;

struct TrainGraphScreen {
    bool shown = false;
    SimTime drawnSecond = -1;   // the simulated second the picture shows
    uint64_t drawnEvents = 0;   // the events recorded when it was drawn
};

inline constexpr SimTime graphPastTenths = 90 * 600;
inline constexpr SimTime graphFutureTenths = 30 * 600;

// F8: draws the graph and shows it.
void openTrainGraph(World& w);
// Shows the diagram again.
void closeTrainGraph(World& w);
// While the graph is shown: redraws it when the simulated second or the record has moved on.
void refreshTrainGraph(World& w);
// Where the screen puts the graph at simulated time `now`: the window runs from 90 minutes
// before the current minute to 30 minutes after it.
struct GraphFrame;
GraphFrame trainGraphFrame(SimTime now);
// The whole graph at the simulated time now, onto `g`.
void drawTrainGraph(World& w, Graphics& g);
