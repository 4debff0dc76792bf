/*
 * Reads the system clock and splits it into local time, date and waiting times. Each call takes a
 * fresh reading, so two calls may fall on either side of a second or of midnight.
 */
#include "platform/backend/local_clock.h"

#include <chrono>
#include <ctime>

namespace {

struct LocalReading {
    std::tm fields{};
    int millisecond = 0;
};

// Seconds and milliseconds come from one instant; two readings could pair an old second with a new
// fraction.
LocalReading readLocalClock() {
    const auto tp = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    LocalReading r;
    localtime_r(&t, &r.fields);
    r.millisecond = int(std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000);
    return r;
}

}  // namespace

RealTime localTime() {
    const LocalReading r = readLocalClock();
    return RealTime{r.fields.tm_hour, r.fields.tm_min, r.fields.tm_sec, r.millisecond / 10};
}

CalendarDate localDate() {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return CalendarDate{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday};
}

// The target always means today: at 11:59:58.500 a target of 4320000 (noon) gives 1500, and a time
// already past does not roll over to tomorrow.
int msUntilLocalTime(int32_t hundredthsOfDay) {
    const LocalReading r = readLocalClock();
    const int64_t now = ((r.fields.tm_hour * 60 + r.fields.tm_min) * 60 + r.fields.tm_sec) * int64_t(1000) + r.millisecond;
    return int(int64_t(hundredthsOfDay) * 10 - now);
}

int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The result runs from 2 to 11: a clock ending in 3 gives 7 + 1 = 8.
int msPastNextHundredth() { return int(10 - wallMs() % 10) + 1; }
