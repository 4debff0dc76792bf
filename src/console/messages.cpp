// The message bar and the information box, which blank themselves a simulated minute after
// their last text, and the three beeps of the speaker.
#include "common/screen.h"
#include "console/world.h"

namespace {

// A text stays a simulated minute.
constexpr SimTime clearDelay = 600;

// The longest text the message bar takes.
constexpr std::size_t messageCapacity = 255;

void blankArea(World& w, int area) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setFillStyle(EmptyFill, Black);
    if (area == 1)
        g.bar(240, 78, 639, 100);
    else
        g.bar(180, 380, 500, 479);
    w.pc->showPointer();
    if (area == 2) w.console.keyHelpPage = 0;
}

void drawMessageFrame(Graphics& g, Colour fill) {
    g.setLineStyle(SolidLine);
    g.setFillStyle(SolidFill, fill);
    g.setColor(LightGray);
    g.rectangle(240, 78, 639, 100);
    g.bar(242, 80, 637, 98);
    g.setTextStyle(SmallFont, 4);
}

}  // namespace

void showMessage(World& w, std::string_view text) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    drawMessageFrame(g, Red);
    g.setColor(White);
    g.outText(messageTextX, messageTextY, text.substr(0, messageCapacity));
    if (w.console.soundEnabled) beep(w, 3);
    w.pc->showPointer();
    armClearTimer(w, 1);
}

void beginInformationLine(World& w) {
    w.pc->hidePointer();
    drawMessageFrame(w.gfx(), DarkGray);
}

void endInformationLine(World& w) {
    w.pc->showPointer();
    armClearTimer(w, 1);
}

void beginInfoBox(World& w, int ruleY) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setLineStyle(SolidLine);
    g.setFillStyle(SolidFill, DarkGray);
    g.setColor(LightGray);
    g.rectangle(180, 380, 500, 479);
    g.bar(182, 382, 498, 477);
    g.line(182, ruleY, 498, ruleY);
    g.setTextStyle(SmallFont, 4);
    w.console.keyHelpPage = 0;  // whatever comes next replaces the key help
}

void armClearTimer(World& w, int area) {
    SimTime due = w.console.simTime + clearDelay;
    if (area == 1) w.console.messageBarClearTime = due;
    if (area == 2) w.console.infoBoxClearTime = due;
}

void scanClearTimers(World& w) {
    ConsoleState& c = w.console;
    if (c.simTime >= c.messageBarClearTime) {
        blankArea(w, 1);
        c.messageBarClearTime = idleTime;
    }
    if (c.simTime >= c.infoBoxClearTime) {
        blankArea(w, 2);
        c.infoBoxClearTime = idleTime;
    }
}

void blankMessageBar(World& w) { blankArea(w, 1); }
void blankInfoBox(World& w) { blankArea(w, 2); }

// Whether a beep sounds at all is the caller's business: only the click of a place description
// ignores the sound button, so every other caller asks soundEnabled first.
void beep(World& w, int kind) {
    switch (kind) {
    case 1: w.pc->tone(50, 10); break;
    case 2: w.pc->tone(100, 100); break;
    case 3: w.pc->tone(500, 100); break;
    default: break;
    }
}
