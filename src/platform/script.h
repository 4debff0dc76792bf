// Scripts for the headless runner: one command a line, read whole and checked before the run
// starts, then turned into input events of the headless PC.
//
//   wait DURATION            virtual real time: 250ms, 5s, 2m, 1h
//   until HH:MM[:SS]         until the simulated time of day next reaches it (at once when it
//                            is that time now)
//   move X Y                 the pointer to X Y
//   click X Y [left|right]   pressed at X Y for one mouse reading, then released
//   hold left|right DURATION pressed where the pointer is, for that long
//   key K                    a character, F1..F10, alt+x, enter or esc
//   snapshot FILE.png        the screen as an image
//   # ...                    a comment, also after a command; blank lines are ignored
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"

class HeadlessPlatform;

struct ScriptCommand {
    enum Op { Wait, Until, Move, Click, Hold, Key, Snapshot } op = Wait;
    int line = 0;
    int64_t ms = 0;        // Wait, Hold
    SimTime timeOfDay = 0;  // Until: tenths of a second after midnight
    int x = 0, y = 0;      // Move, Click
    int buttons = 0;       // Click, Hold: bit 0 left, bit 1 right
    std::vector<int> keys;  // Key: the codes, 0 first for an extended key
    std::string file;      // Snapshot
};

struct ScriptError {
    int line;
    std::string message;
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors;  // one per malformed line; the script runs only without
};

Script parseScript(std::string_view text);

// What the script needs from the run it drives.
struct ScriptHooks {
    // The simulated time (tenths since midnight of the first simulated day), for `until`.
    std::function<SimTime()> simTime;
    // Writes the screen to a file, for `snapshot`.
    std::function<void(const std::string& file)> snapshot;
    // Called when an `until` can never be reached because simulated time stands still; the run
    // then ends with ProgramExit{3}.
    std::function<void(const ScriptCommand&)> onStalled;
};

// An `until` gives up when simulated time has not moved for this long of virtual real time:
// the program is then on a screen without the clock, or waits for input the script has
// already given.
inline constexpr int64_t untilStallMs = 60000;

// Queues the commands as input events of the headless PC.
void queueScript(HeadlessPlatform& pc, const Script& script, const ScriptHooks& hooks);
