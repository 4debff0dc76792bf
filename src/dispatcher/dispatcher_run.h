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

// The traffic's view with the dispatcher's plans; it passes on to the traffic, the
// interlocking and the timetable as the traffic's view does.
struct DispatcherRun : TrafficRun {
    AutoDispatchState& autoDispatch;
};
