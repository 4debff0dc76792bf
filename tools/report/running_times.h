// The report's yardstick for waits, taken from a run's own layout and route table with the
// program's running-time rule.
#pragma once

#include "report/report.h"

struct World;

class LayoutRunningTimes : public RunningTimes {
public:
    // The layout must be loaded into w; the route table is read from w's folder.
    explicit LayoutRunningTimes(World& w) : w_(&w) {}
    std::optional<SimTime> leg(const TimetableRecord& r, int from, int fromTrack, int to, int toTrack) const override;
    std::optional<SimTime> pullOut(int station, int track) const override;

private:
    World* w_;
};
