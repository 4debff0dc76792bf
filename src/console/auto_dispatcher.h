// The automatic dispatcher: plays the operator by the same clicks a person makes (a start
// signal and an end element, the depot prompt's "ANO"), planned over the route table and the
// timetable. It never writes the railway's state itself.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "interlocking/interlocking.h"

struct World;

struct Reservation {
    int track = 0;  // station-track index
    TrainNumber train;
    SimTime since = 0;
};

struct AutoDispatchState {
    bool enabled = false;
    SimTime nextLook = 0;
    std::vector<Reservation> reservations;
};

// Called once per main-loop pass after the depot prompts; acts at most every few simulated seconds.
void autoDispatch(World& w);
