// stavadlo-report: punctuality of a run, from PROTOKOL.DAT and KVA.GVD.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "report/report.h"

int main(int argc, char** argv) {
    CLI::App app{"Punctuality report of a simulation run (PROTOKOL.DAT against KVA.GVD)"};
    std::string dir = ".";
    bool csv = false;
    app.add_option("-C", dir, "folder holding PROTOKOL.DAT and KVA.GVD");
    app.add_flag("--csv", csv, "one line per train and stop, comma separated");
    CLI11_PARSE(app, argc, argv);
    try {
        Files files(dir);
        const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
        std::vector<TimetableRecord> timetable;
        for (std::size_t o = 0; o < gvd.size(); o += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[o]));
        const PunctualityReport r = buildReport(decodeProtocol(files.readRecords("PROTOKOL.DAT", 14)), timetable);
        const std::string out = csv ? reportCsv(r) : reportText(r);
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return 0;
}
