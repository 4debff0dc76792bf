// One railway data file (STAVADLO_FUZZ_FILE, e.g. "KVA.GVD") replaced by the fuzzer's input,
// the other five the real ones, and the whole program run on them headless: start-up with its
// load checks, then an hour of simulated time with the automatic dispatcher, so that what the
// loaders let through is also driven by trains, routes, the board and the windows.
//
// Refusing the file is a good outcome (exit code 1 with its message); a crash, a sanitizer
// report, a leak or a hang is a finding.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::copyRailwayData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(STAVADLO_FUZZ_FILE, data, size);
    fuzz::RunSetup setup;
    setup.start = fuzz::startFromHash(fuzz::hashOf(data, size));
    fuzz::runRailway(setup);
    return 0;
}
