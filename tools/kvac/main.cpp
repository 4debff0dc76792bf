// kvac: compiles the readable railway sources of data/ into the binary KVA files.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/types.h"
#include "kvac/kvac.h"

int main(int argc, char** argv) {
    CompileContext ctx;
    ctx.dataDir = "data";
    ctx.outDir = ".";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) ctx.dataDir = argv[i + 1];
        if (std::strcmp(argv[i], "--out") == 0) ctx.outDir = argv[i + 1];
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--start-cases") == 0) ctx.wantStartCases = true;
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
    return ctx.errors.empty() ? 0 : 1;
}
