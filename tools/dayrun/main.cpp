// stavadlo-day: whole days with the automatic dispatcher, over a matrix of dates and start
// hours, with a table of the results.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "dayrun/day_runner.h"

int main(int argc, char** argv) {
    CLI::App app{"Runs whole simulated days headless with the automatic dispatcher"};
    std::string data = ".", work = "day-runs";
    std::vector<std::string> dates = {"10.06.2001", "20.06.2001", "15.07.2001", "02.11.2001",
                                      "24.12.2001", "01.05.2002", "10.08.2002", "13.12.2002"};
    std::vector<int> hours;
    int length = 24;
    bool verbose = false;
    app.add_option("--data", data, "folder holding the six KVA files");
    app.add_option("--work", work, "folder for the runs' outputs");
    app.add_option("--dates", dates, "dates DD.MM.YYYY");
    app.add_option("--hours", hours, "start hours (default 0..23)");
    app.add_option("--length", length, "simulated hours per run");
    app.add_flag("-v,--verbose", verbose, "print every problem");
    CLI11_PARSE(app, argc, argv);
    if (hours.empty())
        for (int h = 0; h < 24; ++h) hours.push_back(h);

    int runs = 0, failed = 0, deadlocks = 0, trainsRun = 0, trainsArrived = 0, underway = 0, held = 0;
    std::vector<double> medians, p95s;
    std::printf("| date | hour | exit | trains run | arrived | under way at the end | deadlocks | held with a message | "
                "median dep. delay | p95 dep. delay | problems |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& d : dates) {
        DayRunOptions o;
        o.dataDir = data;
        if (std::sscanf(d.c_str(), "%d.%d.%d", &o.day, &o.month, &o.year) != 3) {
            std::fprintf(stderr, "bad date %s\n", d.c_str());
            return 2;
        }
        for (int h : hours) {
            o.hour = h;
            o.hours = length;
            o.workDir = work + "/" + d + "-" + std::to_string(h);
            const DayResult r = runWholeDay(o);
            ++runs;
            failed += !r.ok();
            deadlocks += r.deadlocks;
            trainsRun += r.trainsRun;
            trainsArrived += r.trainsArrived;
            underway += r.trainsUnderway;
            held += int(r.heldWithMessage.size());
            const double med = r.report.medianDepartureDelay.value_or(0), p95 = r.report.p95DepartureDelay.value_or(0);
            medians.push_back(med);
            p95s.push_back(p95);
            std::string heldNames;
            for (const std::string& n : r.heldWithMessage) heldNames += (heldNames.empty() ? "" : " ") + n;
            std::printf("| %s | %02d | %d | %d | %d | %d | %d | %s | %.1f | %.1f | %zu |\n", d.c_str(), h, r.exitCode,
                        r.trainsRun, r.trainsArrived, r.trainsUnderway, r.deadlocks, heldNames.c_str(), med, p95,
                        r.problems.size());
            if (verbose)
                for (const std::string& p : r.problems) std::printf("|  | | | | | | | | | | %s |\n", p.c_str());
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::sort(medians.begin(), medians.end());
    std::sort(p95s.begin(), p95s.end());
    const int due = trainsRun - underway;
    std::printf("\n%d runs, %d with problems, %d deadlocks, %d held with a message; %d of %d trains due reached their "
                "destination (%.1f %%), %d more still under way when their run ended; median of the runs' median "
                "departure delays %.1f min, worst 95th percentile %.1f min; %.1f s\n",
                runs, failed, deadlocks, held, trainsArrived, due, due ? 100.0 * trainsArrived / due : 100.0, underway,
                medians.empty() ? 0 : medians[medians.size() / 2], p95s.empty() ? 0 : p95s.back(), seconds);
    return failed == 0 ? 0 : 1;
}
