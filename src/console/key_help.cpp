// The key help behind the "?" button.
#include "common/world.h"

// Draws into the information box; the caller arms the box's clear timer.
void showKeyHelp(World& w) {
    static const char* const leftColumn[] = {
        "F1 : Info o zast. a zst.", "F2 : Info o kolajach",      "F3 : Info o vlaku",
        "F4 : Dopln vlak na tabulu", "F5 : Cest. poriadok vlaku", "F6 : Pohotovy na odchod",
        "F7 : Vyluka dopr.kolaje",
    };
    static const char* const rightColumn[] = {" F8 : Grafikon vlakov", "F10 : Pauza ", "  V : Vychdzie vlaky",
                                               "  K : Konciace vlaky"};

    Graphics& g = w.gfx();
    beginInfoBox(w, 399);
    g.line(340, 399, 340, 479);
    g.setColor(LightCyan);
    g.outText(240, 385, "Vyznam klaves F1 - F10 a pismen");
    g.setColor(White);
    int y = 400;
    for (const char* line : leftColumn) {
        g.outText(190, y, line);
        y += 10;
    }
    y = 400;
    for (const char* line : rightColumn) {
        g.outText(348, y, line);
        y += 10;
    }
    showPointer(w);
}
