// What the fuzz targets share: a scratch working directory of their own, the railway's real
// data files beside the one being fuzzed, and a headless run of the whole program on them.
//
// A target's input never decides how long a run takes beyond what the program itself does
// with it: the start date and hour come from a hash of the input, so that one input always
// replays the same run and different inputs reach different trains of the day.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/world.h"
#include "platform/headless.h"

namespace fuzz {

inline constexpr const char* railwayFiles[] = {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"};

// Where the build put the compiled railway data; STAVADLO_FUZZ_DATA overrides it.
inline std::filesystem::path railwayDataDir() {
    if (const char* env = std::getenv("STAVADLO_FUZZ_DATA")) return env;
    return STAVADLO_FUZZ_DATA_DIR;
}

// A directory for this process alone, removed when the process ends normally. Many fuzzer
// processes run side by side (libFuzzer's -jobs, the campaigns of docs/fuzzing.md). The name
// is never destroyed, so the exit handler that removes the directory can still read it.
inline const std::string& scratchDir() {
    static const std::string& dir = *[] {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        auto* templ = new std::string((base / "stavadlo-fuzz-XXXXXX").string());
        if (mkdtemp(templ->data()) == nullptr) {
            std::perror("stavadlo fuzz: cannot make a scratch directory");
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchDir(), ec);
        });
        return templ;
    }();
    return dir;
}

// The real file of that name, whole.
inline Bytes railwayFile(std::string_view name) {
    Files files(railwayDataDir().string());
    return files.readRecords(name, 0);
}

// Puts the real six files into the scratch directory once.
inline void copyRailwayData() {
    namespace fs = std::filesystem;
    for (const char* n : railwayFiles) {
        std::error_code ec;
        fs::copy_file(railwayDataDir() / n, fs::path(scratchDir()) / n, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "stavadlo fuzz: cannot copy %s from %s: %s\n", n, railwayDataDir().c_str(),
                         ec.message().c_str());
            std::abort();
        }
    }
}

inline void writeFile(std::string_view name, const uint8_t* data, std::size_t size) {
    Files files(scratchDir());
    files.writeAll(name, Bytes(data, data + size));
}

inline uint32_t hashOf(const uint8_t* data, std::size_t size) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// A start the parameters screen accepts: a date of the timetable's period and an hour.
inline StartOptions startFromHash(uint32_t h) {
    static const CalendarDate dates[] = {{2001, 6, 10}, {2001, 7, 15}, {2001, 11, 2},
                                         {2001, 12, 24}, {2002, 5, 1},  {2002, 12, 14}};
    const CalendarDate& d = dates[(h >> 8) % (sizeof dates / sizeof dates[0])];
    StartOptions o;
    o.haveDate = true;
    o.day = d.day;
    o.month = d.month;
    o.year = d.year;
    o.hour = int(h % 24);
    return o;
}

struct RunSetup {
    StartOptions start;
    bool autoDispatch = true;
    int simulatedMinutes = 60;  // at speed 9; 0 quits at once from the main loop
    // Queues further input before the quit (the script target gives the script's).
    std::function<void(HeadlessPlatform&, World&)> input;
    int64_t passLimit = 0;      // > 0: the run is cut off after that many passes
};

// The whole program over the scratch directory, headless: start-up, the main loop at speed 9
// for the given simulated time with the automatic dispatcher, Alt+X. Returns the exit code;
// every end of the program is an exit code, anything else is a finding.
inline int runRailway(const RunSetup& setup) {
    auto pc = std::make_unique<HeadlessPlatform>(scratchDir(), CalendarDate{setup.start.year, setup.start.month,
                                                                             setup.start.day},
                                                 int64_t(setup.start.hour) * 3600000, 100);
    auto w = std::make_unique<World>(*pc);
    if (setup.passLimit > 0) {
        HeadlessPlatform* p = pc.get();
        const int64_t limit = setup.passLimit;
        pc->afterPass = [p, limit] {
            if (p->passes() >= limit) throw ProgramExit{4};
        };
    }
    StartOptions o = setup.start;
    o.autoDispatch = setup.autoDispatch;
    if (setup.input) {
        setup.input(*pc, *w);
    } else {
        for (int i = 0; i < 4; ++i) pc->pushKey('+');
        pc->pushWait(int64_t(setup.simulatedMinutes) * 60 * 1000 / 9);
    }
    pc->pushExtendedKey(45);  // Alt+X
    try {
        return runProgram(*w, o);
    } catch (const ProgramExit& e) {
        return e.code;
    }
}

}  // namespace fuzz
