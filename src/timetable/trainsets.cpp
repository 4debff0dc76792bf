// The trainset plan and the circulation lists, KVA.SUP and the placing of the trainsets of
// the start hour.
#include "timetable/trainsets.h"

#include <string>
#include <vector>

#include "common/data_files.h"
#include "console/world.h"
#include "interlocking/route_geography.h"
#include "layout/diagram.h"
#include "layout/records.h"
#include "timetable/calendar.h"

const TrainsetPlanEntry trainsetPlan[] = {
    // The night: the sets that stay out overnight at OJ and BJ.
    {0, "8161", 124}, {0, "8103", 140}, {0, "8200", 126},
    {1, "8161", 124}, {1, "8103", 140}, {1, "8200", 126},
    {2, "8161", 124}, {2, "8103", 140}, {2, "8200", 126},
    {3, "8161", 124}, {3, "8103", 140}, {3, "8200", 126},
    {4, "8161", 124}, {4, "8103", 140}, {4, "8200", 126}, {4, "N8102", 101},
    {5, "8160", 101}, {5, "8101", 123}, {5, "8102", 129}, {5, "8103", 140}, {5, "8200", 126}, {5, "8001", 148},
    {6, "8160", 109}, {6, "8103", 108}, {6, "8104", 135}, {6, "8105", 141}, {6, "8203", 117}, {6, "8004", 153},
    {6, "8005", 148, "8005"},
    {7, "8105", 123}, {7, "8106", 124}, {7, "8204", 126}, {7, "8007", 148}, {7, "1003", 102},
    {7, "8107", 135, "8107", "8157", 139},
    {7, "8010", 153, "8010"},
    {8, "8110", 101}, {8, "8162", 114}, {8, "8205", 126}, {8, "8109", 140},
    {8, "8157", 123, "8157"}, {8, "8008", 152, "8008"}, {8, "8010", 153, "8010"},
    {9, "8110", 101}, {9, "8109", 123}, {9, "8206", 126}, {9, "8013", 140},
    {9, "8108", 124, "8108", "N8106"}, {9, "8111", 139, "8111", "8181"}, {9, "8053", 148, "8053"},
    {10, "8112", 109}, {10, "8110", 135}, {10, "8113", 140}, {10, "8211", 117}, {10, "8014", 153},
    {10, "8111", 123, "8111", "8181"}, {10, "8054", 152, "8054"},
    {11, "8118", 101}, {11, "8113", 140}, {11, "8115", 141}, {11, "8121", 139}, {11, "8213", 117}, {11, "8017", 148},
    {11, "8114", 114, "8114", "N8112"}, {11, "8055", 147, "8055"},
    {12, "8118", 101}, {12, "8113", 114}, {12, "8116", 113}, {12, "8117", 140}, {12, "8115", 141}, {12, "8121", 139},
    {12, "8215", 117}, {12, "8020", 152}, {12, "8055", 148, "8055"},
    {13, "8120", 101}, {13, "8115", 109}, {13, "8118", 129}, {13, "8117", 140}, {13, "8119", 141}, {13, "8214", 126},
    {13, "8022", 153}, {13, "8121", 139}, {13, "8055", 148, "8055"},
    {14, "8117", 108}, {14, "8122", 109}, {14, "8120", 135}, {14, "8119", 136}, {14, "8121", 140}, {14, "8219", 117},
    {14, "8024", 153}, {14, "N8119", 141}, {14, "8055", 148, "8055"},
    {15, "8124", 109}, {15, "8119", 108}, {15, "8121", 135}, {15, "8122", 136}, {15, "8221", 117}, {15, "8026", 152},
    {15, "N8119", 108}, {15, "8123", 139, "8123", "N8121"}, {15, "8055", 148, "8055"},
    {16, "8126", 109}, {16, "8121", 108}, {16, "8125", 130}, {16, "8124", 135}, {16, "8223", 117}, {16, "8028", 152},
    {16, "N8124", 130}, {16, "8123", 123, "8123", "N8121"}, {16, "8056", 153, "8056"},
    {17, "8130", 101}, {17, "8128", 114}, {17, "8127", 129}, {17, "8129", 140}, {17, "8131", 141}, {17, "8225", 126},
    {17, "8031", 148}, {17, "8060", 152, "8057"}, {17, "8059", 147, "8059"},
    {18, "1011", 102}, {18, "8130", 101}, {18, "8129", 114}, {18, "8131", 136}, {18, "8128", 135}, {18, "8227", 117},
    {18, "8034", 153}, {18, "2000", 152, "8033"},
    {19, "8132", 109}, {19, "8131", 108}, {19, "8133", 136}, {19, "8130", 135}, {19, "8229", 117}, {19, "8036", 153},
    {20, "8136", 101}, {20, "8134", 109}, {20, "8135", 136}, {20, "8132", 135}, {20, "8231", 117}, {20, "8038", 153},
    {21, "8164", 101}, {21, "8136", 102}, {21, "8139", 140}, {21, "8233", 117}, {21, "8040", 153},
    {21, "8137", 141, "8137", "N8135"},
    {22, "8164", 101}, {22, "8136", 135}, {22, "8139", 140}, {22, "8200", 126}, {22, "8041", 148},
    {22, "8137", 108, "8137", "N8135"},
    {23, "8161", 124}, {23, "8103", 140}, {23, "8200", 126}, {23, "8139", 123},
};
const int trainsetPlanLength = sizeof trainsetPlan / sizeof trainsetPlan[0];

