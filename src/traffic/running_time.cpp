// The running-time rule: how a section's length and a train's speed become the due times of
// its head and its tail.
#include <cmath>

#include "traffic/traffic.h"

namespace {

// A timetable speed below 1 km/h cannot be divided by; such a train crawls at 1 km/h, so its
// times stay finite and can be added to the clock without overflowing. The data compiler
// rejects such speeds and the movement code holds such trains before it asks.
constexpr int32_t slowestSpeed = 1;

// The loaders bound lengths and speeds, so the times come out far below a day of days; the
// products are still taken in 64 bits, and a time is never longer than nothing-pending.
SimTime tenthsFor(int64_t metres, int32_t speed) {
    const int32_t v = speed < slowestSpeed ? slowestSpeed : speed;
    // 1 km/h is 1/36 metre per tenth of a second; halves round upwards.
    const double tenths = std::floor(double(metres * 36) / double(v) + 0.5);
    return tenths >= double(idleTime) ? idleTime : SimTime(tenths);
}

}  // namespace

SimTime runningTime(int32_t length, int32_t speed) { return tenthsFor(length, speed); }

SimTime clearingTime(int32_t length, int32_t trainLength, int32_t speed) {
    return tenthsFor(int64_t(length) + trainLength, speed);
}
