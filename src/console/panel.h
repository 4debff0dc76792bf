// Console-internal: the areas at the edges of the screen that the operator's clicks act on.
#pragma once

struct World;

// A left click at (x, y) on the button panel or on one of the two text areas.
void pressPanelButton(World& w, int x, int y);
