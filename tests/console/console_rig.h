// A console on the headless PC, in the state start-up leaves it in, over a railway on which
// nothing is due: every section free with no pending time, no depot run ever due. Tests push
// input, run the main loop and look at what each pass left behind.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/input.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_area.h"

// A working directory of its own for every test, also when several test processes, of this
// build or of another, run at the same time.
inline std::string freshTestDir(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = name;
    if (test) unique += std::string("-") + test->test_suite_name() + "-" + test->name();
    for (char& ch : unique)
        if (ch == '/') ch = '_';
    const std::filesystem::path dir = scratchDir("console-" + unique);
    return dir.string();
}

// What the console looked like at the end of one main-loop pass.
struct PassRecord {
    int64_t ms;
    ConsoleState console;
};

class ConsoleRig {
public:
    // The virtual real-time clock starts on a whole hour, so its hundredths start at 0.
    explicit ConsoleRig(const std::string& name, CalendarDate date = {2001, 6, 10}, int startHour = 5)
        : pc(freshTestDir(name), date, int64_t(startHour) * 3600 * 1000), w(pc) {
        for (TrackSection& s : w.layout.trackSections) s = idleSection<TrackSection>(TrackSectionState::Free);
        for (LineSection& s : w.layout.lineSections) s = idleSection<LineSection>(LineSectionState::Free);
        for (DepotState& d : w.traffic.depots) d.depotRunDue = std::numeric_limits<int32_t>::max();

        ConsoleState& c = w.console;
        // Every pass checks that no scan it leaves out had anything due.
        c.scanMode = ScanMode::Checked;
        c.simDay = uint16_t(date.day);
        c.simMonth = uint16_t(date.month);
        c.simYear = uint16_t(date.year);
        c.startHour = uint16_t(startHour);
        c.simTime = SimTime(startHour) * 36000;
        createProtocol(w);
        pc.setVerticalRange(80, 479);
        pc.setPointer(320, 240);
        w.pc->showPointer();

        pc.afterPass = [this] {
            passes.push_back({pc.virtualMs(), w.console});
            if (onPass) onPass();
            // A script that forgot its Alt+X would otherwise keep the loop running for ever.
            if (pc.virtualMs() - startMs_ > runawayMs) throw std::runtime_error("main loop ran away");
        };
    }

    // Runs the main loop over the pushed script, which ends with Alt+X.
    void runThenQuit() {
        pc.pushExtendedKey(45);
        mainLoop(w);
    }

    // Runs `action` when the script reaches it, after the program has acted on the input
    // before it.
    void pushCall(std::function<void()> action) { ::pushCall(pc, std::move(action)); }

    // The first pass whose record satisfies `pred`, or nullptr.
    template <class Pred>
    const PassRecord* firstPass(Pred pred) const {
        for (const PassRecord& p : passes)
            if (pred(p)) return &p;
        return nullptr;
    }

    HeadlessPlatform pc;
    World w;
    std::vector<PassRecord> passes;
    // Called at the end of every pass, after its record has been taken.
    std::function<void()> onPass;

private:
    template <class Section>
    static Section idleSection(decltype(Section::state) free) {
        Section s;
        s.state = free;
        s.occupyTime = idleTime;
        s.freeTime = idleTime;
        return s;
    }

    static constexpr int64_t runawayMs = 3 * 3600 * 1000;
    int64_t startMs_ = pc.virtualMs();
};
