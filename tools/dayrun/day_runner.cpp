#include "dayrun/day_runner.h"

#include <filesystem>

#include "common/world.h"
#include "platform/headless.h"

namespace {

constexpr SimTime deadlockWait = 30 * tenthsPerMinute;

void copyData(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* n : {"KVA.STU", "KVA.TRU", "KVA.NAV", "KVA.DOK", "KVA.ZTB", "KVA.GVD"})
        fs::copy_file(fs::path(from) / n, fs::path(to) / n);
}

}  // namespace

DayResult runWholeDay(const DayRunOptions& o) {
    DayResult result;
    copyData(o.dataDir, o.workDir);
    HeadlessPlatform pc(o.workDir, CalendarDate{o.year, o.month, o.day}, int64_t(o.hour) * 3600000, o.stepMs);
    World w(pc);
    w.autoDispatch.enabled = true;
    for (int i = 0; i < 4; ++i) pc.pushKey('+');  // speed 9: nine simulated seconds per real second
    pc.pushWait(int64_t(o.hours) * 3600 * 1000 / 9);
    pc.pushExtendedKey(45);  // Alt+X
    try {
        result.exitCode = runProgram(w, StartOptions{true, o.day, o.month, o.year, o.hour});
    } catch (const ProgramExit& e) {
        result.exitCode = e.code;
    }
    if (result.exitCode != 0) result.problems.push_back("the run ended with exit code " + std::to_string(result.exitCode));

    Files files(o.workDir);
    const Bytes gvd = files.readRecords("KVA.GVD", timetableRecordSize);
    std::vector<TimetableRecord> timetable;
    for (std::size_t at = 0; at < gvd.size(); at += timetableRecordSize) timetable.push_back(decodeTimetable(&gvd[at]));
    result.report = buildReport(decodeProtocol(files.readRecords("PROTOKOL.DAT", protocolRecordSize)), timetable);

    for (const TrainReport& t : result.report.trains) {
        if (!t.inTimetable) {
            result.problems.push_back(t.train + " is not in the timetable");
            continue;
        }
        bool waited = t.neverLeft;
        for (const StopReport& s : t.stops)
            if (s.departureDelay && *s.departureDelay > deadlockWait) waited = true;
        bool named = false;
        for (int i = 0; i < w.traffic.heldTrainCount; ++i) named |= w.traffic.heldTrains[i] == t.train;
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
    if (result.report.medianDepartureDelay && *result.report.medianDepartureDelay > 1.0)
        result.problems.push_back("median departure delay above one minute");
    return result;
}
