// Scripts of the headless runner: what each line means, which lines are refused, and how the
// commands that wait on the program's own state behave in a run.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/script.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_names.h"

namespace {

using Op = ScriptCommand::Op;

// One row for a valid line and the complete command it must give. Fields the command has no use
// for are expected at zero or empty, so a value set by mistake fails the row too. A time of day
// counts in tenths of a second: 05:30 is 19800 seconds, hence 198000. An extended key has two
// codes, 0 first.
struct GoodLine {
    const char* text;
    Op op;
    int64_t ms;
    SimTime timeOfDay;
    int x, y, buttons;
    std::vector<int> keys;
    const char* file;
};

class ScriptLine : public testing::TestWithParam<GoodLine> {};

TEST_P(ScriptLine, MeansWhatItSays) {
    const GoodLine& g = GetParam();
    Script s = parseScript(g.text);
    // The message after the check is evaluated only when the check fails, so errors[0] is not
    // touched while the list is empty.
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.commands.size(), 1u);
    const ScriptCommand& c = s.commands[0];
    EXPECT_EQ(c.op, g.op);
    EXPECT_EQ(c.ms, g.ms);
    EXPECT_EQ(c.timeOfDay, g.timeOfDay);
    EXPECT_EQ(c.x, g.x);
    EXPECT_EQ(c.y, g.y);
    EXPECT_EQ(c.buttons, g.buttons);
    EXPECT_EQ(c.keys, g.keys);
    EXPECT_EQ(c.file, g.file);
}

// The rows also fix finer points of the syntax: "#" after blanks starts a comment in the wait line
// but is a key of its own after "key", and key names such as F7 and Alt+X ignore case. The test's
// name is made from the line's text, so two rows must not spell the same name.
INSTANTIATE_TEST_SUITE_P(Script, ScriptLine, testing::Values(
    GoodLine{"wait 250ms", Op::Wait, 250, 0, 0, 0, 0, {}, ""},
    GoodLine{"wait 5s", Op::Wait, 5000, 0, 0, 0, 0, {}, ""},
    GoodLine{"  wait 2m  # two minutes", Op::Wait, 120000, 0, 0, 0, 0, {}, ""},
    GoodLine{"wait 1h", Op::Wait, 3600000, 0, 0, 0, 0, {}, ""},
    GoodLine{"until 05:30", Op::Until, 0, 198000, 0, 0, 0, {}, ""},
    GoodLine{"until 7:05:09", Op::Until, 0, 255090, 0, 0, 0, {}, ""},
    GoodLine{"until 00:00", Op::Until, 0, 0, 0, 0, 0, {}, ""},
    GoodLine{"move 639 479", Op::Move, 0, 0, 639, 479, 0, {}, ""},
    GoodLine{"click 561 260", Op::Click, 0, 0, 561, 260, 1, {}, ""},
    GoodLine{"click 0 80 right", Op::Click, 0, 0, 0, 80, 2, {}, ""},
    GoodLine{"hold left 10s", Op::Hold, 10000, 0, 0, 0, 1, {}, ""},
    GoodLine{"hold right 250ms", Op::Hold, 250, 0, 0, 0, 2, {}, ""},
    GoodLine{"key +", Op::Key, 0, 0, 0, 0, 0, {43}, ""},
    GoodLine{"key K", Op::Key, 0, 0, 0, 0, 0, {75}, ""},
    GoodLine{"key v", Op::Key, 0, 0, 0, 0, 0, {118}, ""},
    GoodLine{"key #", Op::Key, 0, 0, 0, 0, 0, {35}, ""},
    GoodLine{"key F1", Op::Key, 0, 0, 0, 0, 0, {0, 59}, ""},
    GoodLine{"key f7", Op::Key, 0, 0, 0, 0, 0, {0, 65}, ""},
    GoodLine{"key F10", Op::Key, 0, 0, 0, 0, 0, {0, 68}, ""},
    GoodLine{"key alt+x", Op::Key, 0, 0, 0, 0, 0, {0, 45}, ""},
    GoodLine{"key Alt+X", Op::Key, 0, 0, 0, 0, 0, {0, 45}, ""},
    GoodLine{"key enter", Op::Key, 0, 0, 0, 0, 0, {13}, ""},
    GoodLine{"key esc", Op::Key, 0, 0, 0, 0, 0, {27}, ""},
    GoodLine{"snapshot after-start.png", Op::Snapshot, 0, 0, 0, 0, 0, {}, "after-start.png"}),
                         [](const ::testing::TestParamInfo<GoodLine>& i) { return spelledName(i.param.text); });

