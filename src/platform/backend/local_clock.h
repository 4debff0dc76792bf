// The real PC's clock, as the window and the page read it: the local time of day and date.
#pragma once

#include <cstdint>

#include "platform/platform.h"

RealTime localTime();
CalendarDate localDate();
// Milliseconds until the local clock reads `hundredthsOfDay` (hundredths since midnight);
// negative once it has.
int msUntilLocalTime(int32_t hundredthsOfDay);
// Milliseconds since the epoch by the system clock.
int64_t wallMs();
// A wait that ends just after the next change of localTime()'s hundredths, which move on at
// every tenth millisecond of the system clock; the millisecond added covers timers that count
// whole milliseconds.
int msPastNextHundredth();
