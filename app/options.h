// The command line. Without options the program is the one the operator knows: title,
// parameters screen, window. The options only choose the backend and skip what a test run
// does not need.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "platform/platform.h"

struct Options {
    std::string workDir;  // empty without -C: chosen by chooseWorkDir (data_dir.h)
    bool headless = false;
    std::string scriptFile;  // empty: no input at all
    bool haveNow = false;
    CalendarDate nowDate;
    int64_t nowMs = 0;  // since midnight of nowDate
    int stepMs = 10;
    int scale = 0;
    bool fullscreen = false;
    bool aids = false;  // the training aids of the console
    ScanMode scans = ScanMode::WhenDue;  // --full-scan, --check-scans
    StartOptions start;
    std::string exerciseFile;  // --exercise
    std::string resumeFile;    // --resume
};

// Fills `options` from the command line. Returns -1 when the program should run, otherwise the
// exit code to end with at once: 0 after --help or --version, 2 for a refused command line.
int parseOptions(int argc, char** argv, Options& options);
