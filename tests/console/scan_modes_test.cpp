// The main loop that scans only what has come due, with the headless PC running the passes it
// promises to do nothing in, against the reference that scans everything on every pass: the
// same outputs byte for byte, the same simulated time and mode at every pass, the same screen
// at every pass that can change it, over scripted runs of the railway's own data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "console_rig.h"
#include "console/world.h"
#include "exercise/exercise.h"
#include "platform/headless.h"
#include "platform/script.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_names.h"

namespace fs = std::filesystem;

namespace {

struct Scenario {
    const char* name;
    CalendarDate date;
    int hour;
    bool autoDispatch, aids;
    const char* exercise;  // a file of data/exercises, an exercise's text, or nullptr
    const char* script;    // ends with the quit
};

// Everything a run leaves that the two modes must agree on.
struct Outcome {
    int exitCode = 0;
    std::vector<std::pair<SimTime, int16_t>> passes;  // simulated time and mode at each pass
    std::vector<std::pair<int64_t, uint64_t>> screens;  // pass and picture where it can change
    std::map<std::string, std::string> files;
};

uint64_t pictureHash(const Graphics& g) {
    const uint8_t* p = g.pixels();
    uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < std::size_t(Graphics::width) * Graphics::height; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    return h;
}

std::string slurp(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path runDir(const std::string& name) {
    return withRailwayData(scratchDir("scans-" + name));
}

// lookEvery 0 looks at the picture at every pass that can change it; n > 0 only at every n-th
// pass, as a window shows the screen, so that what is drawn only when looked at piles up.
Outcome run(const Scenario& s, ScanMode mode, int lookEvery = 0) {
    const fs::path dir = runDir(std::string(s.name) + (mode == ScanMode::Full ? "-full" : mode == ScanMode::Checked ? "-checked" : "-due"));
    Outcome out;
    {
        Exercise exercise;
        StartOptions o;
        o.haveDate = true;
        o.day = s.date.day, o.month = s.date.month, o.year = s.date.year, o.hour = s.hour;
        o.autoDispatch = s.autoDispatch;
        if (s.exercise) {
            std::vector<std::string> errors;
            const std::string text = std::strchr(s.exercise, '\n')
                                         ? std::string(s.exercise)
                                         : slurp(fs::path(STAVADLO_SOURCE_DIR "/data/exercises") / s.exercise);
            EXPECT_TRUE(parseExercise(text, exercise, errors)) << s.exercise;
            o.day = exercise.day, o.month = exercise.month, o.year = exercise.year, o.hour = exercise.hour;
            o.exercise = &exercise;
            o.exerciseName = "x.toml";
        }
        HeadlessPlatform pc(dir.string(), CalendarDate{o.year, o.month, o.day}, int64_t(o.hour) * 3600 * 1000);
        World w(pc);
        w.console.scanMode = mode;
        w.console.aids = s.aids;
        const Script script = parseScript(s.script);
        EXPECT_TRUE(script.errors.empty()) << script.errors[0].message;
        ScriptHooks hooks;
        hooks.simTime = [&w] { return w.console.simTime; };
        queueScript(pc, script, hooks);
        SimTime lastTime = -1;
        pc.watchPass = [&] {
            const ConsoleState& c = w.console;
            out.passes.emplace_back(c.simTime, c.operatorMode);
            // The picture changes with simulated time and with input; a pass that has neither
            // is one of those the faster run leaves out, and its picture is checked with the
            // next one that has.
            const bool look = lookEvery > 0 ? pc.passes() % lookEvery == 0
                                            : c.simTime != lastTime || c.operatorMode != 0 || out.passes.size() % 50 == 0;
            if (look)
                out.screens.emplace_back(pc.passes(), pictureHash(pc.shownPage()));
            lastTime = c.simTime;
        };
        try {
            out.exitCode = runProgram(w, o);
        } catch (const ProgramExit& e) {
            out.exitCode = e.code;
        }
    }
    for (const char* f : {"PROTOKOL.DAT", "DENIK.TXT", "KVA.SUP", exerciseLogName})
        if (fs::exists(dir / f)) out.files[f] = slurp(dir / f);
    fs::remove_all(dir);
    return out;
}

class ScanModes : public testing::TestWithParam<Scenario> {};

void expectSameRun(const Outcome& due, const Outcome& full) {
    EXPECT_EQ(due.exitCode, 0);
    EXPECT_EQ(due.exitCode, full.exitCode);
    ASSERT_EQ(due.passes.size(), full.passes.size());
    for (std::size_t i = 0; i < due.passes.size(); ++i)
        ASSERT_EQ(due.passes[i], full.passes[i]) << "pass " << i;
    ASSERT_EQ(due.screens.size(), full.screens.size());
    for (std::size_t i = 0; i < due.screens.size(); ++i)
        ASSERT_EQ(due.screens[i], full.screens[i]) << "the picture differs at pass " << due.screens[i].first;
    EXPECT_EQ(due.files, full.files);
    EXPECT_GT(due.files.at("PROTOKOL.DAT").size(), 14u * 10);
}

TEST_P(ScanModes, ScanningWhenDueChangesNothing) {
    const Outcome full = run(GetParam(), ScanMode::Full);
    {
        SCOPED_TRACE("checked: a scan left out that had anything due throws");
        expectSameRun(run(GetParam(), ScanMode::Checked), full);
    }
    {
        // As the program runs: a tick with nothing due moves only the clock, and takes what
        // is due next from the last pass that did work.
        SCOPED_TRACE("when due");
        expectSameRun(run(GetParam(), ScanMode::WhenDue), full);
    }
}

// Spots on the screen: LH's exit signal 1 (8160 stands behind it) and its exit towards NJ,
// LH tracks 1 and 3, the depot symbol of dLH, the KO depot prompt's NIE and ANO, Kosno's
// entry signal from the depot line and its track 1.
constexpr const char* routesAndPrompts = R"(
key +
key +
wait 2s
click 561 262
wait 400ms
click 506 262
wait 3s
click 561 262 right
wait 5s
click 561 262
wait 20s
click 561 262 right
until 05:12
click 561 262
click 506 262
move 590 238
key F7
wait 3s
key F2
key F3
move 590 262
key F5
key F6
key F4
key F7
move 590 238
wait 2s
key F7
hold left 10s
key F10
wait 4s
key x
key F10
move 620 238
key v
key k
until 05:29
click 297 222
until 05:32
click 247 222
until 05:36
click 93 238
wait 1s
click 93 238 right
until 05:39
click 93 238
click 152 250
until 05:50
click 561 262
click 506 262
wait 1s
click 561 262 right
until 06:05
key -
move 300 300
key F1
until 06:10
key alt+x
)";

constexpr const char* overMidnight = R"(
key +
key +
key +
key +
until 23:58
click 561 262
click 506 262
until 00:05
key F10
wait 1s
key F10
until 00:40
key alt+x
)";

