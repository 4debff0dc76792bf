// The button panel at the bottom right: KONIEC, sound, key help and the two buttons "LV" and
// "OTV", which are drawn but do nothing.
#include "console/panel.h"
#include "console/world.h"

namespace {

// Glyph 14 of the bitmap font: a double musical note.
constexpr const char* noteGlyph = "\x0E";

bool within(int x, int y, int x1, int x2, int y1, int y2) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }

void drawButton(World& w, int x1, int y1, int x2, int y2, int colour) {
    Graphics& g = w.gfx();
    g.setFillStyle(SolidFill, colour);
    g.bar(x1, y1, x2, y2);
    g.setColor(Black);
    g.rectangle(x1 + 3, y1 + 3, x2 - 3, y2 - 3);
}

void drawLabel(World& w, int font, int size, int colour, int x, int y, std::string_view text) {
    Graphics& g = w.gfx();
    g.setTextStyle(font, size);
    g.setColor(colour);
    g.outText(x, y, text);
}

}  // namespace

void drawButtonPanel(World& w) {
    w.pc->hidePointer();
    drawButton(w, 580, 459, 639, 479, DarkGray);
    drawLabel(w, SmallFont, 4, LightRed, 592, 463, "KONIEC");
    drawButton(w, 550, 459, 575, 479, DarkGray);
    drawLabel(w, DefaultFont, 1, Black, 559, 466, noteGlyph);
    drawButton(w, 520, 459, 545, 479, DarkGray);
    drawLabel(w, DefaultFont, 1, Black, 529, 466, "?");
    drawButton(w, 520, 434, 556, 454, DarkGray);
    drawLabel(w, SmallFont, 4, Black, 532, 438, "LV");
    drawButton(w, 561, 434, 597, 454, DarkGray);
    drawLabel(w, SmallFont, 4, Black, 570, 438, "OTV");
    w.pc->showPointer();
}

void toggleSound(World& w) {
    bool on = !w.console.messages.soundEnabled;
    w.console.messages.soundEnabled = on;
    w.pc->hidePointer();
    // A lit button tells the operator that the speaker is on.
    drawButton(w, 550, 459, 575, 479, on ? LightGray : DarkGray);
    drawLabel(w, DefaultFont, 1, Black, 559, 466, noteGlyph);
    w.pc->showPointer();
}

// Bounds are inclusive here, unlike the diagram's hit tables. The click goes on to the diagram
// afterwards, so a button press also ends a half-made route selection.
void pressPanelButton(World& w, int x, int y) {
    if (within(x, y, 580, 639, 459, 479)) {
        // With the training aids a slip onto KONIEC, beside the sound button, does not end the run.
        if (!w.console.aids)
            w.console.quitRequested = true;
        else if (!w.console.quitPromptOpen)
            showQuitPrompt(w);
    }
    if (within(x, y, 240, 639, 78, 100)) w.messageBar().blankMessageBar();
    if (within(x, y, 180, 500, 380, 479)) w.messageBar().blankInfoBox();
    if (within(x, y, 520, 545, 459, 479)) keyHelpRequested(w);
    if (within(x, y, 550, 575, 459, 479)) toggleSound(w);
}
