// What the automatic dispatcher works with of a run: its own plans and the states it looks at
// as a person at the desk would (the layout, the interlocking, the depots, the timetable),
// never the console's. The run converts to it, so a caller passes the run it holds; it
// converts in turn to the views of the subsystems below, through whose clicks it acts.
#pragma once

#include <string_view>

#include "dispatcher/auto_dispatcher.h"
#include "interlocking/interlocking_run.h"
#include "layout/layout.h"
#include "messages/message_bar.h"
#include "platform/platform.h"
#include "timetable/timetable_run.h"
#include "traffic/traffic.h"
#include "traffic/traffic_run.h"

struct DispatcherRun {
    Platform& pc;
    LayoutTables& layout;
    InterlockingState& ilk;
    RouteAtlas& atlas;  // the interlocking's, derived from the route table on first use
    TrafficState& traffic;
    TimetableState& tt;
    AutoDispatchState& autoDispatch;
    MessageState& messages;
    const SimTime& now;  // the clock runs in the console's state

    operator InterlockingView() const { return {layout, ilk}; }
    operator InterlockingRun() const { return {&pc, layout, ilk, atlas, tt, messages, now}; }
    operator TrafficView() const { return {layout, ilk, tt, traffic, now}; }
    operator TrafficRun() const { return {&pc, layout, ilk, atlas, tt, traffic, messages, now}; }
    operator TimetableRun() const {
        return {&pc, layout, tt, messages, now,
                routeQuestion(ilk)};
    }
};