const CirculationEntry circulationLists[] = {
    {"1010", "8114", "N8112"}, {"8056", "8057", "8059"}, {"8013", "8054", "8014"},
    {"8017", "8018", "8020"},  {"8007", "8010", "8008"}, {"8008", "8051", "8009"},
    {"8104", "8107", "8157"},  {"8205", "8111", "8181"}, {"8120", "8123", "N8121"},
    {"8132", "8137", "N8135"},
    // Keyed by texts no train number can be (longer than six characters): never found.
    {"depo na 8002", "8002", "XXXX"}, {"depo na 8108", "8108", "N8106"}, {"depo na 8114", "8114", "N8112"},
};
const int circulationListLength = sizeof circulationLists / sizeof circulationLists[0];

bool plannedRecord(const TrainsetPlanEntry& e, const CirculationDate& date, const char** train, int* elementId) {
    if (e.condition == nullptr || runsOn(e.condition, date)) {
        *train = e.train;
        *elementId = e.elementId;
        return true;
    }
    *train = e.otherwise;
    *elementId = e.otherwiseElement != 0 ? e.otherwiseElement : e.elementId;
    return e.otherwise != nullptr;
}

std::string continuationOn(std::string_view trainNumber, const CirculationDate& date) {
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& c = circulationLists[k];
        if (trainNumber == c.train) return runsOn(c.ifRuns, date) ? c.ifRuns : c.otherwise;
    }
    return {};
}

int trainsetStationNumber(int e) {
    if (e == 101 || e == 102) return 1;
    if (e == 108 || e == 109) return 2;
    if (e == 113 || e == 114) return 3;
    if (e == 116 || e == 117) return 4;
    if (e >= 123 && e <= 126) return 5;
    if (e == 129 || e == 130) return 6;
    if (e == 135 || e == 136) return 7;
    if ((e >= 139 && e <= 141) || (e >= 144 && e <= 148)) return 8;
    if (e == 152 || e == 153) return 9;
    return 0;
}

void encodeTrainset(const TrainsetRecord& r, Bytes& out) {
    putU8(out, r.hour);
    putString(out, r.trainNumber);
    putU8(out, r.elementId);
}

TrainsetRecord decodeTrainset(const uint8_t* p) {
    TrainsetRecord r;
    r.hour = p[0];
    r.trainNumber = getString<6>(p + 1);
    r.elementId = p[8];
    return r;
}

