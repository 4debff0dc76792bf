// The one state object of a run: every table and flag of every subsystem, and the platform
// the run talks to. Each test builds a fresh World; the window and the headless runner share it.
#pragma once

#include "dispatcher/auto_dispatcher.h"
#include "dispatcher/dispatcher_run.h"
#include "console/console.h"
#include "console/train_graph_screen.h"
#include "exercise/exercise.h"
#include "exercise/exercise_run.h"
#include "interlocking/interlocking.h"
#include "interlocking/interlocking_run.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "layout/layout.h"
#include "platform/platform.h"
#include "timetable/timetable.h"
#include "timetable/timetable_run.h"
#include "traffic/traffic.h"
#include "traffic/traffic_run.h"

struct World {
    explicit World(Platform& platform) : pc(&platform) {}

    Platform* pc;
    ConsoleState console;
    LayoutTables layout;
    InterlockingState ilk;
    TrafficState traffic;
    TimetableState tt;
    AutoDispatchState autoDispatch;
    RouteAtlas atlas;  // derived from the route table on first use
    DueMemo dueMemo;   // derived at the end of a pass
    TrainGraphScreen graphScreen;  // F8
    ExerciseState exercise;

    Graphics& gfx() { return pc->gfx(); }
    Files& files() { return pc->files(); }
    operator DiagramView() const { return {pc, layout}; }
    operator InterlockingRun() { return {pc, layout, ilk, atlas, tt, console.messages, console.simTime}; }
    operator InterlockingView() const { return {layout, ilk}; }
    operator TrafficRun() { return {InterlockingRun(*this), traffic}; }
    operator TrafficView() const { return {layout, ilk, tt, traffic, console.simTime}; }
    MessageBar messageBar() { return MessageBar(*pc, console.messages, console.simTime); }
    operator DispatcherRun() { return {TrafficRun(*this), autoDispatch}; }
    operator ExerciseRun() { return {TrafficRun(*this), exercise}; }
    operator ExerciseView() const { return {exercise, ilk}; }
    operator TimetableRun() { return InterlockingRun(*this); }
};
