// The trainset plan and the circulation lists, and KVA.SUP written from them for the date.
#include "timetable/trainsets.h"

#include <string>
#include <vector>

#include "common/data_files.h"
#include "timetable/timetable_run.h"
#include "layout/records.h"
#include "timetable/calendar.h"

// Rows are grouped by start hour, and their order here is the order of the records in the file. A
// row with three values is written on every date. {6, "8005", 148, "8005"} is written only on days
// when 8005 runs. {7, "8107", 135, "8107", "8157", 139} puts 8107 on 135 when 8107 runs, and
// otherwise 8157 on 139. The condition may be a different train from the one placed, as in {18,
// "2000", 152, "8033"}.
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
// Other files see the array only as an extern of unknown size, so the count has to be taken here.
const int trainsetPlanLength = sizeof trainsetPlan / sizeof trainsetPlan[0];

// The second text is both the condition and the result: 8104 continues as 8107 on days when 8107
// runs, otherwise as 8157. The plan's conditional rows make the same choice for sets already
// placed (8107 or 8157 at hour 7), so a pair changed here must be changed there too. Keep the keys
// unique, because the date lookup stops at the first match.
const CirculationEntry circulationLists[] = {
    {"1010", "8114", "N8112"}, {"8056", "8057", "8059"}, {"8013", "8054", "8014"},
    {"8017", "8018", "8020"},  {"8007", "8010", "8008"}, {"8008", "8051", "8009"},
    {"8104", "8107", "8157"},  {"8205", "8111", "8181"}, {"8120", "8123", "N8121"},
    {"8132", "8137", "N8135"},
    // Keyed by texts no train number can be (longer than six characters): never found.
    {"depo na 8002", "8002", "XXXX"}, {"depo na 8108", "8108", "N8106"}, {"depo na 8114", "8114", "N8112"},
};
const int circulationListLength = sizeof circulationLists / sizeof circulationLists[0];

// Both outputs are set even when the result is false, and `train` is then null, so callers must
// test the result before using it.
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

// Depends on the date alone; continuationOf also looks at which trains are already on the railway.
std::string continuationOn(std::string_view trainNumber, const CirculationDate& date) {
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& c = circulationLists[k];
        // The chosen text becomes a std::string, so neither continuation of an entry may be null.
        if (trainNumber == c.train) return runsOn(c.ifRuns, date) ? c.ifRuns : c.otherwise;
    }
    return {};
}

// Elements outside these ranges give 0, among them the depot tracks 103 and 151. A plan row on a
// new element needs its number added here.
int trainsetStationNumber(int e) {
    if (e == 101 || e == 102) return 1;
    if (e == 108 || e == 109) return 2;
    if (e == 113 || e == 114) return 3;
    if (e == 116 || e == 117) return 4;
    if (e >= 123 && e <= 126) return 5;
    if (e == 129 || e == 130) return 6;
    if (e == 135 || e == 136) return 7;
    // Two separate ranges: 142 and 143 lie between them and give 0.
    if ((e >= 139 && e <= 141) || (e >= 144 && e <= 148)) return 8;
    if (e == 152 || e == 153) return 9;
    return 0;
}

// The order of the three writes is the file format: hour at byte 0, number from byte 1, element at
// byte 8. decodeTrainset reads by these fixed offsets, so the two must change together.
void encodeTrainset(const TrainsetRecord& r, Bytes& out) {
    putU8(out, r.hour);
    putString(out, r.trainNumber);
    putU8(out, r.elementId);
}

// The caller must supply nine readable bytes; the pointer carries no length to check against.
TrainsetRecord decodeTrainset(const uint8_t* p) {
    TrainsetRecord r;
    r.hour = p[0];
    r.trainNumber = getString<6>(p + 1);
    r.elementId = p[8];
    return r;
}

// Looks on the station tracks, then the line sections, then the set routes. The number must not be
// empty, since a vacant track carries an empty number and would match.
bool trainInService(TimetableRun w, std::string_view number) {
    for (int i = 1; i <= stationTrackCount; ++i)
        if (w.layout.stationTracks[i].trainNumber == number) return true;
    // A number on a section counts only while the section is occupied.
    for (int i = 1; i <= simulatedLineSections; ++i)
        if (w.layout.lineSections[i].trainNumber == number && w.layout.lineSections[i].state == LineSectionState::Occupied) return true;
    return w.routeIsSetFor(number);
}

// The answer can change during a run, because it depends on the trains in service as well as on
// the date. A train without an entry gets an empty text.
std::string continuationOf(TimetableRun w, std::string_view trainNumber) {
    const std::string choice = continuationOn(trainNumber, w.tt.circulationDate);
    // At some start hours the plan has already put the day's train on the railway, run by
    // another set, when this set arrives to become it (a start at 07:00 in the season places
    // 8010 at KO while 8007 is on its way down to become 8010). Rather than being withdrawn,
    // the set runs as the entry's other train while that one is free.
    for (int k = 0; k < circulationListLength; ++k) {
        const CirculationEntry& c = circulationLists[k];
        if (trainNumber != c.train) continue;
        // `choice` is a std::string, so this compares the characters and not the addresses of the
        // literals.
        const char* other = choice == c.ifRuns ? c.otherwise : c.ifRuns;
        // The swap needs both halves: if 8007 should become 8010 and 8010 is in service, it
        // becomes 8008 only while 8008 is not. With both in service the date's choice stands.
        if (trainInService(w, choice) && !trainInService(w, other)) return other;
    }
    return choice;
}

// Writes the records of all start hours, not just one, for the circulation date, which must
// therefore be set before the call.
void writeTrainsetPlan(TimetableRun w) {
    Bytes bytes;
    for (int k = 0; k < trainsetPlanLength; ++k) {
        const TrainsetPlanEntry& e = trainsetPlan[k];
        const char* train = nullptr;
        int element = 0;
        // A row that yields nothing is skipped without a placeholder, so the nine-byte records
        // stay contiguous. It also keeps the null `train` from reaching the assignment below.
        if (!plannedRecord(e, w.tt.circulationDate, &train, &element)) continue;
        TrainsetRecord r;
        r.hour = e.hour;
        r.trainNumber = train;
        // The table stores element ids as uint8_t, so narrowing the int back loses nothing.
        r.elementId = uint8_t(element);
        encodeTrainset(r, bytes);
    }
    // The file is written once, after the whole table has been encoded in memory.
    w.files().writeAll(dataFiles::trainsetPlan, bytes);
}
