// Entry point of the page: the options from its address, the railway's data files beside the
// outputs of earlier runs in the browser's storage, the browser PC, and the program.
#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/data_files.h"
#include "console/world.h"
#include "platform/backend/web_platform.h"
#include "web_options.h"

namespace {

// Where the page keeps the files that outlive a reload (web/page.js mounts it before main),
// and where the packaged data files arrive with the page.
constexpr const char* storageDir = "/stavadlo";
constexpr const char* packageDir = "/data";

EM_JS(int, web_query, (char* out, int size), {
    var q = location.search.substring(1);
    stringToUTF8(q, out, size);
    return lengthBytesUTF8(q);
});
EM_JS(void, web_set_scale, (int scale), { stavadloPage.setScale(scale); });

bool readWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The program reads its data where it writes its outputs. The packaged files replace stored
// ones only where they differ, so that an unchanged page stores nothing anew.
void placeDataFiles() {
    for (const char* name : dataFiles::railway) {
        std::string packaged, stored;
        if (!readWhole(std::string(packageDir) + "/" + name, packaged)) continue;
        const std::string target = std::string(storageDir) + "/" + name;
        if (readWhole(target, stored) && stored == packaged) continue;
        std::ofstream(target, std::ios::binary | std::ios::trunc).write(packaged.data(), std::streamsize(packaged.size()));
    }
}

}  // namespace

int main() {
    auto pc = std::make_unique<WebPlatform>(storageDir);

    char query[1024];
    WebOptions options;
    std::string refused;
    if (web_query(query, int(sizeof query)) >= int(sizeof query)) refused = "the address's options are too long";
    else refused = parseWebQuery(query, options);
    if (!refused.empty()) {
        pc->textWriteLine("stavadlo: " + refused);
        pc->finish(2);
        return 2;
    }
    web_set_scale(options.scale);
    placeDataFiles();

    auto w = std::make_unique<World>(*pc);
    w->console.aids = options.aids;
    pc->shownTime = [&w] { return w->console.simTime; };
    int code = 0;
    try {
        code = runProgram(*w, options.start);
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    pc->finish(code);
    return code;
}
