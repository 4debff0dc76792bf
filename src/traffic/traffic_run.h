// What the traffic works with of a run: its own state and the states of the subsystems below
// it, never a higher one's. The run converts to these views, and they convert to the
// interlocking's, so that a traffic function passes its run on to the interlocking.
#pragma once

#include "interlocking/interlocking_run.h"
#include "timetable/timetable_run.h"
#include "traffic/traffic.h"

// What the traffic's questions read; they change nothing.
struct TrafficView {
    const LayoutTables& layout;
    const InterlockingState& ilk;
    const TimetableState& tt;
    const TrafficState& traffic;
    const SimTime& now;

    operator InterlockingView() const { return {layout, ilk}; }
};

// The interlocking's view with the traffic's state: a traffic function passes it on as it is
// to the interlocking, and to the timetable and the diagram as the interlocking's view does.
struct TrafficRun : InterlockingRun {
    TrafficState& traffic;

    operator TrafficView() const { return {layout, ilk, tt, traffic, now}; }
};
