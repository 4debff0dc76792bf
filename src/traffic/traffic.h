// Traffic simulation: movement through station sections and over the open line, the
// running-time rule, the departure sequence, start-up's trains, depot runs and the protocol
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/types.h"
#include "interlocking/interlocking.h"
#include "timetable/train_graph.h"
#include "timetable/protocol_record.h"

struct TrafficRun;
struct TrafficView;
struct StationTrack;

inline constexpr int stationSpeedLimit = 25;  // km/h inside stations
inline constexpr SimTime lineRetryDelay = 100;  // a train held behind an occupied section retries after 10 s

struct DepotState {
    uint8_t nextDepotRun = 1;
    int32_t depotRunDue = 0;   // minutes since midnight of the first simulated day
    int32_t depotRunDay = 0;   // the simulated day (0 = first) the schedule is on
    TrainNumber depotRunTrain;
    bool depotPromptOpen = false;
};

// Trains the simulation had to hold because their timetable is missing or unusable; each is
// named once in the message bar, not on every pass.
inline constexpr int heldTrainCapacity = 32;

// A train standing on the open line: held behind an occupied section, or with its head at an
// entry signal. It is named in the message bar once it has stood a few minutes, and again
// every few minutes while it stands.
struct LineWait {
    SimTime since = idleTime;       // when the train in the section came to a stand; idle: it runs
    SimTime nextNotice = idleTime;  // when it is named next
    bool heldBehind = false;        // its head waits for the section ahead to be cleared
};
inline constexpr int lineWaitSlots = 24;  // the simulated line sections

struct TrafficState {
    DepotState depots[2];  // 0 dLH, 1 dKO
    TrainNumber heldTrains[heldTrainCapacity];
    int heldTrainCount = 0;
    LineWait lineWaits[lineWaitSlots + 1];  // by line section, entry 0 unused
    // What PROTOKOL.DAT received lately, for the live train graph: the file is written only.
    GraphEventLog graphEvents;
};

// --- running-time rule ---
// L * 36 / v tenths, to the nearest tenth (halves upwards).
SimTime runningTime(int32_t length, int32_t speed);
// (L + the train's length) * 36 / v, rounded the same way: when the tail leaves the section.
SimTime clearingTime(int32_t length, int32_t trainLength, int32_t speed);

// --- station sections ---
void scanTrackSections(TrafficRun w);
// The same scan over the sections that may have a time pending (LayoutTables::
// trackSectionsPending); returns the earliest pending time after it.
SimTime scanPendingTrackSections(TrafficRun w);
void enterTrackSection(TrafficRun w, int section);
void clearTrackSection(TrafficRun w, int section);

// --- line sections ---
// Returns when the notices of standing trains next have a train to name.
SimTime scanLineSections(TrafficRun w);
void enterLineSection(TrafficRun w, int section);
void clearLineSection(TrafficRun w, int section);
// The number of a service train running out of a depot, written on the depot line's station
// end while the train is on it; the line scan writes it again after every move.
void drawDepotLineLabels(TrafficRun w);
// Names the trains that have stood on the open line for a while; called by the line scan.
// Returns when it next has a train to name, as long as no train stops or moves on.
SimTime noticeStandingTrains(TrafficRun w);
// The same time without naming anyone: now (0) when a train has begun or ended a stand that
// the notices have not seen yet.
SimTime standingNoticeDue(TrafficView w);
// The message naming the train standing in line section k for `waited` tenths.
std::string standingTrainText(TrafficRun w, int k, SimTime waited);

// --- timetable use shared by the movement code ---
// The train's record when it can drive the train (found, speed above 0). When it cannot, the
// train is named once in the message bar and the caller holds it where it is.
std::optional<TimetableRecord> lookUpRunnableTrain(TrafficRun w, std::string_view trainNumber);
// Names a held train in the message bar, once per train and run.
void warnHeldTrain(TrafficRun w, std::string_view trainNumber, std::string_view text);
// Names, once, a train standing in a station that its timetable does not stop at.
void warnMissingStop(TrafficRun w, std::string_view trainNumber, int stationIndex);
// The simulated time of timetable minute m on the simulated day now running; a morning minute
// seen late in the evening belongs to the next day.
SimTime datedMinute(TrafficView w, int minute);

// --- departure sequence ---
void departureCheck(TrafficRun w);
void startReadyTrain(TrafficRun w, int slot, int startSignalId);
// The train on the line before entry signal `start`, whose route is set, starts to run in.
void scheduleEntryTrain(TrafficRun w, int start);
// A click of route setting, as the interlocking takes it; a route it sets or takes back from a
// signal a train waits at lets that train go, as soon as the route stands.
RouteRefusal routeClick(TrafficRun w, int elementId);
void showReadiness(TrafficRun w, int elementId);
// The readiness window's text after the train number: " (NJ) bude pohotovy do 2 minut".
std::string readinessText(TrafficView w, const StationTrack& t);

// --- start-up's trains ---
// Puts the trainsets of the start hour on their station tracks, for a run started at that hour
// of that day.
void placeTrainsets(TrafficRun w, int day, int month, int year, int startHour);
// Puts a train on a station track as start-up does: occupied, stage 'D' ('A' when it passes
// the station), drawn, and a 'P' record in the protocol.
void placeStandingTrain(TrafficRun w, int elementId, std::string_view trainNumber);
// A platform track of the station that holds no train and that the train can leave towards
// its next stop; 0 when there is none.
int freeTrackFor(TrafficRun w, int station, std::string_view trainNumber);
// The standing trains' departure times and the departure board's first lines; a set standing
// at its train's destination runs on as its next train.
void buildBoard(TrafficRun w);

// --- depot runs ---
void initDepotRuns(TrafficRun w);
// The main loop's depot prompt step for depot 0 (dLH) or 1 (dKO): offers the depot's run when
// it is due, and takes a left click at (x, y) on the open prompt's "ANO" or "NIE" as its answer.
// True when it took the click, which is then used up. A prompt whose line has been taken
// since it was offered is withdrawn, its click not taken.
bool serveDepotPrompt(TrafficRun w, int depot, bool leftClick, int x, int y);
// When that step next offers the depot's run: its time, or now when it is due and its line is
// ready; idleTime while the prompt is open or the line is not ready, now when an open
// prompt's line has been taken.
SimTime depotPromptDue(TrafficView w, int depot);
void showDepotPrompt(TrafficRun w, std::string_view code, std::string_view trainNumber);
void showDepotTrips(TrafficRun w, int depot, bool out);

// --- protocol file ---
void createProtocol(TrafficRun w);
void appendProtocolRecord(TrafficRun w, char eventKind, SimTime eventTime, int stationIndex,
                          std::string_view trackLabel, std::string_view trainNumber);
void finalProtocol(TrafficRun w);
