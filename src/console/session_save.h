// Saving and resuming a session: every table and timer of the run, the clock, the random
// numbers, the automatic dispatcher's plans and the exercise's progress in one versioned,
// checksummed file, with the lengths and hashes of the outputs as they stood, so that a
// resumed run cuts them back and goes on as the saved one went on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/world.h"

inline constexpr const char* sessionFileName = "STAVADLO.SAV";
// Format 2 adds what the information box showed; a save of format 1 is still taken up,
// with the box blank.
inline constexpr uint32_t sessionFormatVersion = 2;
inline constexpr uint32_t oldestSessionFormat = 1;

// A session read from a save file and checked, not yet put into a world.
struct SavedSession {
    ConsoleState console;
    std::unique_ptr<LayoutTables> layout = std::make_unique<LayoutTables>();  // the run-time fields only
    InterlockingState ilk;  // without the route table, which is read from KVA.ZTB
    TrafficState traffic;
    TimetableState tt;      // without the timetable, read from KVA.GVD
    AutoDispatchState autoDispatch;
    ExerciseState exercise;
    std::string randomState;
    CalendarDate clockDate;
    int64_t clockMs = 0;
    uint64_t dataHash = 0;  // of the six railway data files
    struct Output {
        std::string name;
        uint64_t length = 0;
        uint64_t hash = 0;
    };
    std::vector<Output> outputs;
    // The information box as it stood, its pixels row by row, two to a byte; empty when it was
    // blank. Its contents come from many places and show the moment they were asked for, so
    // the pixels are kept rather than the question.
    std::vector<uint8_t> infoBox;
    int keyHelpPage = 0;  // the key help's page when the box showed it
};

// 64-bit FNV-1a, the hash the save uses for its checksum and for the files it names.
uint64_t sessionHash(const uint8_t* data, std::size_t size, uint64_t seed = 14695981039346656037ull);

// The whole session as the bytes of a save file. The outputs and data files are read to
// record their lengths and hashes.
Bytes encodeSession(World& w);
// Reads a save file into `out`. False, with the reason in `error`, for a file that is not a
// save, of another format version or build, damaged (length, checksum) or holding a value no
// run can have; `out` is then of no use.
bool decodeSession(const Bytes& file, SavedSession& out, std::string& error);
// Whether the working directory still holds the railway data of the save and outputs that
// begin with what they held then. Reads only.
bool checkSessionFiles(Files& files, const SavedSession& s, std::string& error);
// Puts the session into the world: every table, the platform's clock and random numbers, and
// the outputs cut back to their lengths at the save. The layout must have been loaded.
// The information box is drawn back by drawSavedInfoBox, once the screen has been drawn.
void applySession(World& w, const SavedSession& s);

void drawSavedInfoBox(World& w, const SavedSession& s);

// F9: writes the session to STAVADLO.SAV through a temporary file, so that a crash never
// leaves a broken one. False with the reason when the disk refused.
bool saveSession(World& w, std::string& error);
