// A fresh, empty directory for a test's files. The process id is part of its name: ctest runs
// every test in a process of its own, and several test runs (other builds, ctest -j) may share
// the machine's temporary folder, so no two runs ever write into the same directory.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path scratchDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("stavadlo-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
