// Timetable lookup, departure board, trainset plan and running-day calendar, information
// windows, track closures and the journal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/direction.h"
#include "common/types.h"
#include "platform/files.h"

struct TimetableRun;

inline constexpr std::size_t timetableRecordSize = 64;
inline constexpr std::size_t trainsetRecordSize = 9;
inline constexpr int boardSlots = 13;  // 1..12 visible, 13 the spare slot
inline constexpr uint16_t noTimeMark = 1500;   // no time at this stop
inline constexpr uint16_t passMark = 2100;     // no timed stop: the train passes
inline constexpr uint16_t lastMinuteOfDay = 1439;
inline constexpr uint16_t firstMinimMark = 1560;  // 1560..2099: an arrival shown as "minim"

struct TimetableRecord {
    FixedString<3> category;
    TrainNumber trainNumber;
    uint8_t originStation = 0;
    uint8_t destinationStation = 0;
    Direction direction = Direction::None;
    int32_t maxSpeed = 0;
    int32_t trainLength = 0;
    uint8_t stopStation[8] = {};      // 1..7
    uint16_t arrivalTime[8] = {};     // 1..7
    uint16_t departureTime[8] = {};   // 1..7
    TrainNumber nextTrain;
};

struct BoardLine {
    TrainNumber trainNumber;
    FixedString<32> text;
};

struct CirculationDate {
    uint16_t day = 0, month = 0, year = 0;
};

struct TimetableState {
    // The last record a lookup returned (empty when the train was missing), with the speed as
    // the station movement last lowered it, and whether it was found. No code reads them: they
    // fill the place in STAVADLO.SAV where the lookups once left their record for each other,
    // so that a save keeps its bytes and its layout.
    TimetableRecord lastLookup;
    bool lastLookupFound = false;
    // KVA.GVD as read by the first lookup, in file order; lookups scan it like the file.
    std::vector<TimetableRecord> fileRecords;
    bool fileRead = false;
    // The records' train numbers packed one word each with the place in the file of the first
    // record of each number, in an open-addressed table, so that a lookup finds the record the
    // scan of the file would. Its last entry holds the number of records it was made for; it
    // is made afresh whenever that differs from the records'.
    std::vector<std::pair<uint64_t, uint32_t>> fileIndex;
    BoardLine departureBoard[boardSlots + 1];
    CirculationDate circulationDate;
};

void encodeTimetable(const TimetableRecord& r, Bytes& out);
TimetableRecord decodeTimetable(const uint8_t* p);

// --- lookup ---
// The first fault of one 64-byte timetable record ("stopStation[2]: 12 is outside 0..11"),
// empty when it is sound: stations 1..11 (0 for an unused stop), 'L' or 'P', speed and length
// in range, times of the day or the marks, strings within their capacity.
std::string timetableRecordFault(const uint8_t* p);
// Reads KVA.GVD and checks every record; a fault or a partial record ends the program with one line naming the file, the record and the field.
std::vector<TimetableRecord> readTimetable(Files& files);
// Reads and checks KVA.GVD into the state; the first lookup does it unless start-up has.
void loadTimetable(TimetableState& tt, Files& files);
// The train's record in KVA.GVD, none when the timetable does not have the number. The
// timetable's view of a run offers it with the run's own state and files
// (timetable/timetable_run.h).
std::optional<TimetableRecord> findTimetable(TimetableState& tt, Files& files, std::string_view trainNumber);
// The same lookup, leaving the same last lookup behind, without copying the record: it points
// into the records read from KVA.GVD, which stay as they are for the rest of the run.
const TimetableRecord* findTimetableRecord(TimetableState& tt, Files& files, std::string_view trainNumber);
// The last stop (1..7) of the record at the station, 0 when the train does not stop there.
int lastStopAt(const TimetableRecord& r, int stationIndex);
// Whether the record passes the station without stopping: a stop there with the pass mark for
// its departure, and the station is not where the train ends.
bool passesThrough(const TimetableRecord& r, int stationIndex);
// A number with a leading zero below ten ("07"), as every time and date readout shows it.
std::string twoDigits(int value);
// The hours text ("05:") and minutes text ("07") of a minutes value.
std::string hoursText(int minutes);
std::string minutesText(int minutes);

// --- departure board ---
// Frees every line of the board, the spare one too, without drawing.
void clearBoard(TimetableRun w);
void drawBoard(TimetableRun w);
void compactBoard(TimetableRun w);
void trainDeparted(TimetableRun w, int stationIndex, std::string_view trainNumber);
// The arriving train's line gives way to that of the train its trainset runs on as.
void trainTurnedRound(TimetableRun w, std::string_view oldTrainNumber, std::string_view newTrainNumber);
void addTrainToBoard(TimetableRun w, int elementId);
// Takes every line of a train off the board (a trainset withdrawn from service).
void removeTrainFromBoard(TimetableRun w, std::string_view trainNumber);

// --- trainsets and calendar ---
void setCirculationDate(TimetableState& tt, int day, int month, int year);
bool runsToday(const TimetableState& tt, std::string_view trainNumber);
std::string continuationOf(TimetableRun w, std::string_view trainNumber);
// Whether a train of that number stands on a station track, runs on the line or holds a set
// route: a set already runs as that train.
bool trainInService(TimetableRun w, std::string_view number);
void writeTrainsetPlan(TimetableRun w);

// --- information windows ---
void stationTrackWindow(TimetableRun w, int elementId);
// The current delay of the train of record r in whole minutes, never below 0: how late it was
// at its last arrival or departure in PROTOKOL.DAT, or, when more, how far the time now is
// past its next timed event: the departure from the station it stands in (`station`, 0 on
// the line) or the arrival at its next stop after the last event.
int currentDelay(TimetableRun w, const TimetableRecord& r, int station);
// With showDelay the train's current delay ("+3 min") follows, as the training aids want.
void trainWindow(TimetableRun w, int elementId, bool showDelay = false);
void timetableWindow(TimetableRun w, int elementId, bool showDelay = false);

// --- closures and journal ---
void toggleClosure(TimetableRun w, int elementId);
// The journal's heading for a run started on that day at that hour.
void writeJournalHeading(Files& files, int day, int month, int year, int startHour);
