// What an exercise works with of a run: the states it acts on as the instructor at the desk
// would (the layout's tracks and lines, the interlocking's signals, the depots, the timetable)
// and its own progress, never the console's. The run converts to it, so a caller passes the run
// it holds; it converts in turn to the views of the subsystems below, whose operations it uses.
#pragma once

#include <string_view>

#include "exercise/exercise.h"
#include "interlocking/interlocking_run.h"
#include "layout/diagram.h"
#include "layout/layout.h"
#include "messages/message_bar.h"
#include "platform/platform.h"
#include "timetable/timetable_run.h"
#include "traffic/traffic.h"
#include "traffic/traffic_run.h"

// What the exercise's questions read; they change nothing.
struct ExerciseView {
    const ExerciseState& exercise;
    const InterlockingState& ilk;
};

struct ExerciseRun {
    Platform& pc;
    LayoutTables& layout;
    InterlockingState& ilk;
    RouteAtlas& atlas;  // the interlocking's, derived from the route table on first use
    TrafficState& traffic;
    TimetableState& tt;
    ExerciseState& exercise;
    MessageState& messages;
    const SimTime& now;  // the clock runs in the console's state

    Graphics& gfx() const { return pc.gfx(); }
    Files& files() const { return pc.files(); }
    MessageBar messageBar() const { return MessageBar(pc, messages, now); }
    operator DiagramView() const { return {&pc, layout}; }
    operator InterlockingView() const { return {layout, ilk}; }
    operator InterlockingRun() const { return {&pc, layout, ilk, atlas, tt, messages, now}; }
    operator TrafficView() const { return {layout, ilk, tt, traffic, now}; }
    operator TimetableRun() const {
        return {&pc, layout, tt, messages, now,
                routeQuestion(ilk)};
    }
};
