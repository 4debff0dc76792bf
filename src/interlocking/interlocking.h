// The interlocking: route table, route setting with line directions, cancellation with
// release delays, and restoring cancelled routes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/element_ids.h"
#include "common/types.h"
#include "layout/layout.h"
#include "platform/files.h"

struct LayoutTables;
struct InterlockingRun;
struct InterlockingView;

inline constexpr int setRouteSlots = 20;
inline constexpr int releaseTimerSlots = 20;

inline constexpr std::size_t routeRecordSize = 25;

struct RouteDefinition {
    uint8_t startId = 0;
    uint8_t endId = 0;
    TrainNumber trainNumber;
    uint8_t pathSections[7] = {};
    uint8_t checkSections[8] = {};
    uint8_t routeTarget = 0;
};
using SetRoute = RouteDefinition;  // checkSections stay 0 in a set route

struct ReleaseTimer {
    SimTime expiry = idleTime;
    uint8_t startId = 0;
    uint8_t endId = 0;
    uint8_t sections[7] = {};
    char kind = '0';  // '0' none, 'A' 5 s, 'C' 1.5 min
};

// A route the interlocking refused because it would send the waiting train the wrong way, kept
// for the instructor's log until the exercise layer takes it.
struct WrongDirectionNote {
    SimTime at = 0;
    uint8_t start = 0, end = 0;  // end 0: a departure refused on a route set the wrong way
    TrainNumber train;
};

struct InterlockingState {
    SetRoute setRoutes[setRouteSlots + 1];
    RouteDefinition routeBuffer;
    LineDirections lineDirections = {LineDirection::None,      LineDirection::Unclaimed, LineDirection::Unclaimed,
                                      LineDirection::Unclaimed, LineDirection::Unclaimed, LineDirection::Unclaimed,
                                      LineDirection::Unclaimed, LineDirection::Unclaimed, LineDirection::Unclaimed,
                                      LineDirection::Unclaimed, LineDirection::Unclaimed};
    uint8_t clickCount = 0;
    uint8_t selectedStart = 0;
    uint8_t selectedEnd = 0;
    ReleaseTimer releaseTimers[releaseTimerSlots + 1];
    // Never later than the earliest expiry of the timers, 0 when not known: the release-timer
    // scan has nothing to do before it. Set by the scan and by the start of a delay.
    SimTime releaseTimersDue = 0;
    // KVA.ZTB as read and checked once, in file order; requests scan it as they would the file.
    std::vector<RouteDefinition> routeTable;
    bool routeTableRead = false;
    // Signals that cannot be cleared, by element id: an exercise's signal failure sets them.
    bool signalFailed[256] = {};
    // Wrong-direction refusals not yet taken by the exercise's log.
    std::vector<WrongDirectionNote> refusals;
};

// Line-direction rules for exit routes onto the single-track lines. A rule applies to a start
// id in firstStart..lastStart and, when requiredEnd is not 0, only to that end; it needs its
// line sections free and, unless it is a depot-line rule, the flag '0' or already its direction.
struct LineClaimRule {
    uint8_t firstStart, lastStart;
    uint8_t requiredEnd;      // 0 any end
    uint8_t line;             // 1..10
    uint8_t freeSections[2];  // LineSections that must be free; the first is the one the route leads onto
    bool depotLine;           // the flag is not looked at
    LineDirection direction;
};
inline constexpr int lineClaimRuleCount = 18;
extern const LineClaimRule lineClaimRules[lineClaimRuleCount];

// Line release rules applied when a cancelled exit route's delay expires. The first
// releaseChainLength rules form a chain of which only the first whose start range matches is
// looked at; the others are looked at each on its own.
struct LineReleaseRule {
    uint8_t firstStart, lastStart;
    uint8_t ends[2];      // the route's end must be one of these; both 0: any end
    uint8_t sections[3];  // LineSections that must all be free; 0 none
    uint8_t line;
};
inline constexpr int lineReleaseRuleCount = 12;
inline constexpr int releaseChainLength = 9;
extern const LineReleaseRule lineReleaseRules[lineReleaseRuleCount];

// Exits that only trains to one destination may take, and that such trains must take.
struct SpecialExitRule {
    uint8_t firstStart, lastStart;
    uint8_t exitEnd;
    uint8_t destination;
};
inline constexpr int specialExitRuleCount = 3;
extern const SpecialExitRule specialExitRules[specialExitRuleCount];

void encodeRoute(const RouteDefinition& r, Bytes& out);
RouteDefinition decodeRoute(const uint8_t* p);
// The first fault of one 25-byte route record ("routeTarget: 230 is ..."), empty when it is
// sound. With the layout, every signal, track, section and line it names must be one of the
// layout's; without, only the ranges of the tables are checked.
std::string routeRecordFault(const uint8_t* p, const LayoutTables* layout);
// Reads KVA.ZTB and checks every record as above; a fault or a partial record ends the program
// with one line naming the file, the record and the field.
std::vector<RouteDefinition> readRouteTable(Files& files, const LayoutTables* layout);
// The route table, read and checked on first use unless start-up has done it.
const std::vector<RouteDefinition>& routeTable(InterlockingRun w);

