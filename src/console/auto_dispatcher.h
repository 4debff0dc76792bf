// The automatic dispatcher: plays the operator by the same clicks a person makes (a start
// signal and an end element, the depot prompt's "ANO"), planned over the route table and the
// timetable. It never writes the railway's state itself.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "interlocking/interlocking.h"

struct World;

// What the planner knows of one route of the table.
struct PlannedRoute {
    RouteDefinition def;
    int fromStation = 0;  // station the route starts in (exit) or leads into (entry)
    int toStation = 0;    // exit routes: the station at the far end of the line (10/11 the depots)
    char direction = 0;   // exit routes: the running direction on the line
    int farSignal = 0;    // exit routes: the entry signal the line leads to, 0 for a depot
};

struct Reservation {
    int track = 0;  // station-track index
    TrainNumber train;
    SimTime since = 0;
};

struct AutoDispatchState {
    bool enabled = false;
    bool planned = false;
    SimTime nextLook = 0;
    std::vector<PlannedRoute> routes;
    std::vector<Reservation> reservations;
    int entrySignalStation[256] = {};
};

// Called once per main-loop pass after the depot prompts; acts at most every few simulated seconds.
void autoDispatch(World& w);
