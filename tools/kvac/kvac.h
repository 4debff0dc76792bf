// The data compiler: reads the readable railway sources of data/, validates them, and writes
// the binary KVA files byte for byte. Each source kind has its own compile step; a step that
// finds a fault adds one message naming the record and field and writes nothing.
#pragma once

#include <string>
#include <vector>

#include "layout/layout.h"

struct CompileContext {
    std::string dataDir;  // data/ of the source tree
    std::string outDir;   // where the KVA files go
    std::vector<std::string> errors;
    // Filled by compileLayout, so the later steps can check against the layout.
    LayoutTables layout;
    bool layoutLoaded = false;
    // Asked for by --start-cases: the start hours that lose or withdraw a set, by date.
    bool wantStartCases = false;
    std::string startCaseReport;
};

// KVA.STU, KVA.TRU, KVA.NAV, KVA.DOK from data/layout/.
void compileLayout(CompileContext& ctx);
// KVA.ZTB from data/routes.toml.
void compileRoutes(CompileContext& ctx);
// KVA.GVD from data/timetable.toml.
void compileTimetable(CompileContext& ctx);
