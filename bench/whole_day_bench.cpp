// Wall time of one whole simulated day, headless, with the automatic dispatcher at speed 9:
// the cost of the whole-day proof and of the matrix of start hours. Each day runs with the
// main loop as it is, scanning only what has come due, and beside it with the reference that
// runs every scan on every pass (--full-scan), at the headless runner's default step of 10 ms
// and at 100 ms, the step of stavadlo-day.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "scratch.h"
#include "console/world.h"
#include "dayrun/day_runner.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

fs::path dayDir() {
    const fs::path dir = benchScratch("stavadlo-bench-whole-day");
    for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
        fs::copy_file(fs::path(STAVADLO_BINARY_DIR "/share/stavadlo") / n, dir / n);
    return dir;
}

// 10.06.2001 from 05:00 to 05:00 the next day, as `stavadlo --headless --auto` runs it with four
// "+" and a wait of the day's length; start-up and shutdown included.
void WholeDay(benchmark::State& state) {
    const int stepMs = int(state.range(0));
    const ScanMode mode = state.range(1) ? ScanMode::Full : ScanMode::WhenDue;
    const fs::path dir = dayDir();
    int64_t passes = 0, records = 0;
    for (auto _ : state) {
        HeadlessPlatform pc(dir.string(), CalendarDate{2001, 6, 10}, int64_t(5) * 3600000, stepMs);
        World w(pc);
        w.autoDispatch.enabled = true;
        w.console.scanMode = mode;
        for (int i = 0; i < 4; ++i) pc.pushKey('+');
        pc.pushWait(int64_t(86400) * 1000 / 9);
        pc.pushExtendedKey(45);
        const int code = runProgram(w, StartOptions{true, 10, 6, 2001, 5});
        if (code != 0) state.SkipWithError("the day did not end with an orderly quit");
        passes = pc.passes();
        records = int64_t(w.files().readRecords("PROTOKOL.DAT", protocolRecordSize).size() / protocolRecordSize);
    }
    state.counters["passes"] = double(passes);
    state.counters["records"] = double(records);
    state.SetLabel(mode == ScanMode::Full ? "reference: every scan every pass" : "scans when due");
}
BENCHMARK(WholeDay)
    ->ArgNames({"step_ms", "full_scan"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

// The day as stavadlo-day runs it (step 100 ms), with its verdict read from the protocol.
void WholeDayWithAutomaticDispatcher(benchmark::State& state) {
    DayRunOptions o;
    o.dataDir = STAVADLO_BINARY_DIR "/share/stavadlo";
    o.workDir = benchScratch("stavadlo-bench-day").string();
    o.hour = int(state.range(0));
    o.scans = state.range(1) ? ScanMode::Full : ScanMode::WhenDue;
    int trains = 0;
    for (auto _ : state) {
        const DayResult r = runWholeDay(o);
        trains = r.trainsRun;
        benchmark::DoNotOptimize(trains);
    }
    state.counters["trains"] = trains;
}
BENCHMARK(WholeDayWithAutomaticDispatcher)
    ->ArgNames({"hour", "full_scan"})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({14, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
