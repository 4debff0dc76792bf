// Where a run works when the command line names no directory. A working directory that holds
// any of the railway's six data files is used as it is (and a missing one is reported by the
// start-up check, as always). Otherwise the run works in the user's own directory,
// $XDG_DATA_HOME/stavadlo or ~/.local/share/stavadlo, which is filled on first use from the
// data installed beside the program: PREFIX/share/stavadlo for PREFIX/bin/stavadlo, or
// share/stavadlo next to the program in a build tree.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the choice depends on, gathered from the process by dataDirInputsHere() and given
// directly by tests.
struct DataDirInputs {
    std::filesystem::path cwd;
    std::optional<std::string> xdgDataHome;  // unset: nullopt
    std::optional<std::string> home;
    std::filesystem::path executable;  // the program's own file, to find the installed data
};

struct DataDirChoice {
    std::string dir;     // where to work; empty when there is none, and then `error` says why
    std::string error;   // one or more lines for standard error
    std::string notice;  // set when the user's directory was filled just now
};

DataDirInputs dataDirInputsHere(const char* argv0);

// The directories searched for the installed data, in order.
std::vector<std::filesystem::path> installedDataDirs(const std::filesystem::path& executable);

// Chooses the directory and, when it is the user's own, creates it and copies into it each of
// the six data files it lacks. Files already there are kept: they may be the user's own.
DataDirChoice chooseDataDir(const DataDirInputs& in);

// For the program: sets workDir to the chosen directory, or reports why there is none on
// standard error and returns false.
bool chooseWorkDir(std::string& workDir, const char* argv0);
