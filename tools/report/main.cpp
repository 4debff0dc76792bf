// stavadlo-report: punctuality of a run, from PROTOKOL.DAT and KVA.GVD; with the layout files
// and the route table beside them, also the waits on the way.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "common/world.h"
#include "platform/headless.h"
#include "report/report.h"
#include "report/running_times.h"

int main(int argc, char** argv) {
    CLI::App app{"Punctuality report of a simulation run (PROTOKOL.DAT against KVA.GVD)"};
    std::string dir = ".";
    bool csv = false;
    double waitMinutes = 3.0;
    app.add_option("-C", dir, "folder holding PROTOKOL.DAT and KVA.GVD (and the layout files and KVA.ZTB of the run)");
    app.add_flag("--csv", csv, "one line per train and stop, comma separated");
    app.add_option("--wait", waitMinutes, "list trains held longer than this many minutes (default 3)")
        ->check(CLI::Range(0.0, 1440.0));
    CLI11_PARSE(app, argc, argv);
    try {
        Files files(dir);
        const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
        std::vector<TimetableRecord> timetable;
        for (std::size_t o = 0; o < gvd.size(); o += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[o]));
        ReportOptions options;
        options.longWait = int(waitMinutes * 600 + 0.5);
        // The run's own layout and route table give the running times that waits are measured against.
        HeadlessPlatform pc(dir, CalendarDate{2001, 6, 10}, 0);
        World w(pc);
        std::unique_ptr<LayoutRunningTimes> times;
        bool layout = true;
        for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB"}) layout = layout && files.exists(n);
        if (layout) {
            loadLayout(w);
            times = std::make_unique<LayoutRunningTimes>(w);
            options.times = times.get();
        }
        const PunctualityReport r =
            buildReport(decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize)), timetable, options);
        const std::string out = csv ? reportCsv(r) : reportText(r);
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return 0;
}
