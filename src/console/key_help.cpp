// The key help behind the "?" button and key, and with the training aids its two further
// pages: the keys and mouse buttons the first page leaves out, and the legend of the diagram.
#include <string_view>

#include "console/world.h"

namespace {

void helpHeading(World& w, int x, std::string_view text) {
    Graphics& g = w.gfx();
    g.setColor(LightCyan);
    g.outText(x, 385, text);
    g.setColor(White);
}

void firstPage(World& w) {
    static const char* const leftColumn[] = {
        "F1 : Info o zast. a zst.", "F2 : Info o kolajach",      "F3 : Info o vlaku",
        "F4 : Dopln vlak na tabulu", "F5 : Cest. poriadok vlaku", "F6 : Pohotovy na odchod",
        "F7 : Vyluka dopr.kolaje",
    };
    static const char* const rightColumn[] = {" F8 : Grafikon vlakov", " F9 : Ulozenie stavu", "F10 : Pauza ", "  V : Vychdzie vlaky",
                                               "  K : Konciace vlaky"};

    Graphics& g = w.gfx();
    g.line(340, 399, 340, 479);
    helpHeading(w, 240, "Vyznam klaves F1 - F10 a pismen");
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
    if (w.console.aids) {
        g.setColor(Yellow);
        g.outText(348, 460, "  ? : Dalsia strana");
    }
}

void secondPage(World& w) {
    static const char* const lines[] = {
        "+ / -  : Rychlost simulacie vyssia / nizsia",
        "V / K : Vlaky z depa / do depa; ukazovatel",
        "           musi byt na symbole depa",
        "Alt+X : Koniec programu",
        "Lave tlacidlo : navestidlo, potom kolaj = cesta",
        "Prave tlacidlo na navestidle : zrusenie cesty",
        "Lave na zrusenom navestidle : obnovenie cesty",
        "Klik na spravu alebo okno ich zmaze;  ? : dalej",
    };
    // The first page's column rule reaches the row under the box's fill; this page has none.
    w.gfx().setColor(Black);
    w.gfx().line(340, 478, 340, 478);
    helpHeading(w, 240, "Dalsie klavesy a mys  (2/3)");
    // Eight rows nine pixels apart keep the last one's descenders inside the box.
    int y = 400;
    for (const char* line : lines) {
        w.gfx().outText(190, y - 1, line);
        y += 9;
    }
}

// The samples of the legend stand on a patch of the diagram's black, left of their texts,
// centred on (x, y).
void samplePatch(Graphics& g, int x, int y) {
    g.setFillStyle(EmptyFill, Black);
    g.bar(x - 12, y - 4, x + 12, y + 3);
}

void sampleLine(Graphics& g, int x, int y, int colour) {
    g.setColor(colour);
    g.line(x - 10, y, x + 10, y);
}

void sampleNumber(Graphics& g, int x, int y, int colour) {
    g.setColor(colour);
    g.setTextStyle(SmallFont, 4);
    g.outText(x - 11, y - 7, "8102");
}

void sampleSignal(Graphics& g, int x, int y, int body, int outline) {
    struct Segment { int x1, y1, x2, y2; };
    // A signal for trains running left, as the diagram draws it: outline first, then the inside.
    const Segment s[5] = {{x + 2, y - 3, x + 2, y + 3}, {x + 2, y - 3, x - 1, y}, {x - 1, y, x + 2, y + 3},
                          {x + 1, y - 1, x + 1, y + 1}, {x - 1, y, x + 2, y}};
    g.setColor(DarkGray);
    g.line(x + 3, y, x + 10, y);
    g.setColor(body);
    for (const Segment& k : s) g.line(k.x1, k.y1, k.x2, k.y2);
    g.setColor(outline);
    for (int i = 0; i < 3; ++i) g.line(s[i].x1, s[i].y1, s[i].x2, s[i].y2);
}

// A standing train's track with the dot of its departure stage; no dot when it is ready.
void sampleDot(Graphics& g, int x, int y, int colour) {
    g.setColor(Red);
    g.line(x - 10, y, x + 10, y);
    if (colour < 0) return;
    g.setColor(colour);
    g.setFillStyle(SolidFill, colour);
    g.pieSlice(x, y, 0, 360, 2);
}

void thirdPage(World& w) {
    Graphics& g = w.gfx();
    g.line(340, 399, 340, 479);
    helpHeading(w, 240, "Farby a znacky na scheme  (3/3)");
    // Two columns of eight rows, nine pixels apart, so that the legend fits the box.
    constexpr int left = 198, right = 356, rowHeight = 9;
    static const char* const texts[16] = {
        "volny usek",      "usek v zavere cesty", "obsadeny usek",      "vylucena kolaj",
        "vlak stoji na kolaji", "vlak prichadza",  "vlaky na trati",     "casovy zaver cesty",
        "navestidlo stoj", "navestidlo volno",    "vybrate navestidlo", "do odchodu > 5 min",
        "do odchodu 2 - 5 min", "do odchodu < 2 min", "vlak je pohotovy", "smer jazdy na trati",
    };
    g.setLineStyle(SolidLine);
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? left : right, y = 400 + rowHeight * (i % 8);
        g.setTextStyle(SmallFont, 4);
        g.setColor(White);
        g.outText(x + 16, y - 1, texts[i]);
        const int cy = y + 5;
        samplePatch(g, x, cy);
        switch (i) {
        case 0: sampleLine(g, x, cy, DarkGray); break;
        case 1: sampleLine(g, x, cy, Green); break;
        case 2: sampleLine(g, x, cy, Red); break;
        case 3: sampleLine(g, x, cy, Yellow); break;
        case 4: sampleNumber(g, x, cy, Red); break;
        case 5: sampleNumber(g, x, cy, Green); break;
        case 6: sampleNumber(g, x, cy, LightCyan); break;
        case 7:
            g.setFillStyle(SolidFill, Red);
            g.bar(x - 10, cy - 3, x + 10, cy + 2);
            g.setColor(White);
            g.rectangle(x - 10, cy - 3, x + 10, cy + 2);
            break;
        case 8: sampleSignal(g, x, cy, DarkGray, DarkGray); break;
        case 9: sampleSignal(g, x, cy, Green, Green); break;
        case 10:
            sampleSignal(g, x, cy, DarkGray, Green);
            g.setColor(LightMagenta);
            g.rectangle(x - 4, cy - 4, x + 4, cy + 3);
            break;
        case 11: sampleDot(g, x, cy, Red); break;
        case 12: sampleDot(g, x, cy, DarkGray); break;
        case 13: sampleDot(g, x, cy, Yellow); break;
        case 14: sampleDot(g, x, cy, -1); break;
        case 15: {
            const char arrow[] = {26, 0};
            g.setColor(LightGreen);
            g.setTextStyle(DefaultFont, 1);
            g.outText(x - 4, cy - 4, arrow);
            break;
        }
        default: break;
        }
    }
    g.setTextStyle(SmallFont, 4);
}

}  // namespace

// Draws into the information box; the caller arms the box's clear timer.
void showKeyHelp(World& w) { showKeyHelpPage(w, 1); }

void showKeyHelpPage(World& w, int page) {
    w.messageBar().beginInfoBox(399);
    if (page == 2)
        secondPage(w);
    else if (page == 3)
        thirdPage(w);
    else
        firstPage(w);
    w.console.messages.keyHelpPage = page == 2 || page == 3 ? page : 1;
    w.pc->showPointer();
}
