// How many main-loop passes the headless PC runs per second of real time when nothing asks
// for work: no input, no train moving. Simulated time keeps pace with a pass rate far above a
// hundred per second, so this is the margin a whole-day run has.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "scratch.h"
#include "console/world.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

// The railway data built beside this program, or STAVADLO_DATA.
fs::path railwayData() {
    if (const char* env = std::getenv("STAVADLO_DATA")) return env;
    return fs::read_symlink("/proc/self/exe").parent_path() / "share" / "stavadlo";
}

// A scratch working directory holding the six data files; empty when they cannot be found.
fs::path workDir() {
    const fs::path dir = benchScratch("stavadlo-bench");
    for (const char* f : {"KVA.STU", "KVA.TRU", "KVA.DOK", "KVA.NAV", "KVA.ZTB", "KVA.GVD"}) {
        std::error_code ec;
        fs::copy_file(railwayData() / f, dir / f, ec);
        if (ec) return {};
    }
    return dir;
}

// The whole program at 02:00, left alone for a stretch of virtual time, then Alt+X. Only the
// passes of the main loop are timed, not the start-up before them.
void BM_EmptyMainLoop(benchmark::State& state) {
    const fs::path dir = workDir();
    if (dir.empty()) {
        state.SkipWithError("railway data not found (build it, or set STAVADLO_DATA)");
        return;
    }
    const int64_t virtualMs = state.range(0);
    int64_t passes = 0;
    for (auto _ : state) {
        auto pc = std::make_unique<HeadlessPlatform>(dir.string(), CalendarDate{2001, 6, 10}, 2 * 3600 * 1000);
        auto w = std::make_unique<World>(*pc);
        pc->pushWait(virtualMs);
        pc->pushExtendedKey(45);
        std::chrono::steady_clock::time_point first;
        pc->afterPass = [&] {
            if (pc->passes() == 1) first = std::chrono::steady_clock::now();
        };
        try {
            runProgram(*w, StartOptions{true, 10, 6, 2001, 2});
        } catch (const ProgramExit&) {
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - first).count());
        passes += pc->passes();
    }
    state.SetItemsProcessed(passes);
    state.SetLabel("passes of the main loop");
}
BENCHMARK(BM_EmptyMainLoop)->Arg(60000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The headless PC's own share of a pass: the virtual clock and the input queue.
void BM_HeadlessPassAlone(benchmark::State& state) {
    HeadlessPlatform pc(fs::temp_directory_path().string(), CalendarDate{2001, 6, 10}, 0);
    pc.pushWait(int64_t(1) << 50);
    for (auto _ : state) pc.pass(false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessPassAlone);

}  // namespace

BENCHMARK_MAIN();
