// kvac: compiles the readable railway sources of data/ into the binary KVA files.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "common/types.h"
#include "kvac/kvac.h"

// Runs the layout, route and timetable stages in that order on one shared context, which collects
// their faults in a single list. The routes come after the layout because their checks use the
// layout held in that context. The optional report goes to stdout and the faults to stderr.
int main(int argc, char** argv) {
    CompileContext ctx;
    ctx.dataDir = "data";
    ctx.outDir = ".";
    CLI::App app{"Compiles the readable railway sources into the six KVA files"};
    app.add_option("--data", ctx.dataDir, "folder holding the railway's TOML sources (default: data)");
    app.add_option("--out", ctx.outDir, "folder the KVA files are written to (default: .)");
    app.add_flag("--start-cases", ctx.wantStartCases, "print how every start hour of every date is served");
    CLI11_PARSE(app, argc, argv);
    try {
        compileLayout(ctx);
        compileRoutes(ctx);
        compileTimetable(ctx);
    } catch (const ProgramExit& e) {
        return e.code;
    }
    if (ctx.wantStartCases) std::fputs(ctx.startCaseReport.c_str(), stdout);
    for (const std::string& e : ctx.errors) std::fprintf(stderr, "kvac: %s\n", e.c_str());
    if (!ctx.errors.empty())
        std::fprintf(stderr, "kvac: %zu fault(s) in %s; a file whose source has a fault is not written\n",
                     ctx.errors.size(), ctx.dataDir.c_str());
    // A fault in one stage gives exit code 1 even when another stage has written its file.
    return ctx.errors.empty() ? 0 : 1;
}
