// The automatic dispatcher: plays the operator by the same clicks a person makes (a start
// signal and an end element, the depot prompt's "ANO"), planned over the route table and the
// timetable. It never writes the railway's state itself.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "interlocking/interlocking.h"

struct DispatcherRun;
struct StationTrack;
struct RouteGeography;

// A station track kept for a train that was sent towards it.
struct Reservation {
    int track = 0;  // station-track index
    TrainNumber train;
    SimTime since = 0;
    int origin = 0;  // the station track it was sent from while it still stands there, 0 none
};

// A route the interlocking refused although it looked settable: not clicked again until then.
struct RefusedRoute {
    uint8_t start = 0, end = 0;
    SimTime until = 0;
};

struct AutoDispatchState {
    bool enabled = false;
    SimTime nextLook = 0;
    std::vector<Reservation> reservations;
    std::vector<RefusedRoute> refused;
};

// Called once per main-loop pass after the depot prompts; acts at most every few simulated seconds.
void autoDispatch(DispatcherRun w);

// Running times by the movement code's rule where nothing holds the train, in tenths: what
// the dispatcher plans with, and what the punctuality report measures waits against.
// Along a route from its head entering the first section: to the line beyond for an exit
// route (throughLast), to the head entering the last section (the arrival) for an entry route.
SimTime routeRunTime(DispatcherRun w, const RouteDefinition& r, int speed, bool throughLast);
// Over the line from line section k, running in direction d, up to the head reaching the entry
// signal at its end; the time in the last section goes to *last when given.
SimTime lineRunTime(DispatcherRun w, int k, LineDirection d, int speed, SimTime* last = nullptr);
// From a standing train's stage 'A' to its head entering the exit route: the pull-out.
SimTime pullOutTime(DispatcherRun w, const StationTrack& t);
