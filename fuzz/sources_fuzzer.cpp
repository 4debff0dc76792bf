// The data compiler's readable sources: the input replaces one of the six TOML files of data/
// (the one whose records it lists), and the sources are compiled as kvac compiles them. The
// compiler stands between the sources and the program, so whatever it accepts the program
// must accept too: when every step passes, the program is started on the files just written
// and has to run ten simulated minutes with the automatic dispatcher and quit in order. A
// data set the compiler writes but the program refuses or crashes on is a finding.
#include <toml++/toml.h>

#include "fuzz/fuzz_support.h"
#include "kvac/kvac.h"

namespace {

namespace fs = std::filesystem;

struct Source {
    const char* path;  // relative to data/
    const char* key;   // the top-level key that lists its records
};
const Source sources[] = {
    {"layout/track_sections.toml", "trackSection"}, {"layout/line_sections.toml", "lineSection"},
    {"layout/signals.toml", "signal"},              {"layout/station_tracks.toml", "stationTrack"},
    {"routes.toml", "route"},                       {"timetable.toml", "train"},
};
constexpr int sourceCount = sizeof sources / sizeof sources[0];

fs::path sourceDir() {
    if (const char* env = std::getenv("STAVADLO_FUZZ_SOURCES")) return env;
    return STAVADLO_FUZZ_SOURCE_DIR;
}

fs::path dataCopy() { return fs::path(fuzz::scratchDir()) / "data"; }
fs::path outDir() { return fs::path(fuzz::scratchDir()) / "out"; }

void restore(int i) {
    fs::copy_file(sourceDir() / sources[i].path, dataCopy() / sources[i].path, fs::copy_options::overwrite_existing);
}

// The source the text is meant as: the first one whose record key it lists; a text that does
// not parse goes to one of them by its hash, since each parser reports its own errors.
int sourceOf(std::string_view text, uint32_t hash) {
    try {
        const toml::table doc = toml::parse(text);
        for (int i = 0; i < sourceCount; ++i)
            if (doc.contains(sources[i].key)) return i;
        if (doc.contains("families")) return 5;
    } catch (const toml::parse_error&) {
    }
    return int(hash % sourceCount);
}

// The real layout compiled once: a text that replaces the routes or the timetable is compiled
// against it as kvac would compile it, without drawing the same diagram again for every input.
const CompileContext& realLayout() {
    static const std::unique_ptr<CompileContext> ctx = [] {
        auto c = std::make_unique<CompileContext>();
        c->dataDir = dataCopy().string();
        c->outDir = (fs::path(fuzz::scratchDir()) / "layout-out").string();
        fs::create_directories(c->outDir);
        compileLayout(*c);
        if (!c->errors.empty() || !c->layoutLoaded) {
            std::fprintf(stderr, "stavadlo fuzz: the real layout sources do not compile\n");
            std::abort();
        }
        return c;
    }();
    return *ctx;
}

bool isLayout(int source) { return source < 4; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::create_directories(dataCopy() / "layout");
    fs::create_directories(outDir());
    for (int i = 0; i < sourceCount; ++i) restore(i);
    realLayout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const uint32_t h = fuzz::hashOf(data, size);
    const int replaced = sourceOf(text, h);
    {
        Files files(dataCopy().string());
        files.writeAll(sources[replaced].path, Bytes(data, data + size));
    }
    for (const char* n : fuzz::railwayFiles) fs::remove(outDir() / n);

    CompileContext ctx;
    ctx.dataDir = dataCopy().string();
    ctx.outDir = outDir().string();
    if (!isLayout(replaced)) {
        ctx.layout = realLayout().layout;
        ctx.layoutLoaded = true;
        for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK"})
            fs::copy_file(fs::path(realLayout().outDir) / n, outDir() / n, fs::copy_options::overwrite_existing);
    }
    bool compiled = false;
    try {
        if (isLayout(replaced)) compileLayout(ctx);
        compileRoutes(ctx);
        compileTimetable(ctx);
        compiled = ctx.errors.empty();
    } catch (const ProgramExit&) {
    }
    restore(replaced);
    if (!compiled) return 0;

    for (const char* n : fuzz::railwayFiles)
        fs::copy_file(outDir() / n, fs::path(fuzz::scratchDir()) / n, fs::copy_options::overwrite_existing);
    fuzz::RunSetup setup;
    setup.start.haveDate = true;
    setup.start.day = 10;
    setup.start.month = 6;
    setup.start.year = 2001;
    setup.start.hour = 5;
    setup.simulatedMinutes = 10;
    const int code = fuzz::runRailway(setup);
    if (code != 0) {
        std::fprintf(stderr, "stavadlo fuzz: kvac accepted %s, but the program on its files ended with exit code %d\n",
                     sources[replaced].path, code);
        std::abort();
    }
    return 0;
}
