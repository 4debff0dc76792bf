// The railway's compiled data, as the build writes it or where STAVADLO_DATA points, and a copy
// of it in a run's own directory, for the tests that run the program over the real railway.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "common/data_files.h"

inline std::filesystem::path railwayDataDir() {
    const char* env = std::getenv("STAVADLO_DATA");
    return env ? std::filesystem::path(env) : std::filesystem::path(STAVADLO_BINARY_DIR) / "share" / "stavadlo";
}

// Copies the six railway files into `dir` and gives `dir` back.
inline std::filesystem::path withRailwayData(const std::filesystem::path& dir) {
    for (const char* name : dataFiles::railway)
        std::filesystem::copy_file(railwayDataDir() / name, dir / name, std::filesystem::copy_options::overwrite_existing);
    return dir;
}
