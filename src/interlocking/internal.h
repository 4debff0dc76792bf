// Helpers shared by route setting, cancellation and restoring; not used outside the interlocking.
#pragma once

#include "interlocking/interlocking_run.h"

// Reads KVA.ZTB from its first record into routeBuffer until the record of (start, end) has
// been read or the file ends. True when that record was found.
bool readRouteDefinition(InterlockingRun w, int start, int end);

// True when every section index of the record names a TrackSection and its target names a
// track section or a simulated line section: only such a record can be set without reaching
// outside the layout tables.
bool routeIndexesUsable(const RouteDefinition& r);

// The train a route from this start signal is for: the train on the station track in front of
// an exit signal, or on the line section in front of an entry signal; empty when none.
TrainNumber trainAtStart(InterlockingRun w, int startId);


// Sets a signal's state and draws it; nothing when no signal carries the id.
void setSignal(InterlockingRun w, int signalId, SignalState state);
