// The punctuality report: what PROTOKOL.DAT says happened, set against KVA.GVD.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/files.h"
#include "timetable/timetable.h"
#include "timetable/protocol_record.h"

// What an event stands for once the protocol is read as a whole: trains placed at the start,
// turnarounds and the records of the orderly quit are not runs of a train.
enum class EventRole { Placed, Arrival, Departure, EndOfTrain, StillStanding };

struct StopReport {
    int station = 0;
    std::optional<int> scheduledArrival, scheduledDeparture;  // minutes after midnight
    std::optional<SimTime> actualArrival, actualDeparture;    // simulated time
    std::optional<int> arrivalDelay, departureDelay;          // tenths of a second, late positive
    int arrivalTrack = 0, departureTrack = 0;                 // track numbers as the protocol gives them
    bool passes = false;                                      // no timed stop
};

struct TrainReport {
    std::string train;
    bool inTimetable = false;
    int origin = 0, destination = 0;
    std::vector<StopReport> stops;
    bool seen = false;          // the train appears in the protocol at all
    SimTime firstSeen = 0;
    int firstStation = 0;       // where it was first seen
    bool departedAnywhere = false;
    bool neverLeft = false;     // stood somewhere and its scheduled departure passed unused
    bool neverArrived = false;  // left, but did not reach its destination before the end
    bool reachedDestination = false;
    bool withdrawn = false;     // its set was taken out of service when it arrived
};

// One train's delay at one station.
struct DelayCase {
    std::string train;
    int station = 0;
    int delay = 0;  // tenths, late positive
};

// A train held up for longer than the report's limit: standing at a station after it could
// have left, or between leaving one station and arriving at the next (held on the open line or
// at the entry signal; for a service train out of a depot, from the minute it was due out).
struct LongWait {
    enum Where { BeforeLeaving, OnTheWay };
    std::string train;
    Where where = BeforeLeaving;
    int station = 0;      // where it stood, or where it was going
    int fromStation = 0;  // on the way: where it came from
    int64_t since = 0;    // when it could have gone on (tenths, as protocol times)
    int64_t tenths = 0;   // how long it was held beyond that
    bool stillWaiting = false;  // held until the protocol ends
};

// How long a train needs where nothing holds it: the running-time rule over the run's own
// layout and route table. Without it the report measures the waits before leaving from the
// departure minute and cannot see waits on the way.
class RunningTimes {
public:
    virtual ~RunningTimes() = default;
    // From the departure record at station `from`, track `fromTrack`, to the arrival record at
    // `to`, `toTrack`; from a depot (no departure record), from the minute the service train
    // is due out.
    virtual std::optional<SimTime> leg(const TimetableRecord& r, int from, int fromTrack, int to, int toTrack) const = 0;
    // From the moment the train may leave to its departure record: the pull-out over its track.
    virtual std::optional<SimTime> pullOut(int station, int track) const = 0;
};

struct ReportOptions {
    const RunningTimes* times = nullptr;
    int longWait = 3 * 600;  // tenths: a train held longer than this is listed
    int worstCount = 5;      // worst delays listed by train and station
};

struct PunctualityReport {
    SimTime start = 0, end = 0;
    std::vector<TrainReport> trains;
    int departures = 0, arrivals = 0;
    std::optional<double> medianDepartureDelay, p95DepartureDelay, worstDepartureDelay;  // minutes
    std::optional<double> medianArrivalDelay, p95ArrivalDelay, worstArrivalDelay;
    std::vector<DelayCase> worstDepartures, worstArrivals;  // the worst few, worst first
    std::vector<LongWait> longWaits;                        // in the order the waits began
    int longWaitLimit = 0;                                  // tenths
    int neverLeft = 0, neverArrived = 0, withdrawn = 0;
};

std::vector<EventRole> classifyEvents(const std::vector<ProtocolEvent>& events);
PunctualityReport buildReport(const std::vector<ProtocolEvent>& events, const std::vector<TimetableRecord>& timetable,
                              const ReportOptions& options = {});
std::string reportText(const PunctualityReport& r);
std::string reportCsv(const PunctualityReport& r);
