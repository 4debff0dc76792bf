// A whole simulated day run headless with the automatic dispatcher, and its verdict.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "report/report.h"

struct DayRunOptions {
    std::string dataDir;  // holds the six KVA files
    std::string workDir;  // made afresh; the run's outputs stay there
    int day = 10, month = 6, year = 2001, hour = 5;
    int hours = 24;       // simulated hours to run, never past the end of the timetable's period
    int stepMs = 100;     // virtual real time per main-loop pass
    ScanMode scans = ScanMode::WhenDue;  // Full: the reference the usual run is compared against
};

struct DayResult {
    int exitCode = 0;
    PunctualityReport report;
    int deadlocks = 0;            // trains that waited more than 30 simulated minutes to leave
    int trainsRun = 0;            // trains that left a station
    int trainsArrived = 0;        // of those, the ones that reached their destination
    int trainsUnderway = 0;       // of those, the ones still running when the run ended
    std::vector<std::string> heldWithMessage;  // trains the railway could not move and named in the message bar
    std::vector<std::string> withdrawn;        // trains whose set the program took out of service, with a message
    std::vector<std::string> lateWithMessage;  // late arrivals of such trains: not counted as problems
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

DayResult runWholeDay(const DayRunOptions& options);
