// What the interlocking works with of a run: its own state and the states of the subsystems
// below it, never a higher one's. The run converts to these views (and so does the traffic's
// view of it), so that a caller passes the run it holds.
#pragma once

#include "interlocking/interlocking.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "layout/layout.h"
#include "messages/message_bar.h"
#include "platform/platform.h"
#include "timetable/timetable.h"
#include "timetable/timetable_run.h"

// The timetable's question whether a route is set for a train, answered from these set routes.
inline RouteQuestion routeQuestion(const InterlockingState& ilk) {
    return {&ilk, [](const void* state, std::string_view trainNumber) {
                return routeSetFor(*static_cast<const InterlockingState*>(state), trainNumber);
            }};
}

// What the interlocking's questions read; they change nothing.
struct InterlockingView {
    const LayoutTables& layout;
    const InterlockingState& ilk;
};

struct InterlockingRun {
    Platform* pc;
    LayoutTables& layout;
    InterlockingState& ilk;
    RouteAtlas& atlas;       // derived from the route table on first use
    TimetableState& tt;      // a waiting train's timetable decides the direction it may be sent
    MessageState& messages;
    const SimTime& now;      // the clock runs in the console's state

    Graphics& gfx() const { return pc->gfx(); }
    Files& files() const { return pc->files(); }
    MessageBar messageBar() const { return MessageBar(*pc, messages, now); }
    operator DiagramView() const { return {pc, layout}; }
    operator InterlockingView() const { return {layout, ilk}; }
    operator TimetableRun() const { return {pc, layout, tt, messages, now, routeQuestion(ilk)}; }
};
