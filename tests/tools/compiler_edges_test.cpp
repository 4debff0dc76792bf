// The data compiler at the edges of what the program takes: a copy of data/ with one value
// moved just past an edge is refused by kvac's compile steps, with the record and the field
// named and the file not written, instead of being left for the program to refuse at start
// (or to run on). The value on the edge itself passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "kvac/kvac.h"
#include "tests/support/test_names.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Edit {
    const char* file;  // relative to data/
    const char* from;  // occurs in the file; its first occurrence is replaced
    const char* to;
};

struct Result {
    std::vector<std::string> errors;
    bool wrote(const char* name) const { return fs::exists(out / name); }
    fs::path out;
};

// Compiles a copy of data/ with the edit made, as kvac does: layout, routes, timetable.
Result compileWith(const std::string& name, const Edit& e) {
    const std::filesystem::path dir = scratchDir("edges-" + name);
    fs::copy(fs::path(STAVADLO_SOURCE_DIR) / "data", dir / "data", fs::copy_options::recursive);
    const fs::path source = dir / "data" / e.file;
    std::stringstream text;
    text << std::ifstream(source, std::ios::binary).rdbuf();
    std::string s = text.str();
    const std::size_t at = s.find(e.from);
    EXPECT_NE(at, std::string::npos) << e.from;
    if (at != std::string::npos) s.replace(at, std::string_view(e.from).size(), e.to);
    std::ofstream(source, std::ios::binary | std::ios::trunc) << s;

    Result r;
    r.out = dir / "out";
    fs::create_directories(r.out);
    CompileContext ctx;
    ctx.dataDir = (dir / "data").string();
    ctx.outDir = r.out.string();
    compileLayout(ctx);
    compileRoutes(ctx);
    compileTimetable(ctx);
    r.errors = ctx.errors;
    return r;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += e + "\n";
    return s;
}

struct Refused {
    const char* what;
    Edit edit;
    const char* output;                 // the file that must not be written
    std::vector<const char*> message;   // every part appears in one message
};

class CompilerEdge : public ::testing::TestWithParam<Refused> {};

TEST_P(CompilerEdge, OneStepPastTheEdgeIsRefused) {
    const Refused& c = GetParam();
    const Result r = compileWith(std::to_string(std::hash<std::string>{}(c.what)), c.edit);
    bool found = false;
    for (const std::string& e : r.errors) {
        bool all = true;
        for (const char* part : c.message) all &= e.find(part) != std::string::npos;
        found |= all;
    }
    EXPECT_TRUE(found) << c.what << "; messages:\n" << joined(r.errors);
    EXPECT_FALSE(r.wrote(c.output)) << c.what;
}

const Refused refused[] = {
    {"a station-track id one above the last",
     {"layout/station_tracks.toml", "elementId = 153,", "elementId = 154,"},
     "KVA.DOK",
     {"station_tracks.toml:", "stationTrack 154 (KO track 2)", "elementId", "outside the station-track ids 101..153"}},
    {"a station-track id one below the first",
     {"layout/station_tracks.toml", "elementId = 101,", "elementId = 100,"},
     "KVA.DOK",
     {"stationTrack 100 (LH track 1)", "elementId", "outside the station-track ids 101..153"}},
    {"an exit signal slot naming the first dot mark",
     {"layout/station_tracks.toml", "exitSignalL = 41, exitSignalP = 41", "exitSignalL = 51, exitSignalP = 41"},
     "KVA.DOK",
     {"stationTrack 153 (KO track 2)", "exitSignalL", "51 is neither 0 nor a route-start signal"}},
    {"a section longer than the program takes",
     {"layout/track_sections.toml", "place = \"NJ switch to siding 107\", length = 25,",
      "place = \"NJ switch to siding 107\", length = 100001,"},
     "KVA.STU",
     {"trackSection 16 (NJ switch to siding 107)", "length", "100001 is longer than the program takes, 100000"}},
    {"a stop on the way without a dwell",
     {"timetable.toml", "\"ZH 05:35 05:44\"", "\"ZH 05:35 05:35\""},
     "KVA.GVD",
     {"8103 at ZH", "departs 05:35 before it has stood after arriving 05:35"}},
    {"a time one minute before the one before it",
     {"timetable.toml", "\"HR 05:20 05:22\", \"BJ 05:28 05:30\"", "\"HR 05:20 05:22\", \"BJ 05:21 05:30\""},
     "KVA.GVD",
     {"8103 goes back in time at BJ"}},
};

INSTANTIATE_TEST_SUITE_P(Kvac, CompilerEdge, ::testing::ValuesIn(refused),
                         [](const ::testing::TestParamInfo<Refused>& i) { return readableName(i.param.what); });

TEST(CompilerEdge, TheLongestSectionTheProgramTakesPasses) {
    const Result r = compileWith("longest",
                                 {"layout/track_sections.toml", "place = \"NJ switch to siding 107\", length = 25,",
                                  "place = \"NJ switch to siding 107\", length = 100000,"});
    EXPECT_TRUE(r.errors.empty()) << joined(r.errors);
    EXPECT_TRUE(r.wrote("KVA.STU"));
}

}  // namespace
