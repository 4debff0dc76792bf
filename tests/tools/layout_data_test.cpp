// The layout compiler: the sources become the four KVA files byte for byte, a fault in a source
// stops it with the place named, and the compiled railway draws every clickable element.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "console/world.h"
#include "console/hit_tables.h"
#include "kvac/kvac.h"
#include "kvac/layout_source.h"
#include "platform/headless.h"
#include "tests/support/test_names.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// STAVADLO_SOURCE_DIR must expand to a string literal: the path is formed by joining two adjacent
// literals, with no + between them.
const std::string sourceData = STAVADLO_SOURCE_DIR "/data";


// Binary mode keeps each byte as it is on disk, which the byte-for-byte comparisons rest on. A
// file that cannot be opened gives an empty result instead of an error, so a missing table shows
// up as size 0.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Streaming the whole buffer keeps line breaks and comments, so a source copied through here keeps
// its line numbers. A file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The compiled railway, once for all tests of this file.
const std::string& compiled() {
    // The lambda runs on the first call only; later calls return the same directory without
    // compiling again. The tests that use it must therefore only read from it, or they would
    // change what the others see.
    static const std::string dir = [] {
        const std::string out = scratchDir("layout-data-compiled");
        auto ctx = std::make_unique<CompileContext>();
        ctx->dataDir = sourceData;
        ctx->outDir = out;
        compileLayout(*ctx);
        // The streamed part is evaluated only when the expectation fails, so front() is not
        // reached while the list is empty.
        EXPECT_TRUE(ctx->errors.empty()) << ctx->errors.front();
        return out;
    }();
    return dir;
}

// Records count from 1, as the indexes in the sources do: record 35 of 25 bytes covers bytes 850
// to 874. The file must hold at least n whole records, since the range is not checked here.
Bytes record(const std::string& file, std::size_t size, int n) {
    const Bytes all = readFile(compiled() + "/" + file);
    return Bytes(all.begin() + (n - 1) * size, all.begin() + n * size);
}

// Shared by the expected station track record, which ends with these four bytes. The track and
// line section records spell the same four out twice, straight after their 'V'.
const uint8_t idle[4] = {0xFF, 0xFF, 0xFF, 0x7F};

TEST(LayoutCompiler, WritesWholeTablesOfFixedRecords) {
    // Each size is the record count times the record length, 148 * 25 = 3700 bytes for the first.
    // The count does not shrink when a source leaves indexes out, so record() can find any index
    // by multiplication alone.
    EXPECT_EQ(readFile(compiled() + "/KVA.STU").size(), 148u * 25);
    EXPECT_EQ(readFile(compiled() + "/KVA.TRU").size(), 26u * 46);
    EXPECT_EQ(readFile(compiled() + "/KVA.NAV").size(), 86u * 8);
    EXPECT_EQ(readFile(compiled() + "/KVA.DOK").size(), 53u * 271);
}

TEST(LayoutCompiler, WritesEachRecordByteForByte) {
    // ZH track 1: free, nothing pending, 170 m, from (291,346) to (333,346).
    const Bytes ts = {'V', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 170, 0, 0, 0,
                      0x23, 0x01, 0x5A, 0x01, 0x4D, 0x01, 0x5A, 0x01, 0, 0, 0, 0};
    // Numbers are stored low byte first: 0x23, 0x01 is 0x0123 = 291, and 0x5A, 0x01 is 346.
    EXPECT_EQ(record("KVA.STU", 25, 35), ts);

    // Line NJ-ZH at NJ: free, no train, 2600 m, two points, on to 4 running 'P', to 203 'L'.
    Bytes ls = {'V', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0x28, 0x0A, 0, 0,
                0xAD, 0x01, 0x5A, 0x01, 0x97, 0x01, 0x5A, 0x01};
    // The bytes so far come to 28, ending with the second point. Zeros fill the room up to byte
    // 44, and the two neighbours pushed next complete the 46 bytes of the record.
    ls.resize(44, 0);
    ls.push_back(4);
    ls.push_back(203);
    EXPECT_EQ(record("KVA.TRU", 46, 3), ls);

    // Signal 1 at LH: 'P', at stop, guarding section 1, centre (561,262).
    EXPECT_EQ(record("KVA.NAV", 8, 1), (Bytes{1, 'P', 'S', 1, 0x31, 0x02, 0x06, 0x01}));

    // NJ track 2: section 24, exits 4 and 6, station 2, running track "2", empty, nothing due.
    Bytes st = {24, 109, 4, 6, 2, 'D', 1, '2', 0, 0};
    // Ten bytes are given above; padding to 266, then the 'A' and the four idle bytes, makes 271.
    st.resize(266, 0);
    st.push_back('A');
    st.insert(st.end(), idle, idle + 4);
    EXPECT_EQ(record("KVA.DOK", 271, 9), st);
}

