// Console-internal: the areas at the edges of the screen that the operator's clicks act on.
#pragma once

struct World;

// Blanks the message bar or the information box at once, leaving its clear timer running.
void blankMessageBar(World& w);
void blankInfoBox(World& w);

// A left click at (x, y) on the button panel or on one of the two text areas.
void pressPanelButton(World& w, int x, int y);
