// The operator console: simulation clock and calendar, main loop and input, message bar,
// information box and sounds, title, parameters and reference screens, start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/types.h"

struct World;
class Files;

struct ConsoleState {
    // Simulation clock and calendar.
    SimTime simTime = 0;
    uint16_t startHour = 0;
    uint8_t speedFactor = 1;
    uint16_t simDay = 10, simMonth = 6, simYear = 2001;
    uint32_t dayNumber = 1;
    uint16_t tickReference = 0;
    uint8_t lastDrawnSecond = 65;
    uint8_t lastDrawnMinute = 65;

    // Main loop and input.
    int16_t pointerX = 0, pointerY = 0;
    int16_t operatorMode = 0;
    uint8_t elementId = 0;
    bool quitRequested = false;

    // Message bar and information box.
    SimTime messageBarClearTime = 0;
    SimTime infoBoxClearTime = 0;
    bool soundEnabled = false;

    // Reference screens: the place whose description is on screen, 0 none.
    int shownPlace = 0;
};

// What start-up takes from the command line instead of the title and parameters screens.
struct StartOptions {
    bool haveDate = false;  // --date and --hour given: skip the title and parameters screens
    int day = 0, month = 0, year = 0, hour = 0;
    bool autoDispatch = false;  // --auto: the automatic dispatcher works the railway
};

// --- start-up and shutdown ---
// Runs the whole program: start-up, main loop, shutdown. Returns the exit code of an orderly
// quit (0); every other end throws ProgramExit.
int runProgram(World& w, const StartOptions& options);
// Step 2 of start-up: true when all six railway data files are in the working directory.
bool checkDataFiles(const Files& files);
// The two text-mode lines written when one of them is missing.
extern const char* const missingDataFileLines[2];
// The records of the six data files, read and checked as their loaders check them, before
// anything is shown: a damaged file ends the program with one line naming the file, the record
// and the field. The second form keeps the checked route table and timetable for the run.
void checkDataContents(Files& files);
void checkDataContents(World& w);
// Empties the set-route and release-timer tables.
void clearInterlockingTables(World& w);

// --- clock and calendar ---
void advanceClock(World& w);
void advanceDate(World& w);
void drawClock(World& w);
void drawDate(World& w);
void drawSpeed(World& w);
void changeSpeed(World& w, bool up);
// Gregorian weekday, 0 Sunday .. 6 Saturday.
int weekday(int day, int month, int year);
extern const char* const weekdayNames[7];

// --- main loop and input ---
void mainLoop(World& w);
void readMouse(World& w);  // into pointerX/Y and operatorMode; waits while a button is held
void hidePointer(World& w);
void showPointer(World& w);
void drawButtonPanel(World& w);
void toggleSound(World& w);

// --- message bar, information box, sounds ---
void showMessage(World& w, std::string_view text);
void armClearTimer(World& w, int area);  // 1 message bar, 2 infoBox
// The grey information form of the message bar, for texts that inform rather than warn: begin
// hides the pointer and leaves the small font set for text from (245,84); end shows the
// pointer and arms the bar's clear timer.
void beginInformationLine(World& w);
void endInformationLine(World& w);
// The information box's frame with a rule under its heading at ruleY, the pointer hidden and
// the small font set; the caller shows the pointer and arms the box's timer.
void beginInfoBox(World& w, int ruleY);
void scanClearTimers(World& w);
void beep(World& w, int kind);

// --- title, parameters and reference screens ---
void showTitle(World& w);
void chooseParameters(World& w);
void showLineProfile(World& w);
std::string_view describePlace(World& w, int placeNumber);
void showKeyHelp(World& w);