// An empty section is not a run of zeros: it still begins with 'V' and the two idle groups, nine
// bytes in all, and only the remaining 16 are zero.
TEST(LayoutCompiler, WritesIndexesTheSourcesLeaveOutAsEmptySections) {
    Bytes empty = {'V', 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F};
    empty.resize(25, 0);
    EXPECT_EQ(record("KVA.STU", 25, 20), empty);
}

// The built compiler: a mistyped option is refused before anything is written, rather than
// compiling from and into the defaults as if it had not been given.
TEST(LayoutCompiler, TheCommandLineRefusesWhatItDoesNotKnow) {
    const std::string out = scratchDir("layout-data-cli");
    const std::string kvac = std::string(STAVADLO_BINARY_DIR) + "/kvac";
    // The shell changes into the scratch directory first, so that a relative path such as "."
    // lands there. Paths are quoted against spaces, while args is left for the shell to split into
    // words. A run that does not exit normally gives -1 and cannot pass for the success code 0.
    const auto run = [&](const std::string& args) {
        const std::string command = "cd '" + out + "' && '" + kvac + "' " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // A valid --data comes first in every command, so the refusal can only be due to what follows
    // it: a misspelt option, an option without its value, a stray word, or an unknown option after
    // a good one.
    for (const char* args : {"--dat data", "--data", "extra", "--out . --verbose"}) {
        EXPECT_NE(run(std::string("--data '") + sourceData + "' " + args), 0) << args;
        EXPECT_TRUE(fs::is_empty(out)) << args;
    }
    // The accepted run has to come after the refused ones, because they expect the directory to be
    // empty.
    EXPECT_EQ(run("--data '" + sourceData + "' --out ."), 0);
    for (const char* f : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
        EXPECT_EQ(readFile(out + "/" + f), readFile(std::string(STAVADLO_BINARY_DIR) + "/share/stavadlo/" + f)) << f;
}

TEST(LayoutCompiler, EveryClickableElementIsDrawnInsideItsRectangle) {
    HeadlessPlatform pc(compiled(), CalendarDate{2001, 6, 10}, 5 * 3600 * 1000);
    auto w = std::make_unique<World>(pc);
    // The pixels are read straight after this call, with no further drawing requested by the test.
    loadLayout(*w->pc, w->layout);
    const Graphics& g = w->gfx();
    // Collected by id, not by rectangle: where an id has several rectangles, one lit pixel in any
    // of them is enough. The loops leave out the border, so a line that merely touches the edge
    // does not count.
    std::set<int> seen;
    for (const HitRect& r : elementHitTable)
        for (int y = r.y1 + 1; y < r.y2; ++y)
            for (int x = r.x1 + 1; x < r.x2; ++x)
                if (g.getPixel(x, y) != Black) seen.insert(r.id);
    for (const HitRect& r : elementHitTable) EXPECT_TRUE(seen.count(r.id)) << "nothing drawn for id " << r.id;
}

TEST(LayoutCompiler, AFaultInASourceStopsItWithThePlaceNamed) {
    const std::string data = scratchDir("layout-data-faulty_data"), out = scratchDir("layout-data-faulty_out");
    fs::create_directories(data + "/layout");
    for (const char* f : {"track_sections", "line_sections", "signals", "station_tracks"}) {
        std::string text = readText(sourceData + "/layout/" + f + ".toml");
        if (std::string(f) == "signals") {
            // The text must match the source literally. If signals.toml is reworded, the assertion
            // below stops the test before replace() is called with a position that does not exist.
            const std::string from = "section = 1, x = 561, y = 262", to = "section = 1, x = 555, y = 262";
            ASSERT_NE(text.find(from), std::string::npos);
            text.replace(text.find(from), from.size(), to);
        }
        // The temporary stream is closed at the end of the statement, so the copy is complete on
        // disk before the compiler reads it.
        std::ofstream(data + "/layout/" + f + ".toml") << text;
    }
    auto ctx = std::make_unique<CompileContext>();
    ctx->dataDir = data;
    ctx->outDir = out;
    compileLayout(*ctx);
    ASSERT_EQ(ctx->errors.size(), 1u);
    EXPECT_NE(ctx->errors[0].find("layout/signals.toml:14: signal 1 (LH exit from track 1): x, y:"), std::string::npos)
        << ctx->errors[0];
    EXPECT_FALSE(ctx->layoutLoaded);
    EXPECT_FALSE(fs::exists(out + "/KVA.STU"));
}

struct ParseCase {
    LayoutTable table;
    const char* text;
    // Part of the first message. It also supplies the test's name, so it has to differ from case
    // to case.
    const char* expected;
};

class LayoutSourceFaults : public ::testing::TestWithParam<ParseCase> {};

// Only the first message is compared, so a case may cause more after it. The path handed to the
// parser is there for the messages; the text itself comes from the case.
TEST_P(LayoutSourceFaults, NameFileLineRecordAndField) {
    auto src = std::make_unique<LayoutSource>();
    std::vector<std::string> errors;
    parseLayoutText(GetParam().table, GetParam().text, "layout/x.toml", *src, errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

const ParseCase parseCases[] = {
    {LayoutTable::TrackSections, "trackSection = [\n{ index = 1, place = \"a\", length = 9, x1 = 1, y1 = 1, x2 = 5 }\n]",
     "layout/x.toml:2: trackSection 1 (a): y2: missing"},
    {LayoutTable::TrackSections, "trackSection = [\n{ index = 1, place = \"a\", lenght = 9, x1 = 1, y1 = 1, x2 = 5, y2 = 1 }]",
     "trackSection 1 (a): lenght: is no field of this record"},
    {LayoutTable::TrackSections, "trackSection = [{ index = 1, place = \"a\", length = 9, x1 = 1, y1 = 1, x2 = 640, y2 = 1 }]",
     "trackSection 1 (a): x2: must be a whole number 0..639"},
    {LayoutTable::TrackSections, "trackSection = [{ index = 1, place = \"a\", length = \"9\", x1 = 1, y1 = 1, x2 = 6, y2 = 1 }]",
     "trackSection 1 (a): length: must be a whole number"},
    {LayoutTable::TrackSections,
     "trackSection = [\n{ index = 5, place = \"a\", length = 9, x1 = 1, y1 = 1, x2 = 6, y2 = 1 },\n"
     "{ index = 4, place = \"b\", length = 9, x1 = 1, y1 = 1, x2 = 6, y2 = 1 }]",
     "layout/x.toml:3: trackSection 4 (b): index: must be higher than the 5 before it"},
    {LayoutTable::TrackSections, "trackSection = [{ index = 149, place = \"a\", length = 9, x1 = 1, y1 = 1, x2 = 6, y2 = 1 }]",
     "index: must be a whole number 1..148"},
    {LayoutTable::TrackSections, "trackSection = [{ index = 1, length = 9, x1 = 1, y1 = 1, x2 = 6, y2 = 1 }]",
     "trackSection 1: place: missing"},
    {LayoutTable::TrackSections, "# a comment\ntrackSection = [{ index = 1, place = \"a\" ]", "layout/x.toml:2:"},
    {LayoutTable::TrackSections, "sections = []", "layout/x.toml:1: sections: unknown"},
    {LayoutTable::Signals, "signal = [{ elementId = 1, place = \"a\", direction = \"LP\", section = 1, x = 1, y = 1 }]",
     "signal 1 (a): direction: \"LP\" is longer than 1 characters"},
    {LayoutTable::StationTracks,
     "stationTrack = [{ elementId = 101, place = \"a\", section = 1, exitSignalL = 0, exitSignalP = 0, stationIndex = 1, "
     "trackKind = \"D\", trackLabel = \"11ab\" }]",
     "stationTrack 101 (a): trackLabel: \"11ab\" is longer than 3 characters"},
    {LayoutTable::LineSections, "lineSection = [{ index = 1, place = \"a\", length = 9, x1 = 1, y1 = 1, x2 = 6, y2 = 1, nextP = 300 }]",
     "lineSection 1 (a): nextP: must be a whole number 0..255"},
};

INSTANTIATE_TEST_SUITE_P(Parser, LayoutSourceFaults, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& i) { return readableName(i.param.expected); });

}  // namespace