TEST(Script, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    Script s = parseScript("# a run\n\n   \nkey +\r\n\t# indented comment\nwait 1s\n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 4);
    EXPECT_EQ(s.commands[0].keys, std::vector<int>{43}) << "a CR before the line end is no part of the key";
    EXPECT_EQ(s.commands[1].line, 6);
}

// Several lines sit just past a limit, such as x 640, y 480, 24:00 and F11. "Wait 5s" shows that
// command words, unlike key names, must be in lower case.
TEST(Script, EveryMalformedLineIsRefusedWithItsNumber) {
    const char* bad[] = {
        "wait",             "wait 5",         "wait 5x",       "wait -5s",        "wait 1.5s",
        "wait 5s 6s",       "until 24:00",    "until 12:60",   "until 12",        "until 12:5",
        "until 1:02:03:04", "move 640 10",    "move 10",       "move -1 10",      "move a b",
        "click 10 20 both", "click 10 480",   "hold left",     "hold middle 1s",  "hold left 1s 2s",
        "key",              "key F11",        "key F0",        "key ctrl+c",      "key a b",
        "snapshot",         "snapshot a b",   "Wait 5s",       "press 1 2",       "click 1 2 left extra",
    };
    std::string text = "key +\n";  // line 1 is fine
    for (const char* line : bad) text += std::string(line) + "\n";
    Script s = parseScript(text);
    ASSERT_EQ(s.errors.size(), std::size(bad));
    for (std::size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(s.errors[i].line, int(i) + 2) << bad[i];
        EXPECT_FALSE(s.errors[i].message.empty()) << bad[i];
    }
    EXPECT_EQ(s.commands.size(), 1u);
}

// A run of the headless PC whose simulated clock the test moves by hand.
struct ScriptRun {
    HeadlessPlatform pc{scratchDir("script").string(), CalendarDate{2001, 6, 10}, 0};
    // Runs on across midnight: days times tenthsPerDay plus the time of day.
    SimTime simTime = 0;
    std::vector<std::string> snapshots;
    int stalls = 0;

    // The hooks keep a pointer to this ScriptRun and are called in later passes, so the object
    // must stay in place while the run lasts.
    void queue(const char* text) {
        Script s = parseScript(text);
        ASSERT_TRUE(s.errors.empty());
        ScriptHooks hooks;
        hooks.simTime = [this] { return simTime; };
        hooks.snapshot = [this](const std::string& f) { snapshots.push_back(f); };
        hooks.onStalled = [this](const ScriptCommand&) { ++stalls; };
        queueScript(pc, s, hooks);
    }
    // Passes with the simulated clock running at `tenthsPerPass` until a key arrives.
    SimTime simTimeOfFirstKey(SimTime tenthsPerPass, int maxPasses = 100000) {
        for (int i = 0; i < maxPasses; ++i) {
            pc.pass(false);
            // The key is looked for before the clock moves, so the result is the time the program
            // saw in that very pass. An "until" that is already due therefore gives the start time
            // itself.
            if (pc.keyPressed()) return simTime;
            simTime += tenthsPerPass;
        }
        // No simulated time is negative here, so -1 can only mean that no key came.
        return -1;
    }
};

TEST(ScriptUntil, WaitsForTheNextTimeTheClockShowsThatTimeOfDay) {
    constexpr SimTime hour = 36000;
    struct Case {
        SimTime start;
        const char* line;
        SimTime reached;
    } cases[] = {
        {10 * hour, "until 11:00\nkey x\n", 11 * hour},
        {10 * hour, "until 09:00\nkey x\n", tenthsPerDay + 9 * hour},  // tomorrow's
        {10 * hour, "until 10:00\nkey x\n", 10 * hour},                // that time is now
        {tenthsPerDay + 23 * hour, "until 00:30\nkey x\n", 2 * tenthsPerDay + hour / 2},
    };
    for (const Case& c : cases) {
        ScriptRun run;
        run.simTime = c.start;
        run.queue(c.line);
        // Each pass adds 600 tenths, one minute, and the targets lie whole minutes from the start,
        // so they are hit exactly: 23:00 to 00:30 takes 90 steps.
        EXPECT_EQ(run.simTimeOfFirstKey(600), c.reached) << c.line;
    }
}

TEST(ScriptUntil, GivesUpWhenSimulatedTimeStandsStill) {
    ScriptRun run;
    run.simTime = 5 * 36000;
    run.queue("until 06:00\nkey x\n");
    try {
        // The clock gets 0 tenths a pass and stands still. The limit allows one pass for each 10
        // ms of untilStallMs and ten to spare, so a wait that never gives up ends in FAIL instead
        // of looping on.
        run.simTimeOfFirstKey(0, int(untilStallMs / 10) + 10);
        FAIL() << "the run went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(run.stalls, 1);
    EXPECT_GE(run.pc.virtualMs(), untilStallMs);
}

TEST(ScriptSnapshot, IsTakenAfterTheProgramHadAPassForThePreviousCommand) {
    ScriptRun run;
    // The closing wait keeps input pending, so the run does not end while the snapshots are
    // checked.
    run.queue("key +\nsnapshot one.png\nsnapshot two.png\nwait 1s\n");
    run.pc.pass(false);
    EXPECT_TRUE(run.snapshots.empty()) << "the key has not been acted on yet";
    run.pc.pass(false);
    // Both come in the one pass: a snapshot does not use up a pass of its own.
    EXPECT_EQ(run.snapshots, (std::vector<std::string>{"one.png", "two.png"}));
}

}  // namespace
