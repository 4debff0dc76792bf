// The operator console: simulation clock and calendar, main loop and input, message bar,
// information box and sounds, title, parameters and reference screens, start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/types.h"
#include "interlocking/interlocking.h"
#include "messages/message_bar.h"
#include "timetable/calendar.h"

struct World;
class Files;
struct Exercise;
struct SavedSession;

// The blinking box of the training aids around a start signal that waits for its second
// click, with the pixels it covers, so that its off phase gives the diagram back.
inline constexpr int pendingMarkCapacity = 160;
struct PendingMark {
    bool shown = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the outer rectangle; the box is two pixels wide
    uint8_t saved[pendingMarkCapacity] = {};
};

// What a release-delay box of the training aids last counted down from.
struct DelayCountdown {
    int timers = 0;        // running delays of the kind
    SimTime latest = 0;    // the last of their expiries
    int seconds = -1;      // the number drawn
};

// How the main loop runs the railway's scans: each only once something in it has come due,
// every scan on every pass (the reference the first is measured and checked against), or the
// first while every pass checks that no scan left out had anything due.
enum class ScanMode : uint8_t { WhenDue, Full, Checked };

// What the end of the last pass found due next (nextDue), kept for the passes after it that
// only move the clock: they ask it instead of every subsystem. Worked out afresh, never saved.
struct DueMemo {
    bool known = false;
    uint32_t outsideActions = 0;  // the PC's count of outside actions when it was taken
    SimTime due = 0;
};

struct ConsoleState {
    ScanMode scanMode = ScanMode::WhenDue;

    // Simulation clock and calendar.
    SimTime simTime = 0;
    uint16_t startHour = 0;
    uint8_t speedFactor = 1;
    uint16_t simDay = validityFirstDay.day, simMonth = validityFirstDay.month, simYear = validityFirstDay.year;
    uint32_t dayNumber = 1;
    uint16_t tickReference = 0;
    // When the next tick can come: the PC clock's reading, in hundredths since its midnight,
    // at which the hundredths will have moved ten on from the last tick, or a new second begins.
    int32_t nextTickAt = 0;
    uint8_t lastDrawnSecond = 65;
    uint8_t lastDrawnMinute = 65;

    // Main loop and input.
    int16_t pointerX = 0, pointerY = 0;
    int16_t operatorMode = 0;
    uint8_t elementId = 0;
    bool quitRequested = false;
    bool saveRequested = false;  // F9: the session is saved at the end of the pass

    // Message bar and information box, and the speaker's switch.
    MessageState messages;

    // Reference screens: the place whose description is on screen, 0 none.
    int shownPlace = 0;

    // Training aids (--aids): off, the console is the one the operator knows.
    bool aids = false;
    bool quitPromptOpen = false;
    PendingMark pendingMark;
    DelayCountdown countdowns[2];  // 0 the 5-second kind 'A', 1 the 1.5-minute kind 'C'
};

// What start-up takes from the command line instead of the title and parameters screens.
struct StartOptions {
    bool haveDate = false;  // --date and --hour given: skip the title and parameters screens
    int day = 0, month = 0, year = 0, hour = 0;
    bool autoDispatch = false;  // --auto: the automatic dispatcher works the railway
    // --exercise: its date and hour are in the fields above; the file's name goes to the log.
    const Exercise* exercise = nullptr;
    std::string exerciseName = {};
    // --resume: a saved session, checked, that the run takes up instead of starting afresh.
    const SavedSession* resume = nullptr;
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
// Takes up a saved session in place of a fresh start: the layout, the saved tables, the whole
// screen drawn from them; --auto turns the automatic dispatcher on if the save had it off.
void takeUpSession(World& w, const SavedSession& s, bool autoDispatch);
// The message bar's word that the session was saved, in its grey form.
void showSaveNotice(World& w);
// The whole screen drawn afresh from the tables, as a resumed session shows it: the same tables
// always give the same picture.
void redrawFromState(World& w);
// Empties the set-route and release-timer tables.
void clearInterlockingTables(World& w);

// --- clock and calendar ---
// A real-clock difference of at least ten hundredths makes one tick.
inline constexpr uint16_t ticksEvery = 10;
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
// The earliest simulated time at which a pass can find anything due, as far as the railway's
// scans, timers, depot schedules, exercise and automatic dispatcher know: at most simTime
// when the next pass may have work without a tick of the clock.
SimTime nextDue(const World& w);
// ScanMode::Checked: throws std::logic_error when a scan's due time is later than what is
// really pending in its table, naming the table.
void checkDueTimes(const World& w);
void readMouse(World& w);  // into pointerX/Y and operatorMode; waits while a button is held
void drawButtonPanel(World& w);
void toggleSound(World& w);

// --- title, parameters and reference screens ---
void showTitle(World& w);
void chooseParameters(World& w);
void showLineProfile(World& w);
std::string_view describePlace(World& w, int placeNumber);
// F1 over a place: its description in the information form of the message bar.
void placeWindow(World& w, int placeNumber);
void showKeyHelp(World& w);
// Page 1 is the key help above; with the training aids page 2 holds the keys and mouse
// buttons it leaves out and page 3 the legend of colours and symbols.
inline constexpr int keyHelpPages = 3;
void showKeyHelpPage(World& w, int page);

// --- training aids ---
// The "?" key and button: the key help, or with the aids its next page while it is shown.
void keyHelpRequested(World& w);
// The message bar's reason for a refused route click or cancellation; nothing for None.
void showRefusal(World& w, RouteRefusal why);
std::string_view refusalText(RouteRefusal why);
// F7 that changed nothing: why, for the element under the pointer and the state of its
// section before the key (0 when the element is no station track F7 acts on).
void showClosureRefusal(World& w, int elementId, TrackSectionState stateBefore);
// Once per pass: the blinking box around a pending start signal, the delay countdowns.
void refreshAids(World& w);
// KONIEC asks first: the prompt, and its answer on a left click (true when it took the click).
void showQuitPrompt(World& w);
bool serveQuitPrompt(World& w);
