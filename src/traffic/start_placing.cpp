// Start-up's trains: the trainsets of the start hour put on their station tracks, where the
// plan has them or, when no route leads on from there, on another track of the station; then
// the departure times of the standing trains and the first departure board worked out.
#include <optional>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "traffic/traffic_run.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "timetable/board.h"
#include "timetable/trainsets.h"

namespace {

// Whether the train can leave the track towards the next station of its run (or ends at the
// station). Without a route table nothing tells, and every track counts as one it can leave.
bool leavesTowardsNextStop(TrafficRun w, const StationTrack& t, std::string_view train) {
    if (!w.files().exists(dataFiles::routes) || routeAtlas(w).routes.empty()) return true;
    const std::optional<TimetableRecord> r = findTimetable(w, train);
    if (!r) return true;
    const int next = nextStationAfter(*r, t.stationIndex);
    return next == 0 || exitTowards(w, t, *r, next) != nullptr;
}

bool namedAtTheHour(const std::vector<TrainsetRecord>& hour, int elementId) {
    for (const TrainsetRecord& r : hour)
        if (r.elementId == elementId) return true;
    return false;
}

// A platform track of the station that holds no train, that no record of the start hour
// names, and that the train can leave towards its next stop; 0 when there is none.
int freeTrackAt(TrafficRun w, int station, std::string_view train, const std::vector<TrainsetRecord>& hour) {
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = w.layout.stationTracks[i];
        if (t.elementId == 0 || t.stationIndex != station || t.trackKind != 'D' || !t.trainNumber.empty()) continue;
        if (w.layout.trackSections[t.section].state != TrackSectionState::Free || namedAtTheHour(hour, t.elementId)) continue;
        if (leavesTowardsNextStop(w, t, train)) return t.elementId;
    }
    return 0;
}

// Where the timetable has a train's set at a minute of the day: the train it runs as then
// and the station it stands in; no train when the set is out on a line at that minute.
struct SetPosition {
    std::string train;
    int station = 0;
};
SetPosition setPositionAt(TrafficRun w, std::string train, int minute) {
    // A set runs a handful of trains in an hour at most; the bound only stops a circle.
    for (int step = 0; step < 8 && !train.empty(); ++step) {
        const std::optional<TimetableRecord> found = findTimetable(w, train);
        if (!found) return {};
        const TimetableRecord& r = *found;
        bool first = true;
        for (int j = 1; j <= 7; ++j) {
            const int s = r.stopStation[j];
            if (s == 0) continue;
            const int a = r.arrivalTime[j], d = r.departureTime[j];
            if (s == r.destinationStation) {
                if (a > minute) return {};
                break;
            }
            if (first ? d >= minute : a <= minute && minute <= d && d != passMark) return {train, s};
            first = false;
        }
        if (r.destinationStation >= 10) return {};
        train = r.nextTrain.view() == "*" ? continuationOn(train, w.tt.circulationDate) : r.nextTrain.str();
    }
    return {};
}

// A trainset that stands at its train's destination at start-up has arrived there before the
// start: it runs on as the next train of its trainset, as it would have on arrival.
std::string standAtDestination(TrafficRun w, StationTrack& t, const TimetableRecord& old) {
    const std::string next = nextTrainOf(w, old);
    const std::optional<TimetableRecord> nextRecord = next.empty() ? std::nullopt : findTimetable(w, next);
    if (!nextRecord) {
        t.departureTime = idleTime;
        t.departureState = DepartureStage::Waiting;
        return arrivalLine(old, lastStopAt(old, t.stationIndex), next);
    }
    appendProtocolRecord(w, 'O', w.now, t.stationIndex, t.trackLabel.view(), old.trainNumber.view());
    t.trainNumber = next;
    appendProtocolRecord(w, 'P', w.now, t.stationIndex, t.trackLabel.view(), next);
    t.departureTime = datedMinute(w, nextRecord->departureTime[1]);
    t.departureState = DepartureStage::Waiting;
    drawStandingTrain(w, t.elementId);
    return nextTrainLine(*nextRecord);
}

}  // namespace

void placeStandingTrain(TrafficRun w, int elementId, std::string_view trainNumber) {
    const int t = findStationTrack(w.layout, elementId);
    if (t == 0) return;
    StationTrack& track = w.layout.stationTracks[t];
    w.layout.trackSections[track.section].state = TrackSectionState::Occupied;
    track.trainNumber = trainNumber;
    track.departureState = DepartureStage::Waiting;
    if (const std::optional<TimetableRecord> r = findTimetable(w, trainNumber); r && passesThrough(*r, track.stationIndex))
        track.departureState = DepartureStage::Ready;
    departureChanged(w.layout, track);
    drawStandingTrain(w, elementId);
    appendProtocolRecord(w, 'P', w.now, trainsetStationNumber(elementId), track.trackLabel.view(), trainNumber);
}