// The slot (1..20) of the first set route from this start id, and the first empty slot; 0 none.
int setRouteStartingAt(InterlockingView w, int startId);
int firstFreeSetRoute(InterlockingView w);
// Whether a set route is set for the train of that number.
bool routeSetFor(const InterlockingState& ilk, std::string_view trainNumber);
// The LineSection an exit route leads onto (routeTarget above 200), 0 for none.
int lineSectionOfTarget(int routeTarget);
// The line section the route leads onto, if any, is reserved for the route's train and its
// train list redrawn.
void reserveRouteLine(InterlockingRun w, const SetRoute& route);

// Why a click of route setting or a cancellation changed nothing, for the console to tell the
// operator if it will. None: the route was set, restored or cancelled, or there is nothing to
// tell (a click on nothing, a wrong direction, which shows its own message).
enum class RouteRefusal : uint8_t {
    None,
    NotAStart,         // first click on an element that starts no route
    SignalNotAtStop,   // first click on a signal that already shows proceed
    NotAnEnd,          // second click on something other than a track
    NoSuchRoute,       // the pair is not in the route table, or its record is unusable
    SectionOccupied,   // a train is on a section of the route
    SectionClosed,     // a section is closed
    ConflictingRoute,  // a section is locked in another set route
    SectionReleasing,  // a section is still locked by a cancelled route's delay
    SectionNotFree,    // a section in any other state
    LineOtherWay,      // the line is set for the other direction
    LineOccupied,      // the line section the route leads onto is not free
    NoLineRule,        // no line-direction rule covers the pair
    TableFull,         // all 20 route slots are taken
    RestoreTableFull,  // the same, for a route to be restored
    CancelInUse,       // a train has entered the route
    CancelNoTimer,     // all 20 release delays run
};

// What a click or a request did: why nothing changed, or the route it set or took back. A
// train may be waiting at that route's start; the traffic lets it go, the interlocking only
// says which route is new.
struct RouteOutcome {
    RouteRefusal refusal = RouteRefusal::None;
    int setSlot = 0;  // the slot of the route set or restored, 0 when none
    int startId = 0;  // that route's start signal
};

RouteOutcome handleRouteClick(InterlockingRun w, int elementId);
// Whether the two clicks of route record r, its start signal and then its end, would set it
// now, and if not why not; changes nothing. The start signal must show stop and the route's
// conditions hold as route setting checks them: every index of the record inside the layout,
// its sections free (an overlap may lie in the route set onward the same way), the line it
// leads onto free and open in its direction, a slot free. Two refusals are found only by the
// clicks, which tell them in a message of their own: a failed start signal, and the train
// standing at the signal sent the wrong way (judging it looks the train's timetable up).
RouteRefusal routeSettable(InterlockingView w, const RouteDefinition& r);
RouteOutcome requestRoute(InterlockingRun w, int start, int end);
bool checkTrainDirection(InterlockingRun w);
bool claimLineDirection(InterlockingRun w, int start, int end);
// Sets the route held in routeBuffer in the first free slot and returns that slot; 0 when all
// slots are taken.
int establishRoute(InterlockingRun w);

// A failed signal refuses every route from it, with a message naming its station.
bool refusedAtFailedSignal(InterlockingRun w, int start);
// The station (1..9) a signal belongs to: an exit signal's own, an entry signal's by the
// routes it starts; 0 when neither says.
int stationOfSignal(InterlockingRun w, int signalId);
// Notes a wrong-direction refusal for the instructor's log.
void noteWrongDirection(InterlockingRun w, int start, int end, std::string_view train);

RouteRefusal cancelRoute(InterlockingRun w, int start);
RouteOutcome restoreRoute(InterlockingRun w, int start);
void expireTimer(InterlockingRun w, int slot);
// The release delay of a cancelled route from this start signal, in tenths; its kind goes to *kind.
SimTime releaseDelay(InterlockingRun w, int startId, char* kind);
void showDelayIndicator(InterlockingRun w, char kind, bool on);
// The indicator box of a kind with the seconds left instead of the delay's length.
void showDelayCountdown(InterlockingRun w, char kind, int seconds);
// Whether a running release delay holds the line's direction (1..10): its cancelled route led
// onto that line by the line release rules, and the line is given back only when it expires.
bool lineHeldByReleaseDelay(InterlockingView w, int line);
// The main loop's release-timer scan over slots 1..20.
void scanReleaseTimers(InterlockingRun w);
// The earliest expiry of the release timers, idleTime when none runs.
SimTime earliestExpiry(const InterlockingState& ilk);
