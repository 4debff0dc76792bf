// Scratch folders of the benchmarks: one set per process, so that two benchmark runs at the same
// time (on a shared build machine) do not empty each other's working directory mid-day.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string benchScratchSuffix() { return "-" + std::to_string(::getpid()); }

inline void removeBenchScratch() {
    std::error_code ec;
    const std::string suffix = benchScratchSuffix();
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("stavadlo-bench", 0) == 0 && n.size() > suffix.size() &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            std::filesystem::remove_all(e.path(), ec);
    }
}

// temp/<name>-<pid>, empty; removed with the others when the process ends.
inline std::filesystem::path benchScratch(const std::string& name) {
    static const bool registered = std::atexit(removeBenchScratch) == 0;
    (void)registered;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (name + benchScratchSuffix());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
