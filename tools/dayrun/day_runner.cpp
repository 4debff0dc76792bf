/*
 * Plays one simulated day through the whole program on the headless platform and turns what it
 * left behind into a verdict. The data files are copied into a fresh work directory, then all
 * input is queued before the program starts: speed keys, one long wait, and Alt+X to quit. Once
 * the program has returned, its protocol is read back from the work directory and judged against
 * the timetable, while the same World is still alive to supply running times and the list of held
 * trains.
 */
#include "dayrun/day_runner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "console/world.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "report/running_times.h"

namespace {

// Delays of single stops are in tenths of a second, so both limits are too; a train exactly on a
// limit still passes, as the comparisons are strict.
constexpr SimTime deadlockWait = 30 * tenthsPerMinute;
constexpr int lateArrival = 3 * tenthsPerMinute;

void copyData(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    // Clearing the directory first keeps an earlier run's protocol out of this one, and copy_file
    // would throw on a file that already exists.
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
        fs::copy_file(fs::path(from) / n, fs::path(to) / n);
}

// Simulated seconds from the start to 30 s before the end of the timetable's period, after
// which the program ends by itself.
int64_t secondsLeftInPeriod(const DayRunOptions& o) {
    using namespace std::chrono;
    const sys_days start = year_month_day{year{o.year}, month{unsigned(o.month)}, day{unsigned(o.day)}};
    const sys_days end = year_month_day{year{2002}, month{12}, day{15}};
    // A start on 14.12.2002 at hour 5 gives 86400 - 18000 - 30 = 68370 seconds, which then cuts a
    // 24-hour request short.
    return int64_t((end - start).count()) * 86400 - int64_t(o.hour) * 3600 - 30;
}

// Reads the run's protocol through the punctuality report and fills in the verdict.
void judge(const DayRunOptions& o, World& w, DayResult& result);

}  // namespace

DayResult runWholeDay(const DayRunOptions& o) {
    DayResult result;
    copyData(o.dataDir, o.workDir);
    HeadlessPlatform pc(o.workDir, CalendarDate{o.year, o.month, o.day}, int64_t(o.hour) * 3600000, o.stepMs);
    World w(pc);
    w.autoDispatch.enabled = true;
    w.console.scanMode = o.scans;
    for (int i = 0; i < 4; ++i) pc.pushKey('+');  // speed 9: nine simulated seconds per real second
    const int64_t seconds = std::min<int64_t>(int64_t(o.hours) * 3600, secondsLeftInPeriod(o));
    // The wait is in real milliseconds: 24 simulated hours are 86400 s, and 86400 * 1000 / 9 =
    // 9600000 ms. A start past the period's end gives a negative count, which becomes no wait at
    // all.
    pc.pushWait(std::max<int64_t>(seconds, 0) * 1000 / 9);
    pc.pushExtendedKey(pcKeys::altX);
    try {
        result.exitCode = runProgram(w, StartOptions{true, o.day, o.month, o.year, o.hour});
    } catch (const ProgramExit& e) {
        result.exitCode = e.code;
    }
    if (result.exitCode != 0) result.problems.push_back("the run ended with exit code " + std::to_string(result.exitCode));
    // The verdict is attempted after a failed run as well, so the report covers whatever the
    // protocol holds.
    try {
        judge(o, w, result);
    } catch (const ProgramExit&) {
        // The files' error has gone to standard error already.
        result.problems.push_back("the run's protocol or timetable could not be read");
    }
    return result;
}

namespace {

void judge(const DayRunOptions& o, World& w, DayResult& result) {
    Files files(o.workDir);
    const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
    std::vector<TimetableRecord> timetable;
    for (std::size_t at = 0; at < gvd.size(); at += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[at]));
    // The run's own layout is still loaded: the waits are measured against its running times.
    const LayoutRunningTimes times(w);
    ReportOptions options;
    // The options keep only a pointer, so the running times must outlive the call to buildReport.
    options.times = &times;
    result.report =
        buildReport(decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize)), timetable, options);

    for (const TrainReport& t : result.report.trains) {
        if (!t.inTimetable) {
            result.problems.push_back(t.train + " is not in the timetable");
            continue;
        }
        if (t.withdrawn) result.withdrawn.push_back(t.train);
        bool waited = t.neverLeft;
        for (const StopReport& s : t.stops)
            if (s.departureDelay && *s.departureDelay > deadlockWait) waited = true;
        // Being named in the message bar's held list decides below where both late arrivals and
        // long waits are booked.
        bool named = false;
        for (int i = 0; i < w.traffic.heldTrainCount; ++i) named |= w.traffic.heldTrains[i] == t.train;
        for (const StopReport& s : t.stops) {
            // A stop with no arrival delay is skipped; 1860 tenths is above the limit of 1800 and
            // is written as 3.1 min.
            if (!s.arrivalDelay || *s.arrivalDelay <= lateArrival) continue;
            char b[96];
            std::snprintf(b, sizeof b, "%s arrived at %s %.1f min late", t.train.c_str(),
                          stationText(stationCodes, s.station), *s.arrivalDelay / 600.0);
            if (named)
                result.lateWithMessage.push_back(b);
            else
                result.problems.push_back(b);
        }
        if (waited && named) {
            // Not a dispatcher's deadlock: the railway itself cannot move the train and said so.
            result.heldWithMessage.push_back(t.train);
        } else if (waited) {
            ++result.deadlocks;
            result.problems.push_back(t.train + " waited more than 30 minutes to leave");
        }
        if (t.departedAnywhere) {
            ++result.trainsRun;
            if (t.reachedDestination) ++result.trainsArrived;
            if (!t.reachedDestination && !t.neverArrived) ++result.trainsUnderway;
            if (t.neverArrived) result.problems.push_back(t.train + " never reached its destination");
        }
    }
    // The report's medians are in minutes, unlike the tenths of the single stops above.
    if (result.report.medianDepartureDelay && *result.report.medianDepartureDelay > 1.0)
        result.problems.push_back("median departure delay above one minute");
}

}  // namespace