bool trainInService(const World& w, std::string_view number) {
    for (int i = 1; i <= stationTrackCount; ++i)
        if (w.layout.stationTracks[i].trainNumber == number) return true;
    for (int i = 1; i <= simulatedLineSections; ++i)
        if (w.layout.lineSections[i].trainNumber == number && w.layout.lineSections[i].state == 'O') return true;
    for (int j = 1; j <= setRouteSlots; ++j)
        if (w.ilk.setRoutes[j].startId != 0 && w.ilk.setRoutes[j].trainNumber == number) return true;
    return false;
}

std::string continuationOf(const World& w, std::string_view trainNumber) {
    const std::string choice = continuationOn(trainNumber, w.tt.circulationDate);
    // At some start hours the plan has already put the day's train on the railway, run by
    // another set, when this set arrives to become it (a start at 07:00 in the season places
    // 8010 at KO while 8007 is on its way down to become 8010). Rather than being withdrawn,
    // the set runs as the entry's other train while that one is free.
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& c = circulationLists[k];
        if (trainNumber != c.train) continue;
        const char* other = choice == c.ifRuns ? c.otherwise : c.ifRuns;
        if (trainInService(w, choice) && !trainInService(w, other)) return other;
    }
    return choice;
}

void writeTrainsetPlan(World& w) {
    Bytes bytes;
    for (int k = 0; k < trainsetPlanLength; ++k) {
        const TrainsetPlanEntry& e = trainsetPlan[k];
        const char* train = nullptr;
        int element = 0;
        if (!plannedRecord(e, w.tt.circulationDate, &train, &element)) continue;
        TrainsetRecord r;
        r.hour = e.hour;
        r.trainNumber = train;
        r.elementId = uint8_t(element);
        encodeTrainset(r, bytes);
    }
    w.files().writeAll(dataFiles::trainsetPlan, bytes);
}

namespace {

// Whether the train can leave the track towards the next station of its run (or ends at the
// station). Without a route table nothing tells, and every track counts as one it can leave.
bool leavesTowardsNextStop(World& w, const StationTrack& t, std::string_view train) {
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
int freeTrackAt(World& w, int station, std::string_view train, const std::vector<TrainsetRecord>& hour) {
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = w.layout.stationTracks[i];
        if (t.elementId == 0 || t.stationIndex != station || t.trackKind != 'D' || !t.trainNumber.empty()) continue;
        if (w.layout.trackSections[t.section].state != 'V' || namedAtTheHour(hour, t.elementId)) continue;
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
SetPosition setPositionAt(World& w, std::string train, int minute) {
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

}  // namespace

void placeStandingTrain(World& w, int elementId, std::string_view trainNumber) {
    const int t = findStationTrack(w.layout, elementId);
    if (t == 0) return;
    StationTrack& track = w.layout.stationTracks[t];
    w.layout.trackSections[track.section].state = 'O';
    track.trainNumber = trainNumber;
    track.departureState = 'D';
    if (const std::optional<TimetableRecord> r = findTimetable(w, trainNumber); r && passesThrough(*r, track.stationIndex))
        track.departureState = 'A';
    departureChanged(w.layout, track);
    drawStandingTrain(w, elementId);
    appendProtocolRecord(w, 'P', w.console.simTime, trainsetStationNumber(elementId), track.trackLabel.view(), trainNumber);
}

int freeTrackFor(World& w, int station, std::string_view trainNumber) { return freeTrackAt(w, station, trainNumber, {}); }

void placeTrainsets(World& w) {
    const ConsoleState& c = w.console;
    setCirculationDate(w, c.simDay, c.simMonth, c.simYear);
    writeTrainsetPlan(w);
    const Bytes bytes = w.files().readRecords(dataFiles::trainsetPlan, trainsetRecordSize);
    std::vector<TrainsetRecord> hour;
    for (std::size_t at = 0; at < bytes.size(); at += trainsetRecordSize) {
        const TrainsetRecord r = decodeTrainset(bytes.data() + at);
        if (r.hour == c.startHour) hour.push_back(r);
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
        const SetPosition p = setPositionAt(w, n, c.startHour * 60);
        if (p.train.empty() || trainInService(w, p.train)) continue;
        const int element = freeTrackAt(w, p.station, p.train, hour);
        if (element != 0) placeStandingTrain(w, element, p.train);
    }
}
