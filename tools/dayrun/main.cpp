// stavadlo-day: whole days with the automatic dispatcher, over a matrix of dates and start
// hours (up to every date of the timetable's period), run side by side, with a table of the
// results and the worst cases over all of them.
#include <CLI/CLI.hpp>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "dayrun/day_runner.h"
#include "layout/layout.h"

namespace {

struct Start {
    std::string date;
    int day, month, year, hour;
};

// What the summary keeps of one run; the report itself is dropped once the row is printed.
struct RunSummary {
    bool ok = true;
    int exitCode = 0, trainsRun = 0, trainsArrived = 0, underway = 0, deadlocks = 0, held = 0, longWaits = 0;
    std::vector<std::string> withdrawn;
    // All six are in minutes and stay empty when the report has no figure to give.
    std::optional<double> medianDep, p95Dep, worstDep, medianArr, p95Arr, worstArr;
    std::vector<DelayCase> lateArrivals;  // more than a minute late
    std::vector<LongWait> waits;
    // Finished table text, newline included; with verbose output it also holds the problem lines
    // that follow the row.
    std::string row;
    std::vector<std::string> problems;
};

// Steps through the calendar a day at a time with both ends included, which makes 553 dates. The
// text has the same form as a date given to --dates, so both go through the same parsing.
std::vector<std::string> periodDates() {
    using namespace std::chrono;
    std::vector<std::string> out;
    for (sys_days d = year_month_day{year{2001}, month{6}, day{10}};
         d <= sys_days{year_month_day{year{2002}, month{12}, day{14}}}; d += days{1}) {
        const year_month_day ymd{d};
        char b[16];
        std::snprintf(b, sizeof b, "%02u.%02u.%04d", unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()));
        out.push_back(b);
    }
    return out;
}

// A missing value prints as 0.0, so in the table it looks the same as a delay of zero.
std::string minutes(std::optional<double> v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", v.value_or(0));
    return b;
}

std::string code(int s) { return stationText(stationCodes, s); }

// The cores this process may run on (taskset and CI's limits count), at least one.
unsigned coresAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the number is not known, hence the floor of one.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Copies the figures that the closing totals need and formats the table row at once, so that the
// full report can be dropped with the DayResult. It touches no shared state, which lets the
// workers call it without the lock.
RunSummary summarise(const Start& s, const DayResult& r, bool verbose) {
    RunSummary m;
    const PunctualityReport& p = r.report;
    m.ok = r.ok();
    m.exitCode = r.exitCode;
    m.trainsRun = r.trainsRun;
    m.trainsArrived = r.trainsArrived;
    m.underway = r.trainsUnderway;
    m.deadlocks = r.deadlocks;
    m.held = int(r.heldWithMessage.size());
    m.longWaits = int(p.longWaits.size());
    m.withdrawn = r.withdrawn;
    m.medianDep = p.medianDepartureDelay;
    m.p95Dep = p.p95DepartureDelay;
    m.worstDep = p.worstDepartureDelay;
    m.medianArr = p.medianArrivalDelay;
    m.p95Arr = p.p95ArrivalDelay;
    m.worstArr = p.worstArrivalDelay;
    // Goes through every stop rather than the report's own worst list, so that the totals can
    // count each late arrival; exactly one minute late is not included.
    for (const TrainReport& t : p.trains)
        for (const StopReport& st : t.stops)
            if (st.arrivalDelay && *st.arrivalDelay > tenthsPerMinute)
                m.lateArrivals.push_back({t.train, st.station, *st.arrivalDelay});
    m.waits = p.longWaits;
    m.problems = r.problems;
    std::string held;
    for (const std::string& n : r.heldWithMessage) held += (held.empty() ? "" : " ") + n;
    std::string withdrawn;
    for (const std::string& n : r.withdrawn) withdrawn += (withdrawn.empty() ? "" : " ") + n;
    // The leading space is part of the text, so a run without late trains leaves no gap after the
    // worst arrival figure.
    const std::string worstTrain =
        p.worstArrivals.empty() ? "" : " " + p.worstArrivals.front().train + " " + code(p.worstArrivals.front().station);
    char b[512];
    // The cells must stay in the order of the header printed by main. The worst arrival delay and
    // its train share one cell.
    std::snprintf(b, sizeof b, "| %s | %02d | %d | %d | %d | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s%s | %d | %zu |\n",
                  s.date.c_str(), s.hour, r.exitCode, r.trainsRun, r.trainsArrived, r.trainsUnderway, r.deadlocks,
                  held.c_str(), withdrawn.c_str(), minutes(m.medianDep).c_str(), minutes(m.p95Dep).c_str(), minutes(m.worstDep).c_str(),
                  minutes(m.medianArr).c_str(), minutes(m.p95Arr).c_str(), minutes(m.worstArr).c_str(),
                  worstTrain.c_str(), m.longWaits, r.problems.size());
    m.row = b;
    if (verbose) {
        // The empty cells push the text into the last column, under the problem count. Brackets
        // mark late arrivals that came with a message and do not count as problems.
        for (const std::string& q : r.problems) m.row += "|  | | | | | | | | | | | | | | | | " + q + " |\n";
        for (const std::string& q : r.lateWithMessage) m.row += "|  | | | | | | | | | | | | | | | | (" + q + ") |\n";
    }
    return m;
}