constexpr const char* withAids = R"(
key +
key +
key +
key +
wait 3s
click 561 262
wait 2500ms
click 590 250
wait 1s
click 561 262 right
wait 2s
click 561 250
wait 1500ms
click 506 250
wait 2s
click 561 250 right
wait 3s
move 590 238
key F7
until 14:20
click 600 470
wait 2s
click 602 418
until 14:40
key alt+x
)";

constexpr const char* exerciseRun = R"(
key +
key +
key +
key +
wait 900s
key alt+x
)";

// A closure that waits for the train standing on the track to leave, and a held departure.
constexpr const char* waitingClosure = R"(
title = "Kolaj 1 v LH"
date = "10.06.2001"
hour = 5
speed = 1

[[event]]
at = "05:01"
kind = "close-track"
station = "LH"
track = "1"
until = "06:30"

[[event]]
at = "05:02"
kind = "hold-departure"
train = "8104"
station = "LH"
minutes = 4
)";

INSTANTIATE_TEST_SUITE_P(
    Console, ScanModes,
    testing::Values(Scenario{"routes_closures_depot_prompts_pause_held_button", {2001, 6, 10}, 5, false, false, nullptr, routesAndPrompts},
                    Scenario{"automatic_dispatcher_over_midnight", {2001, 12, 24}, 23, true, false, nullptr, overMidnight},
                    Scenario{"training_aids_beside_the_dispatcher", {2001, 7, 15}, 14, true, true, nullptr, withAids},
                    Scenario{"exercise_late_cog_train", {}, 0, true, false, "meskajuci-zubacka.toml", exerciseRun},
                    Scenario{"exercise_line_closed", {}, 0, true, false, "vyluka-trate-hk.toml", exerciseRun},
                    Scenario{"exercise_signal_failure", {}, 0, true, false, "porucha-kl.toml", exerciseRun},
                    Scenario{"exercise_track_closed_in_the_morning", {}, 0, true, false, "ranna-spicka-bj.toml", exerciseRun},
                    Scenario{"exercise_closure_waiting_for_a_train", {}, 0, true, false, waitingClosure, exerciseRun}),
    [](const testing::TestParamInfo<Scenario>& i) { return readableName(i.param.name); });

// The clock's readouts reach the framebuffer only when it is read; between two looks the time
// of day changes many times over a kept readout, and what is then seen is the reference's.
TEST(ScanWhenDue, TheClockSeenNowAndThenIsTheReferencesClock) {
    const Scenario s{"clock_seen_now_and_then", {2001, 12, 24}, 23, true, false, nullptr, overMidnight};
    for (int every : {7, 61}) {
        SCOPED_TRACE("looked at every " + std::to_string(every) + " passes");
        const Outcome full = run(s, ScanMode::Full, every);
        const Outcome due = run(s, ScanMode::WhenDue, every);
        EXPECT_GT(due.screens.size(), 20u);
        expectSameRun(due, full);
    }
}

// What a test's action between two passes changes is the program's to act on at the next
// tick, although the passes before it found nothing due: here a message whose clear timer the
// action starts, on a railway where nothing else ever comes due.
TEST(ScanWhenDue, AnActionBetweenPassesIsActedOnAtItsTime) {
    for (ScanMode mode : {ScanMode::WhenDue, ScanMode::Full}) {
        SCOPED_TRACE(mode == ScanMode::Full ? "full" : "when due");
        ConsoleRig rig("action-between-passes");
        rig.w.console.scanMode = mode;
        rig.pc.afterPass = nullptr;
        SimTime clearAt = 0, clearedAt = 0;
        rig.pc.pushWait(3000);
        rig.pushCall([&] {
            rig.w.messageBar().show("Skuska");
            clearAt = rig.w.console.messages.messageBarClearTime;
        });
        rig.pc.pushWait(65000);
        rig.pc.watchPass = [&] {
            const ConsoleState& c = rig.w.console;
            if (clearAt > 0 && clearedAt == 0 && c.messages.messageBarClearTime == idleTime) clearedAt = c.simTime;
        };
        rig.runThenQuit();
        EXPECT_GT(clearAt, 0);
        EXPECT_EQ(clearedAt, clearAt);
    }
}

}  // namespace
