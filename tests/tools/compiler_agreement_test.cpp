// The data compiler writes only what the simulator accepts: a value the simulator's loaders
// would refuse at start-up stops the compiler, which then writes no file for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvac/kvac.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty text,
// which the search in spoiltData then reports.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of data/ with one text replaced in one source.
fs::path spoiltData(const std::string& name, const std::string& source, const std::string& from, const std::string& to) {
    const std::filesystem::path dir = scratchDir("agreement-" + name);
    fs::copy(fs::path(STAVADLO_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
    fs::create_directories(dir / "out");
    std::string text = readText(dir / "data" / source);
    // Finds the first occurrence only; later ones stay as they were.
    const std::size_t at = text.find(from);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The test
    // below is therefore needed too, as replace would throw at npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the changed source is complete
    // on disk before a compile step reads it.
    std::ofstream(dir / "data" / source, std::ios::binary) << text;
    return dir;
}

// One context passes through all three steps and collects their errors, one per line in the
// result. A step runs even after an earlier one has reported something.
std::string compileAll(const fs::path& dir) {
    auto ctx = std::make_unique<CompileContext>();
    ctx->dataDir = (dir / "data").string();
    ctx->outDir = (dir / "out").string();
    compileLayout(*ctx);
    compileRoutes(*ctx);
    compileTimetable(*ctx);
    std::string all;
    for (const std::string& e : ctx->errors) all += e + "\n";
    return all;
}

// 301 is one above the highest speed accepted.
TEST(CompilerAgreement, ASpeedTheSimulatorRefusesIsNotCompiled) {
    const fs::path dir = spoiltData("speed", "timetable.toml", "direction = \"P\", speed = 50",
                                    "direction = \"P\", speed = 301");
    const std::string errors = compileAll(dir);
    EXPECT_NE(errors.find("maxSpeed: 301 km/h is outside 1..300"), std::string::npos) << errors;
    // The output directory was created empty, so a file here could only come from this
    // compilation.
    EXPECT_FALSE(fs::exists(dir / "out" / "KVA.GVD"));
    fs::remove_all(dir);
}

TEST(CompilerAgreement, ATrainLengthTheSimulatorRefusesIsNotCompiled) {
    const fs::path dir = spoiltData("length", "timetable.toml", "speed = 50, length = 45", "speed = 50, length = 10001");
    const std::string errors = compileAll(dir);
    EXPECT_NE(errors.find("trainLength: 10001 m is outside 1..10000"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "out" / "KVA.GVD"));
    fs::remove_all(dir);
}

}  // namespace
