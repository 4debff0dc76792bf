// The train graph over a whole day of the automatic dispatcher: the report's drawing written as
// SVG, PNG and PDF, and the live screen of F8 drawn at 14:00 with the day's events behind it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "scratch.h"
#include "console/world.h"
#include "dayrun/day_runner.h"
#include "platform/headless.h"
#include "report/graph.h"

namespace {

// One day from 05:00, run once for all the benchmarks; its folder holds the run's files.
const std::string& dayFolder() {
    static const std::string dir = [] {
        DayRunOptions o;
        o.dataDir = STAVADLO_BINARY_DIR "/share/stavadlo";
        o.workDir = benchScratch("stavadlo-bench-graph-day").string();
        runWholeDay(o);
        return o.workDir;
    }();
    return dir;
}

void WholeDayGraphWritten(benchmark::State& state) {
    const auto format = GraphFormat(state.range(0));
    Files files(dayFolder());
    const GraphInputs in = readGraphInputs(files);
    const GraphWindow window = chooseWindow(in.runStart, in.runEnd, std::nullopt, std::nullopt);
    const char* const names[] = {"graph.svg", "graph.png", "graph.pdf"};
    const std::string path = (std::filesystem::path(dayFolder()) / names[state.range(0)]).string();
    for (auto _ : state) benchmark::DoNotOptimize(writeTrainGraph(in, window, path, format));
    state.counters["events"] = double(in.events.size());
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(WholeDayGraphWritten)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Reading the run's files as well: what one `stavadlo-report --graph` costs besides starting.
void WholeDayGraphReadAndWritten(benchmark::State& state) {
    const std::string path = (std::filesystem::path(dayFolder()) / "graph.svg").string();
    for (auto _ : state) {
        Files files(dayFolder());
        const GraphInputs in = readGraphInputs(files);
        benchmark::DoNotOptimize(writeTrainGraph(in, chooseWindow(in.runStart, in.runEnd, std::nullopt, std::nullopt),
                                                 path, GraphFormat::Svg));
    }
}
BENCHMARK(WholeDayGraphReadAndWritten)->Unit(benchmark::kMillisecond);

void LiveGraphDrawn(benchmark::State& state) {
    HeadlessPlatform pc(dayFolder(), {2001, 6, 10}, 0);
    World w(pc);
    readLayoutFiles(w.files(), w.layout);
    loadTimetable(w.tt, w.files());
    Files files(dayFolder());
    const GraphInputs in = readGraphInputs(files);
    for (const PathEvent& e : in.events) w.traffic.graphEvents.record(e);
    w.console.simTime = SimTime(14 * 36000);
    w.console.simDay = 10;
    w.console.simMonth = 6;
    w.console.simYear = 2001;
    for (auto _ : state) drawTrainGraph(w, pc.secondPage());
    state.counters["events kept"] = double(w.traffic.graphEvents.events.size());
}
BENCHMARK(LiveGraphDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
