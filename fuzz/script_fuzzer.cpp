// The headless runner's script: the input is a script, parsed as `--script` parses it; a
// script without errors then drives the whole program over the real railway data, as a
// dispatcher's clicks and keys would, from the title screen or straight from the main loop.
#include "fuzz/fuzz_support.h"
#include "platform/script.h"

namespace {

// A run is cut off after this many passes (about 33 minutes of virtual real time at 100 ms a
// pass): a script may ask to wait for hours, which says nothing new about the program.
constexpr int64_t passLimit = 20000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::copyRailwayData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Script script = parseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ScriptError& e : script.errors)
        if (e.line < 1 || e.message.empty()) std::abort();
    if (!script.errors.empty()) return 0;

    const uint32_t h = fuzz::hashOf(data, size);
    fuzz::RunSetup setup;
    setup.start = fuzz::startFromHash(h);
    // Half of the runs go through the title and parameters screens, as a start without --date.
    setup.start.haveDate = (h >> 16) & 1;
    setup.autoDispatch = (h >> 17) & 1;
    setup.passLimit = passLimit;
    setup.input = [&script](HeadlessPlatform& pc, World& w) {
        ScriptHooks hooks;
        hooks.simTime = [&w] { return w.console.simTime; };
        queueScript(pc, script, hooks);
    };
    fuzz::runRailway(setup);
    return 0;
}
