// stavadlo-icon DATA_DIR WORK_DIR OUT_DIR [X Y]: the desktop icon, a piece of the live track
// diagram. It runs the simulator headless on the railway data for a few simulated minutes, so
// that trains stand at their signals, takes the 48 x 48 square at X Y of the screen, frames it,
// and writes it as OUT_DIR/N/stavadlo.png for N = 48, 96 and 192: the larger ones are the same
// pixels, two and four times as large, so the icon stays as sharp as the diagram.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/data_files.h"
#include "console/world.h"
#include "platform/backend/png_snapshot.h"
#include "platform/headless.h"
#include "platform/script.h"

namespace fs = std::filesystem;

namespace {

constexpr int side = 48;

// The screen at 05:03 of 10 June 2001, five simulated minutes into the first morning.
bool captureDiagram(const fs::path& workDir, Graphics& shot) {
    auto pc = std::make_unique<HeadlessPlatform>(workDir.string(), CalendarDate{2001, 6, 10},
                                                 int64_t(8) * 3600 * 1000);
    auto w = std::make_unique<World>(*pc);
    bool taken = false;
    ScriptHooks hooks;
    hooks.simTime = [&w] { return w->console.simTime; };
    hooks.snapshot = [&](const std::string&) {
        shot = pc->gfx();
        taken = true;
    };
    hooks.onStalled = [](const ScriptCommand&) {};
    queueScript(*pc, parseScript("until 05:03\nsnapshot icon\nkey alt+x\n"), hooks);
    try {
        runProgram(*w, StartOptions{true, 10, 6, 2001, 5});
    } catch (const ProgramExit& e) {
        std::fprintf(stderr, "stavadlo-icon: the run ended with code %d\n", e.code);
        return false;
    }
    return taken;
}

// The square at (x0, y0) of the screen, each pixel `scale` times as large, as an indexed PNG
// with the screen's palette.
bool writeIcon(const fs::path& path, const Graphics& g, int x0, int y0, int scale) {
    const int n = side * scale;
    return writePalettePng(path.string(), n, n, [&](int y, uint8_t* row) {
        for (int x = 0; x < n; ++x) row[x] = uint8_t(g.getPixel(x0 + x / scale, y0 + y / scale));
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr, "usage: stavadlo-icon DATA_DIR WORK_DIR OUT_DIR [X Y]\n");
        return 2;
    }
    const fs::path data = argv[1], work = argv[2], out = argv[3];
    // Where the square lies: H.ROVIENKA's station building over a train on its track 2.
    int x0 = 522, y0 = 113;
    if (argc == 6) {
        x0 = std::atoi(argv[4]);
        y0 = std::atoi(argv[5]);
    }
    if (x0 < 0 || y0 < 0 || x0 + side > Graphics::width || y0 + side > Graphics::height) {
        std::fprintf(stderr, "stavadlo-icon: the square at %d %d leaves the screen\n", x0, y0);
        return 2;
    }

    // The run writes its outputs beside a copy of the data, never into the data itself.
    std::error_code ec;
    fs::create_directories(work, ec);
    for (const char* f : dataFiles::railway) {
        fs::copy_file(data / f, work / f, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "stavadlo-icon: cannot copy %s: %s\n", (data / f).c_str(), ec.message().c_str());
            return 1;
        }
    }
    auto screen = std::make_unique<Graphics>();
    if (!captureDiagram(work, *screen)) {
        std::fprintf(stderr, "stavadlo-icon: the diagram was never on the screen\n");
        return 1;
    }

    // A frame in the colour of the diagram's buttons, so the black square keeps its edge on a
    // dark menu.
    screen->setColor(DarkGray);
    screen->setLineStyle(SolidLine);
    screen->rectangle(x0, y0, x0 + side - 1, y0 + side - 1);

    for (int scale : {1, 2, 4}) {
        const fs::path dir = out / (std::to_string(side * scale) + "x" + std::to_string(side * scale));
        fs::create_directories(dir, ec);
        if (!writeIcon(dir / "stavadlo.png", *screen, x0, y0, scale)) {
            std::fprintf(stderr, "stavadlo-icon: cannot write %s\n", (dir / "stavadlo.png").c_str());
            return 1;
        }
    }
    return 0;
}