int freeTrackFor(TrafficRun w, int station, std::string_view trainNumber) { return freeTrackAt(w, station, trainNumber, {}); }

void placeTrainsets(TrafficRun w, int day, int month, int year, int startHour) {
    setCirculationDate(w.tt, day, month, year);
    writeTrainsetPlan(w);
    const Bytes bytes = w.files().readRecords(dataFiles::trainsetPlan, trainsetRecordSize);
    std::vector<TrainsetRecord> hour;
    for (std::size_t at = 0; at < bytes.size(); at += trainsetRecordSize) {
        const TrainsetRecord r = decodeTrainset(bytes.data() + at);
        if (r.hour == startHour) hour.push_back(r);
    }
    std::vector<std::string> replaced;
    for (std::size_t k = 0; k < hour.size(); ++k) {
        const TrainsetRecord& r = hour[k];
        // Two records of an hour name the same track at 15:00 and 16:00. The later train
        // stands there; the earlier one's set is placed after the others, where its
        // timetable has it, instead of being lost for the day.
        bool later = false;
        for (std::size_t j = k + 1; j < hour.size(); ++j) later |= hour[j].elementId == r.elementId;
        if (later) {
            replaced.push_back(r.trainNumber.str());
            continue;
        }
        // Every element of the plan is a station track of the layout; a layout without it
        // has nowhere to put the train.
        const int t = findStationTrack(w.layout, r.elementId);
        if (t == 0) continue;
        int element = r.elementId;
        // A train the plan puts on a track from which no route leads on its way (the cog train
        // 8013 on OJ 1 at 09:00) stands on a free track of the station that has one instead.
        if (!leavesTowardsNextStop(w, w.layout.stationTracks[t], r.trainNumber.view())) {
            const int other = freeTrackAt(w, w.layout.stationTracks[t].stationIndex, r.trainNumber.view(), hour);
            if (other != 0) element = other;
        }
        placeStandingTrain(w, element, r.trainNumber.view());
    }
    for (const std::string& n : replaced) {
        const SetPosition p = setPositionAt(w, n, startHour * 60);
        if (p.train.empty() || trainInService(w, p.train)) continue;
        const int element = freeTrackAt(w, p.station, p.train, hour);
        if (element != 0) placeStandingTrain(w, element, p.train);
    }
}

void buildBoard(TrafficRun w) {
    clearBoard(w);
    int next = 1;
    for (int i = 1; i <= stationTrackCount; ++i) {
        StationTrack& t = w.layout.stationTracks[i];
        if (t.trainNumber.empty()) continue;
        // A train the movement code cannot drive is named now, not only when it is due.
        // The board shows a train of speed 0 all the same.
        lookUpRunnableTrain(w, t.trainNumber.view());
        const std::optional<TimetableRecord> found = findTimetable(w, t.trainNumber.view());
        if (!found) continue;
        const TimetableRecord& r = *found;
        const int k = lastStopAt(r, t.stationIndex);
        std::string text;
        if (k != 0 && r.stopStation[k] != r.destinationStation) {
            const int minutes = r.departureTime[k];
            // A passing stop has no timed departure: the train is ready, nothing fires later.
            t.departureTime = minutes == passMark ? idleTime : SimTime(minutes) * tenthsPerMinute;
            if (w.now > 756000 && SimTime(r.departureTime[1]) * tenthsPerMinute < 432000) {
                t.departureTime = SimTime(r.departureTime[1]) * tenthsPerMinute + tenthsPerDay;
                t.departureState = DepartureStage::Waiting;
            }
            text = departureLine(r, k, true);
        } else if (k != 0) {
            text = standAtDestination(w, t, r);
        } else {
            // Not a stop of this train: it stands without a departure time, named once.
            t.departureTime = idleTime;
            warnMissingStop(w, r.trainNumber.view(), t.stationIndex);
            text = departureLine(r, 1, true);
        }
        departureChanged(w.layout, t);
        if (next <= boardSlots) {
            BoardLine& l = w.tt.departureBoard[next++];
            l.trainNumber = t.trainNumber.view();
            l.text = text;
        }
    }
}
