// Placeholders for the running-time rule; each moves to its own file when written.
#include "common/world.h"

SimTime runningTime(int32_t, int32_t) { return 0; }
SimTime clearingTime(const World&, int32_t, int32_t) { return 0; }
