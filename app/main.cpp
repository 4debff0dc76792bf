// Entry point: the options, the chosen PC (window or headless), and the program.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/printable.h"
#include "console/session_save.h"
#include "console/world.h"
#include "data_dir.h"
#include "exercise/exercise.h"
#include "options.h"
#include "platform/backend/png_snapshot.h"
#include "platform/backend/sdl_platform.h"
#include "platform/headless.h"
#include "platform/script.h"

namespace {

// The local time now, to the whole second: a headless run without --now starts there.
void realNow(CalendarDate& date, int64_t& ms) {
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    date = CalendarDate{lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday};
    ms = ((lt.tm_hour * 60 + lt.tm_min) * 60 + lt.tm_sec) * int64_t(1000);
}

bool readScript(const std::string& file, Script& script) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "stavadlo: cannot read the script %s\n", printableText(file).c_str());
        return false;
    }
    script = parseScript(text.str());
    for (const ScriptError& e : script.errors)
        std::fprintf(stderr, "%s:%d: %s\n", printableText(file).c_str(), e.line, e.message.c_str());
    return script.errors.empty();
}

// Reads, checks and takes the exercise of --exercise into the start options. A refused
// exercise is told line by line, like a refused script, and ends the program with exit code 2.
bool loadExercise(Options& o, Exercise& exercise) {
    if (o.exerciseFile.empty()) return true;
    const std::string shown = printableText(o.exerciseFile);
    std::ifstream in(o.exerciseFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "stavadlo: cannot read the exercise %s\n", shown.c_str());
        return false;
    }
    std::vector<std::string> errors;
    if (parseExercise(text.str(), exercise, errors)) {
        // The places it names are checked against the railway's layout, when the layout is
        // there to be read; without it the program says what is missing.
        Files files(o.workDir);
        if (checkDataFiles(files)) {
            auto layout = std::make_unique<LayoutTables>();
            try {
                readLayoutFiles(files, *layout);
                checkExercisePlaces(exercise, *layout, errors);
            } catch (const ProgramExit&) {
                // A damaged layout is the program's to report at start-up.
            }
        }
    }
    for (const std::string& e : errors) std::fprintf(stderr, "%s:%s\n", shown.c_str(), printableText(e).c_str());
    if (!errors.empty()) return false;
    StartOptions& s = o.start;
    s.haveDate = true;
    s.day = exercise.day;
    s.month = exercise.month;
    s.year = exercise.year;
    s.hour = exercise.hour;
    s.exercise = &exercise;
    s.exerciseName = std::filesystem::path(o.exerciseFile).filename().string();
    return true;
}

// Reads and checks the session of --resume against the working directory, before anything
// starts: a damaged or foreign file, or outputs that have changed since, are refused with
// exit code 2 and the run is not begun.
bool loadSession(Options& o, SavedSession& session) {
    if (o.resumeFile.empty()) return true;
    const std::string shown = printableText(o.resumeFile);
    std::ifstream in(o.resumeFile, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!in.good() && !in.eof()) error = "it cannot be read";
    if (error.empty() && decodeSession(bytes, session, error)) {
        Files files(o.workDir);
        try {
            checkSessionFiles(files, session, error);
        } catch (const ProgramExit&) {
            return false;  // the file error has been reported
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "stavadlo: cannot resume from %s: %s\n", shown.c_str(), printableText(error).c_str());
        return false;
    }
    o.start.resume = &session;
    return true;
}

int runHeadless(const Options& o) {
    Script script;
    if (!o.scriptFile.empty() && !readScript(o.scriptFile, script)) return 2;

    CalendarDate date = o.nowDate;
    int64_t ms = o.nowMs;
    if (!o.haveNow) realNow(date, ms);
    auto pc = std::make_unique<HeadlessPlatform>(o.workDir, date, ms, o.stepMs);
    auto w = std::make_unique<World>(*pc);
    w->console.aids = o.aids;
    w->console.scanMode = o.scans;

    pc->onInputExhausted = [] { std::fprintf(stderr, "stavadlo: the script has ended before the program did\n"); };
    ScriptHooks hooks;
    hooks.simTime = [&w] { return w->console.simTime; };
    hooks.snapshot = [&o, &pc](const std::string& file) {
        // Snapshots are outputs of the run, so they go where the run works.
        const std::filesystem::path path = std::filesystem::path(o.workDir) / file;
        if (!writePalettePng(path.string(), pc->shownPage())) {
            std::fprintf(stderr, "stavadlo: run-time error: cannot write the snapshot %s\n",
                         printableText(path.string()).c_str());
            throw ProgramExit{1};
        }
    };
    hooks.onStalled = [&o](const ScriptCommand& c) {
        std::fprintf(stderr, "%s:%d: until: simulated time stands still, so that time never comes\n",
                     printableText(o.scriptFile).c_str(), c.line);
    };
    queueScript(*pc, script, hooks);

    try {
        return runProgram(*w, o.start);
    } catch (const ProgramExit& e) {
        return e.code;
    }
}

int runWindow(const Options& o) {
    try {
        // The data files are checked before SDL is asked for a display, so that a machine
        // without one still hears what is wrong with them.
        Files files(o.workDir);
        if (!checkDataFiles(files)) {
            for (const char* line : missingDataFileLines) std::printf("%s\n", line);
            return 1;
        }
        checkDataContents(files);
        auto pc = std::make_unique<SdlPlatform>(o.workDir, WindowOptions{o.scale, o.fullscreen});
        auto w = std::make_unique<World>(*pc);
        w->console.aids = o.aids;
        w->console.scanMode = o.scans;
        return runProgram(*w, o.start);
    } catch (const NoDisplay& e) {
        std::fprintf(stderr,
                     "stavadlo: cannot open a window (%s)\n"
                     "stavadlo: there is no display here; --headless with a --script runs without one "
                     "(see --help)\n",
                     e.what());
        return 1;
    } catch (const ProgramExit& e) {
        return e.code;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = parseOptions(argc, argv, options); code >= 0) return code;
    if (options.workDir.empty() && !chooseWorkDir(options.workDir, argv[0])) return 1;
    Exercise exercise;
    if (!loadExercise(options, exercise)) return 2;
    SavedSession session;
    if (!loadSession(options, session)) return 2;
    return options.headless ? runHeadless(options) : runWindow(options);
}
