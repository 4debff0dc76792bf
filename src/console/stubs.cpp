// Placeholders for console operations not written yet; each moves to its own file when written.
#include "common/world.h"

void advanceClock(World&) {}
void advanceDate(World&) {}
void drawClock(World&) {}
void drawDate(World&) {}
void drawSpeed(World&) {}
void changeSpeed(World&, bool) {}
int weekday(int, int, int) { return 0; }
const char* const weekdayNames[7] = {"NEDELA", "PONDELOK", "UTOROK", "STREDA", "STVRTOK", "PIATOK", "SOBOTA"};
void mainLoop(World& w) {
    // Minimal loop until the real one lands: ends on Alt+X.
    for (;;) {
        w.pc->pass(false);
        if (w.pc->keyPressed()) {
            int k = w.pc->readKey();
            if (k == 0 && w.pc->readKey() == 45) return;
        }
    }
}
void readMouse(World&) {}
void hidePointer(World& w) { w.pc->hidePointer(); }
void showPointer(World& w) { w.pc->showPointer(); }
void drawButtonPanel(World&) {}
void toggleSound(World&) {}
void showMessage(World&, std::string_view) {}
void armClearTimer(World&, int) {}
void scanClearTimers(World&) {}
void beep(World&, int) {}
