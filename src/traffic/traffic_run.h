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

struct TrafficRun {
    Platform* pc;
    LayoutTables& layout;
    InterlockingState& ilk;
    RouteAtlas& atlas;
    TimetableState& tt;
    TrafficState& traffic;
    MessageState& messages;
    const SimTime& now;  // the clock runs in the console's state

    Graphics& gfx() const { return pc->gfx(); }
    Files& files() const { return pc->files(); }
    MessageBar messageBar() const { return MessageBar(*pc, messages, now); }
    operator DiagramView() const { return {pc, layout}; }
    operator InterlockingRun() const { return {pc, layout, ilk, atlas, tt, messages, now}; }
    operator InterlockingView() const { return {layout, ilk}; }
    operator TrafficView() const { return {layout, ilk, tt, traffic, now}; }
    operator TimetableRun() const {
        return {pc, layout, tt, messages, now,
                routeQuestion(ilk)};
    }
};
