// stavadlo-report: punctuality of a run, from PROTOKOL.DAT and KVA.GVD; with the layout files
// and the route table beside them, also the waits on the way.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>

#include "console/world.h"
#include "platform/headless.h"
#include "report/graph.h"
#include "report/html.h"
#include "report/report.h"
#include "report/running_times.h"
#include "report/score.h"

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the line ends as they are in the text. The result of fclose counts too,
// because buffered bytes may reach the disk only there; it is called first in the expression so
// that the file is closed after a short write as well.
bool writeTextFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

// Checks the arguments before it reads the run: 2 means unusable arguments, 1 an output file that
// could not be written, 0 success, and a ProgramExit brings its own code.
int main(int argc, char** argv) {
    CLI::App app{"Punctuality report of a simulation run (PROTOKOL.DAT against KVA.GVD)"};
    std::string dir = ".";
    bool csv = false;
    double waitMinutes = 3.0;
    app.add_option("-C", dir, "folder holding PROTOKOL.DAT and KVA.GVD (and the layout files and KVA.ZTB of the run)");
    app.add_flag("--csv", csv, "one line per train and stop, comma separated");
    app.add_option("--wait", waitMinutes, "list trains held longer than this many minutes (default 3)")
        ->check(CLI::Range(0.0, 1440.0));
    std::string graphFile, htmlFile, fromText, toText;
    app.add_option("--graph", graphFile, "draw the train graph into FILE (.svg, .png or .pdf)");
    app.add_option("--html", htmlFile, "write one self-contained page with the totals, the delays, the trains and the graph");
    app.add_option("--from", fromText, "the graph's window starts at HH:MM (default: the run's start)");
    app.add_option("--to", toText, "the graph's window ends at HH:MM, on the next day when not after --from (default: the run's end)");
    std::string exerciseFile;
    app.add_option("--exercise", exerciseFile, "score the run as the exercise FILE: punctuality, trains that never ran, "
                                               "wrong-direction routes and the reaction to each disturbance, from "
                                               "CVICENIE.LOG beside the protocol")
        ->check(CLI::ExistingFile);
    // The macro returns from main by itself on a parse error or a request for help.
    CLI11_PARSE(app, argc, argv);
    Exercise exercise;
    if (!exerciseFile.empty()) {
        std::ifstream in(exerciseFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> errors;
        if (!parseExercise(text.str(), exercise, errors)) {
            for (const std::string& e : errors) std::fprintf(stderr, "%s:%s\n", exerciseFile.c_str(), e.c_str());
            return 2;
        }
    }
    // An option left out and an unreadable time both give no minute, so the test below also looks
    // at whether the text was empty.
    const std::optional<int> fromMinute = parseClockTime(fromText), toMinute = parseClockTime(toText);
    if ((!fromText.empty() && !fromMinute) || (!toText.empty() && !toMinute)) {
        std::fprintf(stderr, "stavadlo-report: --from and --to take a time of day as HH:MM\n");
        return 2;
    }
    // Tested before the run is read, and the later dereference of graphFormatOf relies on it.
    if (!graphFile.empty() && !graphFormatOf(graphFile)) {
        std::fprintf(stderr, "stavadlo-report: --graph writes .svg, .png or .pdf files, not %s\n", graphFile.c_str());
        return 2;
    }
    try {
        Files files(dir);
        const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
        std::vector<TimetableRecord> timetable;
        // Steps by whole records, so the length of the data has to be a multiple of the record
        // size.
        for (std::size_t o = 0; o < gvd.size(); o += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[o]));
        ReportOptions options;
        // Adding 0.5 rounds to the nearest tenth of a second: 3 minutes become 1800. The option's
        // upper limit of 1440 minutes gives 864000, well within an int.
        options.longWait = int(waitMinutes * 600 + 0.5);
        // The run's own layout and route table give the running times that waits are measured against.
        HeadlessPlatform pc(dir, CalendarDate{2001, 6, 10}, 0);
        World w(pc);
        std::unique_ptr<LayoutRunningTimes> times;
        bool layout = true;
        // One missing file is enough to go without running times. options.times then keeps its
        // default, and the report leaves out the waits between stations.
        for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB"}) layout = layout && files.exists(n);
        if (layout) {
            loadLayout(*w.pc, w.layout);
            // options.times only borrows this object, so the unique_ptr has to live until
            // buildReport has returned. The layout is loaded into the world first, before the
            // running times are made from it.
            times = std::make_unique<LayoutRunningTimes>(w);
            options.times = times.get();
        }
        const std::vector<ProtocolEvent> events = decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize));
        const PunctualityReport r = buildReport(events, timetable, options);
        std::optional<ExerciseScore> score;
        if (!exerciseFile.empty()) {
            // Without the log the exercise's events are scored as never having happened.
            const Bytes log = files.exists(exerciseLogName) ? files.readRecords(exerciseLogName, 0) : Bytes{};
            // Scoring works on the finished report as well as the raw events, so it comes after
            // buildReport.
            score = scoreExercise(exercise, r, events, timetable,
                                  readExerciseLog(std::string(log.begin(), log.end()), exercise.hour));
        }
        // A graph or a page replaces the printed report: this branch returns before anything goes
        // to standard output, and --csv has no effect in it.
        if (!graphFile.empty() || !htmlFile.empty()) {
            const GraphInputs in = readGraphInputs(files);
            const GraphWindow window = chooseWindow(in.runStart, in.runEnd, fromMinute, toMinute);
            if (!graphFile.empty() && !writeTrainGraph(in, window, graphFile, *graphFormatOf(graphFile))) {
                std::fprintf(stderr, "stavadlo-report: cannot write %s\n", graphFile.c_str());
                return 1;
            }
            // The outcome is kept and tested after releaseGraphFonts, so that a page that fails to
            // be written lets go of the fonts too. The release has to follow reportHtml, which
            // draws the graph again for the page.
            const bool pageWritten =
                htmlFile.empty() ||
                writeTextFile(htmlFile, reportHtml(r, in, window, score ? scoreHtml(*score) : std::string()));
            releaseGraphFonts();
            if (!pageWritten) {
                std::fprintf(stderr, "stavadlo-report: cannot write %s\n", htmlFile.c_str());
                return 1;
            }
            return 0;
        }
        // The score is added to the text form only; in the CSV it would break the table of equal
        // columns.
        std::string out = csv ? reportCsv(r) : reportText(r);
        if (score && !csv) out += scoreText(*score, r);
        // Written by length and not as a format string, since the report itself contains percent
        // signs.
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return 0;
}
