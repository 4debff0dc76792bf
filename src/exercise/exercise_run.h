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

// The traffic's view with the exercise's state; it passes on to the traffic, the interlocking,
// the timetable and the diagram as the traffic's view does.
struct ExerciseRun : TrafficRun {
    ExerciseState& exercise;
};
