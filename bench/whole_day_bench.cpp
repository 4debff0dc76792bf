// Wall time of one whole simulated day, headless, with the automatic dispatcher at speed 9:
// the cost of the whole-day proof and of the matrix of start hours.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "dayrun/day_runner.h"

namespace {

void WholeDayWithAutomaticDispatcher(benchmark::State& state) {
    DayRunOptions o;
    o.dataDir = STAVADLO_BINARY_DIR "/share/stavadlo";
    o.workDir = (std::filesystem::temp_directory_path() / "stavadlo-bench-day").string();
    o.hour = int(state.range(0));
    int trains = 0;
    for (auto _ : state) {
        const DayResult r = runWholeDay(o);
        trains = r.trainsRun;
        benchmark::DoNotOptimize(trains);
    }
    state.counters["trains"] = trains;
}
BENCHMARK(WholeDayWithAutomaticDispatcher)->Arg(5)->Arg(14)->Unit(benchmark::kMillisecond);

}  // namespace
