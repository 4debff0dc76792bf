// Exercises for instructors: a situation prepared in a file (date, start hour, speed) and the
// disturbances it brings at simulated times: a departure held back, a station track or a line
// closed and reopened, a signal that cannot be cleared, a depot run not ready, a text for the
// trainee. The exercise acts on the railway's state as an instructor at the desk would, and
// writes what it did, and when, to the instructor's log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"

struct ExerciseRun;
struct ExerciseView;

// The instructor's log, in the working directory beside PROTOKOL.DAT and DENIK.TXT.
inline constexpr const char* exerciseLogName = "CVICENIE.LOG";

struct ExerciseEvent {
    enum Kind : uint8_t {
        HoldDeparture = 1,  // train's departure from station held back by minutes
        CloseTrack = 2,     // station track (station, track) closed from at until `until`
        CloseLine = 3,      // line lineNumber closed from at until `until`
        SignalFailure = 4,  // signal cannot be cleared from at until `until`
        DepotDelay = 5,     // depot's run of train offered minutes later than planned
        Message = 6,        // text shown in the message bar
    };
    Kind kind = Message;
    int sourceLine = 0;      // line of the event in the exercise file
    SimTime at = 0;          // tenths since midnight of the exercise's first day
    SimTime until = idleTime;  // end of a closure or failure; idleTime: to the end of the run
    int station = 0;         // 1..11
    std::string track;       // CloseTrack: the track's label
    int lineNumber = 0;      // CloseLine: 1..10
    int signal = 0;          // SignalFailure: element id 1..41 or 201..218
    int depot = 0;           // DepotDelay: 0 dLH, 1 dKO
    std::string train;       // HoldDeparture, DepotDelay
    int minutes = 0;         // HoldDeparture, DepotDelay
    std::string text;        // Message
};

struct Exercise {
    std::string title;
    int day = 0, month = 0, year = 0, hour = 0;
    int speed = 1;  // 1, 3, 5, 7 or 9
    std::vector<ExerciseEvent> events;
};

// Parses an exercise file. On a fault returns false with one message per fault in `errors`,
// each "LINE: field: what is wrong" (the caller puts the file name in front).
bool parseExercise(std::string_view text, Exercise& out, std::vector<std::string>& errors);

// The places the exercise names must be the layout's: each track a station track of its
// station, each signal one of the layout's signals. One "LINE: field: ..." per fault.
struct LayoutTables;
bool checkExercisePlaces(const Exercise& x, const LayoutTables& layout, std::vector<std::string>& errors);

// The words of the event kinds as the file writes them ("hold-departure", ...).
const char* exerciseKindName(ExerciseEvent::Kind kind);

// How far each event has come.
enum EventStage : uint8_t {
    EventWaiting = 0,   // its time has not come
    EventPending = 1,   // its time has come; it waits for the railway (a free track, the train)
    EventInForce = 2,   // a closure or failure is in force until its end
    EventDone = 3,
};

struct ExerciseState {
    bool active = false;
    Exercise exercise;
    std::vector<uint8_t> stage;     // by event
    std::vector<SimTime> effectAt;  // when the event took effect; idleTime not yet
};

// Start-up: takes the exercise for this run and writes the log's heading. The date, hour and
// speed are the caller's to apply.
void startExercise(ExerciseRun w, const Exercise& exercise, std::string_view fileName);
// Once per main-loop pass, after the clock: lets every event whose time has come act, and
// writes to the log what the interlocking refused since the last pass.
void runExercise(ExerciseRun w);
// When runExercise next has anything to do: an event's time or end, or now (0) while an event
// waits for the railway or a refusal waits for the log; idleTime without an exercise.
SimTime exerciseDue(ExerciseView w);
// The text the log shows for the station track or line of an event ("BIELY JEDLINEC, kolaj 2").
std::string exercisePlace(const ExerciseEvent& e);
