// The run's tables copied into a world of its own, so that drawing them there (as a resumed
// session draws them) leaves the run's screen alone.
#pragma once

#include "console/world.h"

inline void copyRunTables(const World& from, World& to) {
    to.console = from.console;
    to.layout = from.layout;
    to.ilk = from.ilk;
    to.traffic = from.traffic;
    to.tt = from.tt;
    to.autoDispatch = from.autoDispatch;
    to.exercise = from.exercise;
}