// One train at one station (or one kind of wait) over all runs.
struct Case {
    // Only a strictly greater value replaces it, so on a tie the earliest run of the matrix stays
    // named.
    double worst = 0;
    std::string where;  // date and hour of the worst
    int runs = 0;       // runs in which it was counted
};

}  // namespace

// Builds the matrix of dates and hours, runs it on a pool of threads and prints the totals after
// the last row. The exit code is 0 when every run was without problems, 1 when at least one had
// some, and 2 when a date cannot be read or the data cannot be copied.
int main(int argc, char** argv) {
    CLI::App app{"Runs whole simulated days headless with the automatic dispatcher"};
    std::string data = ".", work = "day-runs", keep = "all";
    std::vector<std::string> dates = {"10.06.2001", "20.06.2001", "15.07.2001", "02.11.2001",
                                      "24.12.2001", "01.05.2002", "10.08.2002", "13.12.2002"};
    // Left empty so that hours given on the command line can be told from none given; the default
    // is filled in after parsing.
    std::vector<int> hours;
    int length = 24, worstCount = 10;
    unsigned jobs = coresAvailable();
    bool verbose = false, period = false, fullScan = false;
    app.add_option("--data", data, "folder holding the six KVA files");
    app.add_option("--work", work, "folder for the runs' outputs");
    app.add_option("--dates", dates, "dates DD.MM.YYYY");
    app.add_flag("--period", period, "every date of the timetable's period, 10.06.2001 to 14.12.2002 (instead of --dates)");
    app.add_option("--hours", hours, "start hours (default 0..23)")->check(CLI::Range(0, 23));
    app.add_option("--length", length, "simulated hours per run")->check(CLI::PositiveNumber);
    app.add_option("--jobs,-j", jobs, "runs side by side (default: the number of cores)")->check(CLI::PositiveNumber);
    app.add_option("--keep", keep, "outputs kept: all runs, or failed ones only")->check(CLI::IsMember({"all", "failed"}));
    app.add_option("--worst", worstCount, "worst cases listed at the end")->check(CLI::NonNegativeNumber);
    app.add_flag("-v,--verbose", verbose, "print every problem");
    app.add_flag("--full-scan", fullScan, "every scan of the railway on every pass (the reference the usual runs are compared against)");
    CLI11_PARSE(app, argc, argv);
    // With the eight default dates, all 24 hours make a matrix of 192 runs.
    if (hours.empty())
        for (int h = 0; h < 24; ++h) hours.push_back(h);
    if (period) dates = periodDates();

    std::vector<Start> starts;
    for (const std::string& d : dates) {
        // The date is kept as typed, because it also appears in the table and in the name of the
        // run's directory; the numbers are read from it once and shared by all its hours.
        Start s{d, 0, 0, 0, 0};
        if (std::sscanf(d.c_str(), "%d.%d.%d", &s.day, &s.month, &s.year) != 3) {
            std::fprintf(stderr, "bad date %s\n", d.c_str());
            return 2;
        }
        for (int h : hours) {
            s.hour = h;
            starts.push_back(s);
        }
    }

    // The runs copy their data from a snapshot taken now, so that a rebuild of the data while
    // a long matrix runs cannot mix two versions in one run.
    const std::string snapshot = work + "/data";
    // Any failure here ends the program before a thread has started or a table line has been
    // printed.
    try {
        namespace fs = std::filesystem;
        fs::remove_all(snapshot);
        fs::create_directories(snapshot);
        for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
            fs::copy_file(fs::path(data) / n, fs::path(snapshot) / n);
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "stavadlo-day: %s\n", e.what());
        return 2;
    }

    std::printf("| date | hour | exit | trains run | arrived | under way at the end | deadlocks | held with a message | withdrawn with a message | "
                "median dep. delay | p95 dep. delay | worst dep. delay | median arr. delay | p95 arr. delay | "
                "worst arr. delay | long waits | problems |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();

    // Each run has a World of its own; the rows come out in the order of the matrix.
    std::vector<std::optional<RunSummary>> results(starts.size());
    // Taking and raising the counter is one atomic step, so each index goes to exactly one thread
    // without the mutex.
    std::atomic<std::size_t> nextRun{0};
    std::mutex printing;
    // The first row not printed yet; read and changed only while holding the printing mutex.
    std::size_t nextRow = 0;
    // Each thread repeats this until the matrix is used up: take the next index, run the day,
    // store the summary, then print whatever rows have become due. The simulation itself runs
    // outside the lock, so the threads wait for one another only while storing and printing.
    auto worker = [&] {
        for (std::size_t i; (i = nextRun++) < starts.size();) {
            const Start& s = starts[i];
            DayRunOptions o;
            o.dataDir = snapshot;
            o.day = s.day;
            o.month = s.month;
            o.year = s.year;
            o.hour = s.hour;
            o.hours = length;
            if (fullScan) o.scans = ScanMode::Full;
            // Date and hour together name the directory, so runs with different starts never write
            // into the same one, and the name cannot collide with the snapshot's.
            o.workDir = work + "/" + s.date + "-" + std::to_string(s.hour);
            RunSummary m;
            // An exception leaving a thread's function would end the whole process. Here it
            // becomes a failed summary with a row of its own, and the remaining runs go on.
            try {
                m = summarise(s, runWholeDay(o), verbose);
            } catch (const std::exception& e) {
                m.ok = false;
                m.problems = {e.what()};
                m.row = "| " + s.date + " | " + std::to_string(s.hour) + " | | | | | | | | | | | | | | | 1 |\n";
                if (verbose) m.row += "|  | | | | | | | | | | | | | | | | " + std::string(e.what()) + " |\n";
            }
            // Done before taking the lock, so that deleting a directory does not hold up the other
            // threads' output.
            if (keep == "failed" && m.ok) std::filesystem::remove_all(o.workDir);
            std::lock_guard<std::mutex> lock(printing);
            results[i] = std::move(m);
            // Prints the unbroken stretch of finished runs. If runs 1 and 2 finish before run 0,
            // they are only stored; the thread that brings run 0 then prints all three and leaves
            // nextRow at 3.
            for (; nextRow < results.size() && results[nextRow]; ++nextRow) {
                std::fputs(results[nextRow]->row.c_str(), stdout);
                // The row is not needed again, while the rest of the summary stays for the totals.
                results[nextRow]->row.clear();
            }
            // Shows the rows as they come even when standard output is a pipe or a file, which
            // would otherwise be buffered.
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    // No more threads than runs, since an extra one would find no index to take.
    for (unsigned j = 0; j < std::min<std::size_t>(jobs, starts.size()); ++j) pool.emplace_back(worker);
    // After the joins no thread is left to change the results, so the totals below read them
    // without the mutex.
    for (std::thread& t : pool) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int runs = 0, failed = 0, deadlocks = 0, trainsRun = 0, trainsArrived = 0, underway = 0, held = 0, waits = 0;
    int p95Over1 = 0, worstOver3 = 0, withdrawn = 0;
    std::map<std::string, Case> withdrawnCases;
    std::vector<double> depMedians, arrMedians;
    // Delays can be negative (early): the worst start below any.
    double worstDepP95 = -1440, worstArrP95 = -1440, worstDep = -1440, worstArr = -1440;
    std::string worstArrP95Where;
    std::map<std::string, Case> lateCases, waitCases;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Every slot is filled by now, as a run that threw stored a summary too.
        const RunSummary& m = *results[i];
        const Start& s = starts[i];
        char where[32];
        std::snprintf(where, sizeof where, "%s %02d", s.date.c_str(), s.hour);
        ++runs;
        failed += !m.ok;
        deadlocks += m.deadlocks;
        trainsRun += m.trainsRun;
        trainsArrived += m.trainsArrived;
        underway += m.underway;
        held += m.held;
        waits += m.longWaits;
        withdrawn += int(m.withdrawn.size());
        for (const std::string& n : m.withdrawn) {
            Case& k = withdrawnCases[n];
            // The first run in matrix order is the one named; a withdrawal has no size to compare,
            // so worst stays 0 here.
            if (k.runs++ == 0) k.where = where;
        }
        // A run without a median enters as 0, which keeps one entry per run in both lists.
        depMedians.push_back(m.medianDep.value_or(0));
        arrMedians.push_back(m.medianArr.value_or(0));
        if (m.p95Dep) worstDepP95 = std::max(worstDepP95, *m.p95Dep);
        if (m.worstDep) worstDep = std::max(worstDep, *m.worstDep);
        if (m.worstArr) worstArr = std::max(worstArr, *m.worstArr);
        // Kept apart from the others because the run with the worst percentile is named in the
        // closing text.
        if (m.p95Arr && *m.p95Arr > worstArrP95) {
            worstArrP95 = *m.p95Arr;
            worstArrP95Where = where;
        }
        // The comparison adds 1 or 0, so these two count runs, not trains.
        p95Over1 += m.p95Arr.value_or(0) > 1.0;
        worstOver3 += m.worstArr.value_or(0) > 3.0;
        // Every arrival more than a minute late, for its train and station.
        for (const DelayCase& c : m.lateArrivals) {
            Case& k = lateCases[c.train + " at " + code(c.station)];
            ++k.runs;
            // Delays come in tenths of a second: 930 tenths are 1.55 minutes.
            if (c.delay / 600.0 > k.worst) {
                k.worst = c.delay / 600.0;
                k.where = where;
            }
        }
        for (const LongWait& w : m.waits) {
            // A wait at a station before leaving and a wait on the way between two stations get
            // different keys, so one train can have an entry for each.
            const std::string key = w.train + (w.where == LongWait::BeforeLeaving
                                                   ? " before leaving " + code(w.station)
                                                   : " from " + code(w.fromStation) + " to " + code(w.station));
            Case& k = waitCases[key];
            ++k.runs;
            if (w.tenths / 600.0 > k.worst) {
                k.worst = w.tenths / 600.0;
                k.where = where;
            }
        }
    }
    // Still at the starting value means that no run supplied a percentile; 0 is then shown instead
    // of minus a whole day.
    if (worstDepP95 == -1440) worstDepP95 = worstDep = 0;
    if (worstArrP95 == -1440) worstArrP95 = worstArr = 0;
    // The median is taken below as the element at size / 2, which needs sorted lists. With 192
    // runs that is index 96, the upper of the two middle values.
    std::sort(depMedians.begin(), depMedians.end());
    std::sort(arrMedians.begin(), arrMedians.end());
    // Trains still running at the end could not have arrived yet and are left out of the share.
    // With 500 run, 20 under way and 470 arrived, 480 were due and 97.9 % is printed; with none
    // due it is 100 %.
    const int due = trainsRun - underway;
    std::printf("\n%d runs, %d with problems, %d deadlocks, %d held with a message, %d sets withdrawn with a message; %d of %d trains due reached their "
                "destination (%.1f %%), %d more still under way when their run ended; departures: median of the runs' "
                "medians %.1f min, worst 95th percentile %.1f min, worst %.1f min; arrivals: median of the runs' medians "
                "%.1f min, worst 95th percentile %.1f min%s%s, worst %.1f min; %d runs with a 95th percentile of "
                "arrivals above 1 min, %d with an arrival more than 3 min late; %d long waits; %u jobs, %.1f s\n",
                runs, failed, deadlocks, held, withdrawn, trainsArrived, due, due ? 100.0 * trainsArrived / due : 100.0, underway,
                depMedians.empty() ? 0 : depMedians[depMedians.size() / 2], worstDepP95, worstDep,
                arrMedians.empty() ? 0 : arrMedians[arrMedians.size() / 2], worstArrP95,
                worstArrP95Where.empty() ? "" : " on ", worstArrP95Where.c_str(), worstArr, p95Over1, worstOver3,
                waits, jobs, seconds);

    // Prints one table of the worst cases, or nothing at all when --worst is 0 or there are no
    // cases.
    auto list = [&](const char* title, const std::map<std::string, Case>& cases) {
        if (worstCount == 0 || cases.empty()) return;
        std::vector<std::pair<std::string, Case>> v(cases.begin(), cases.end());
        // The map delivers the cases in order of their names, and the stable sort keeps that order
        // among equal values, so the same results give the same list.
        std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.worst > b.second.worst; });
        std::printf("\n%s\n\n| train | worst (min) | in the run | runs |\n|---|---|---|---|\n", title);
        for (std::size_t i = 0; i < v.size() && i < std::size_t(worstCount); ++i)
            std::printf("| %s | %.1f | %s | %d |\n", v[i].first.c_str(), v[i].second.worst, v[i].second.where.c_str(),
                        v[i].second.runs);
    };
    list("Worst arrival delays by train and station (runs: those in which it arrived more than 1 min late)",
         lateCases);
    // Has its own table because withdrawals carry no minutes to rank by; it lists every one in
    // order of train name, whatever --worst says.
    if (!withdrawnCases.empty()) {
        std::printf("\nSets withdrawn (the train that arrived; the first run and the number of runs)\n\n| train | first in the run | runs |\n|---|---|---|\n");
        for (const auto& [train, k] : withdrawnCases) std::printf("| %s | %s | %d |\n", train.c_str(), k.where.c_str(), k.runs);
    }
    list("Longest waits by train and place (runs: those in which it waited longer than the report's limit)", waitCases);
    return failed == 0 ? 0 : 1;
}
