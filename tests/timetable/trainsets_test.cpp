#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "timetable/calendar.h"
#include "timetable/trainsets.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string freshDir(const std::string& name) {
    const std::filesystem::path dir = scratchDir("trainsets-" + name);
    return dir.string();
}

struct Placed {
    uint8_t hour;
    std::string train;
    int element;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> readSup(World& w) {
    std::vector<Placed> out;
    const Bytes b = w.files().readRecords("KVA.SUP", trainsetRecordSize);
    for (std::size_t at = 0; at < b.size(); at += trainsetRecordSize) {
        const TrainsetRecord r = decodeTrainset(b.data() + at);
        out.push_back({r.hour, r.trainNumber.str(), r.elementId});
    }
    return out;
}

std::vector<ProtocolEvent> readProtocol(World& w) {
    return decodeProtocol(w.files().readRecords("PROTOKOL.DAT", protocolRecordSize));
}

// Every station track the plan names, with its track section, station and the label it has
// on the diagram, and a timetable for the trains a test looks at.
class PlanRig {
public:
    PlanRig(const std::string& name, int day, int month, int year, int hour)
        : pc_(freshDir(name), CalendarDate{year, month, day}, 0), w_(pc_) {
        const std::pair<int, const char*> tracks[] = {
            {101, "1"}, {102, "2"}, {108, "1"}, {109, "2"}, {113, "3"}, {114, "1"}, {116, "1"},
            {117, "2"}, {123, "3"}, {124, "1"}, {125, "2"}, {126, "4"}, {129, "2"}, {130, "1"},
            {135, "1"}, {136, "3"}, {139, "2"}, {140, "1"}, {141, "3"}, {147, "11"}, {148, "9"},
            {152, "1"}, {153, "2"}};
        int k = 0;
        for (auto [element, label] : tracks) {
            ++k;
            StationTrack& t = w_.layout.stationTracks[k];
            t.section = uint8_t(k);
            t.elementId = uint8_t(element);
            t.stationIndex = uint8_t(trainsetStationNumber(element));
            t.trackKind = 'D';
            t.trackLabel = label;
            t.departureTime = idleTime;
            w_.layout.trackSections[k].state = 'V';
        }
        ConsoleState& c = w_.console;
        c.simDay = uint16_t(day);
        c.simMonth = uint16_t(month);
        c.simYear = uint16_t(year);
        c.startHour = uint16_t(hour);
        c.simTime = hour * 36000;
        createProtocol(w_);
        timetable({});
    }

    void timetable(const std::vector<TimetableRecord>& records) {
        Bytes gvd;
        for (const TimetableRecord& r : records) encodeTimetable(r, gvd);
        w_.files().writeAll("KVA.GVD", gvd);
    }

    World& w() { return w_; }
    const StationTrack& track(int element) { return w_.layout.stationTracks[findStationTrack(w_.layout, element)]; }

private:
    HeadlessPlatform pc_;
    World w_;
};

// The expected KVA.SUP: the plan's records in order, each condition read off the month
// strings directly.
std::vector<Placed> expectedSup(const CirculationDate& d) {
    std::vector<Placed> out;
    for (int k = 0; k < trainsetPlanLength; ++k) {
        const TrainsetPlanEntry& e = trainsetPlan[k];
        bool runs = true;
        if (e.condition != nullptr) {
            const int g = calendarGroupOf(e.condition);
            runs = g >= 0 && monthString(g, d.year, d.month)[d.day - 1] == 'I';
        }
        if (runs) out.push_back({e.hour, e.train, e.elementId});
        else if (e.otherwise != nullptr)
            out.push_back({e.hour, e.otherwise, e.otherwiseElement ? e.otherwiseElement : e.elementId});
    }
    return out;
}

TEST(TrainsetPlan, KvaSupHoldsThePlanEvaluatedForTheDate) {
    for (CirculationDate d : {CirculationDate{10, 6, 2001}, CirculationDate{1, 5, 2002}}) {
        PlanRig rig("sup-" + std::to_string(d.year), d.day, d.month, d.year, 6);
        setCirculationDate(rig.w().tt, d.day, d.month, d.year);
        writeTrainsetPlan(rig.w());
        EXPECT_EQ(readSup(rig.w()), expectedSup(d)) << d.day << "." << d.month << "." << d.year;
    }
}

TEST(TrainsetPlan, ConditionsOfTheTwoDates) {
    const std::vector<Placed> summer = expectedSup({10, 6, 2001});
    const std::vector<Placed> may = expectedSup({1, 5, 2002});
    auto has = [](const std::vector<Placed>& v, Placed p) { return std::find(v.begin(), v.end(), p) != v.end(); };
    EXPECT_TRUE(has(summer, {6, "8005", 148}));
    EXPECT_FALSE(has(may, {6, "8005", 148}));
    EXPECT_TRUE(has(summer, {7, "8157", 139}));  // no 8107 on a Sunday
    EXPECT_TRUE(has(may, {7, "8107", 135}));     // a school day
    EXPECT_TRUE(has(may, {9, "N8106", 124}));    // off season
    EXPECT_TRUE(has(summer, {9, "8108", 124}));
    // 8060 follows 8057, not its own group: neither summer nor May has it.
    EXPECT_FALSE(has(summer, {17, "8060", 152}));
    EXPECT_TRUE(has(expectedSup({20, 12, 2001}), {17, "8060", 152}));
    EXPECT_EQ(summer.size(), 154u);  // counted off the plan by hand
}

TEST(PlaceTrainsets, SixOClockDependsOn8005) {
    PlanRig summer("six-summer", 10, 6, 2001, 6);
    placeTrainsets(summer.w());
    EXPECT_EQ(summer.track(148).trainNumber.view(), "8005");
    EXPECT_EQ(summer.track(148).departureState, 'D');
    EXPECT_EQ(summer.w().layout.trackSections[summer.track(148).section].state, 'O');

    PlanRig may("six-may", 1, 5, 2002, 6);
    placeTrainsets(may.w());
    EXPECT_TRUE(may.track(148).trainNumber.empty());
    EXPECT_EQ(may.w().layout.trackSections[may.track(148).section].state, 'V');
}

TEST(PlaceTrainsets, SevenOClockWithout8107Puts8157OnOj2) {
    PlanRig rig("seven", 10, 6, 2001, 7);  // a Sunday: 8107 does not run
    ASSERT_FALSE(runsOn("8107", {10, 6, 2001}));
    placeTrainsets(rig.w());
    EXPECT_EQ(rig.track(139).trainNumber.view(), "8157");
    EXPECT_TRUE(rig.track(135).trainNumber.empty());
}

TimetableRecord run(const char* number, std::vector<std::array<int, 3>> stops, const char* next, char direction = 'L') {
    TimetableRecord r;
    r.trainNumber = number;
    r.direction = direction;
    r.maxSpeed = 50;
    r.trainLength = 45;
    for (std::size_t j = 0; j < stops.size(); ++j) {
        r.stopStation[j + 1] = uint8_t(stops[j][0]);
        r.arrivalTime[j + 1] = uint16_t(stops[j][1]);
        r.departureTime[j + 1] = uint16_t(stops[j][2]);
    }
    r.originStation = uint8_t(stops.front()[0]);
    r.destinationStation = uint8_t(stops.back()[0]);
    r.nextTrain = next;
    return r;
}

// At 15:00 and 16:00 two records of the plan name one track: the later train stands there,
// and the earlier record's set goes to a free track of the station where its timetable has
// it at the hour, as the train it runs then; a set out on the line then is not placed.
TEST(PlaceTrainsets, AReplacedRecordsSetStandsWhereItsTimetableHasIt) {
    const int none = noTimeMark;
    struct Case {
        const char* what;
        int hour;
        std::vector<TimetableRecord> timetable;
        const char* placed;  // nullptr: nothing beyond the plan's other records
        int element;
    } cases[] = {
        {"8125 stands at HR at 16:00: HR 2 is free", 16,
         {run("8125", {{8, none, 928}, {6, 946, 961}, {1, 1012, none}}, "8130")}, "8125", 129},
        {"8119 has reached LH and stands there as 8126", 15,
         {run("8119", {{8, none, 802}, {1, 878, none}}, "8126"), run("8126", {{1, none, 932}, {8, 1000, none}}, "8131", 'P')},
         "8126", 101},
        {"8119 is on the line at 15:00", 15, {run("8119", {{8, none, 880}, {1, 908, none}}, "8126")}, nullptr, 0},
    };
    for (const Case& c : cases) {
        PlanRig rig(std::string("replaced-") + std::to_string(c.hour) + (c.placed ? c.placed : "none"), 10, 6, 2001, c.hour);
        rig.timetable(c.timetable);
        placeTrainsets(rig.w());
        EXPECT_EQ(rig.track(c.hour == 15 ? 108 : 130).trainNumber.view(), c.hour == 15 ? "N8119" : "N8124") << c.what;
        std::vector<std::string> recorded;
        for (const ProtocolEvent& p : readProtocol(rig.w())) recorded.push_back(p.train);
        const char* replaced = c.hour == 15 ? "8119" : "8125";
        if (c.placed) {
            EXPECT_EQ(rig.track(c.element).trainNumber.view(), c.placed) << c.what;
            EXPECT_EQ(rig.w().layout.trackSections[rig.track(c.element).section].state, 'O') << c.what;
        }
        const int records = int(std::count(recorded.begin(), recorded.end(), c.placed ? c.placed : ""));
        EXPECT_EQ(records, c.placed ? 1 : 0) << c.what;
        if (!c.placed || std::string(c.placed) != replaced) {
            EXPECT_EQ(std::count(recorded.begin(), recorded.end(), replaced), 0) << c.what;
        }
    }
}

TEST(PlaceTrainsets, ProtocolRecordsCarryTheStationNumbersOfThePlanElements) {
    PlanRig rig("protocol", 10, 6, 2001, 6);
    placeTrainsets(rig.w());
    const std::vector<ProtocolEvent> got = readProtocol(rig.w());
    // Hour 6 on 10.06.2001, in plan order.
    const std::vector<std::pair<std::string, int>> expected = {
        {"8160", 2}, {"8103", 2}, {"8104", 7}, {"8105", 8}, {"8203", 4}, {"8004", 9}, {"8005", 8}};
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, 'P');
        EXPECT_EQ(got[k].time, 6 * 36000);
        EXPECT_EQ(got[k].train, expected[k].first);
        EXPECT_EQ(got[k].station, expected[k].second) << got[k].train;
    }
    EXPECT_EQ(got[0].track, 2);   // NJ track 2
    EXPECT_EQ(got[6].track, 9);   // OJ track 9
}

// The station a placed set is recorded at is the station the railway's data gives its track:
// every track the plan puts a set on, by either of its entries, belongs to a station, and no
// siding or depot track is taken for one.
TEST(PlaceTrainsets, EveryPlanTrackIsRecordedAtItsStationOfTheRailway) {
    const char* env = std::getenv("STAVADLO_DATA");
    Files data(env ? env : STAVADLO_BINARY_DIR "/share/stavadlo");
    auto layout = std::make_unique<LayoutTables>();
    readLayoutFiles(data, *layout);
    for (int k = 0; k < trainsetPlanLength; ++k)
        for (int element : {int(trainsetPlan[k].elementId), int(trainsetPlan[k].otherwiseElement)}) {
            if (element == 0) continue;
            SCOPED_TRACE(std::string(trainsetPlan[k].train) + " on " + std::to_string(element));
            const int i = findStationTrack(*layout, element);
            ASSERT_NE(i, 0);
            EXPECT_NE(trainsetStationNumber(element), 0);
            EXPECT_EQ(trainsetStationNumber(element), layout->stationTracks[i].stationIndex);
        }
    for (int i = 1; i <= stationTrackCount; ++i) {
        const StationTrack& t = layout->stationTracks[i];
        const int station = trainsetStationNumber(t.elementId);
        if (station != 0) {
            EXPECT_EQ(station, t.stationIndex) << "track " << int(t.elementId);
        }
        if (t.trackKind == 'S' || t.trackKind == 'T') {
            EXPECT_EQ(station, 0) << "track " << int(t.elementId);
        }
    }
    for (int element : {0, 100, 154, 201}) EXPECT_EQ(trainsetStationNumber(element), 0) << element;
}

TEST(PlaceTrainsets, ATrainThatPassesTheStationIsReadyAtOnce) {
    PlanRig rig("pass", 10, 6, 2001, 5);
    TimetableRecord passing;
    passing.trainNumber = "8102";
    passing.originStation = 1;
    passing.destinationStation = 8;
    passing.direction = 'P';
    passing.maxSpeed = 50;
    passing.trainLength = 45;
    const uint8_t stops[] = {1, 6, 8};
    for (int j = 0; j < 3; ++j) passing.stopStation[j + 1] = stops[j];
    passing.departureTime[2] = passMark;
    passing.arrivalTime[2] = passMark;
    rig.timetable({passing});
    placeTrainsets(rig.w());
    EXPECT_EQ(rig.track(129).trainNumber.view(), "8102");
    EXPECT_EQ(rig.track(129).departureState, 'A');
    EXPECT_EQ(rig.track(101).departureState, 'D');  // 8160: not in this timetable
}

TEST(Circulation, ContinuationsDependOnTheStartDate) {
    struct Case {
        const char* train;
        CirculationDate date;
        const char* next;
    } cases[] = {
        {"8104", {10, 6, 2001}, "8157"}, {"8104", {11, 6, 2001}, "8107"},
        {"1010", {10, 6, 2001}, "8114"}, {"1010", {1, 5, 2002}, "N8112"},
        {"8056", {20, 12, 2001}, "8057"}, {"8056", {10, 6, 2001}, "8059"},
        {"8007", {1, 5, 2002}, "8010"},  {"8007", {2, 5, 2002}, "8008"},
        {"8008", {2, 5, 2002}, "8009"},  {"8017", {10, 6, 2001}, "8018"},
        {"8205", {1, 5, 2002}, "8181"},  {"8132", {1, 5, 2002}, "N8135"},
        {"8102", {10, 6, 2001}, ""},     {"depo na 8002", {10, 6, 2001}, "8002"},
    };
    for (const Case& c : cases) EXPECT_EQ(continuationOn(c.train, c.date), c.next) << c.train;
}

TEST(Circulation, TheDateStaysTheStartDateAfterMidnight) {
    PlanRig rig("midnight", 16, 9, 2001, 23);
    placeTrainsets(rig.w());
    rig.w().console.simTime += tenthsPerDay;  // the clock has passed midnight into 17.09.
    rig.w().console.simDay = 17;
    EXPECT_TRUE(runsToday(rig.w().tt, "8005"));
    EXPECT_EQ(continuationOf(rig.w(), "8205"), "8111");
}

}  // namespace

namespace {

// A start at 07:00 in the season places 8010 at KO while 8007 comes down to become it: the
// set runs as the list's other train while that one is free, and as the day's train otherwise.
TEST(Circulation, ASetWhoseListTrainAlreadyRunsTakesTheOtherTrain) {
    PlanRig rig("taken", 10, 6, 2001, 7);
    setCirculationDate(rig.w().tt, 10, 6, 2001);
    World& w = rig.w();
    EXPECT_EQ(continuationOf(w, "8007"), "8010");
    w.layout.stationTracks[23].trainNumber = "8010";  // KO 2
    EXPECT_EQ(continuationOf(w, "8007"), "8008");
    w.layout.lineSections[19].trainNumber = "8008";  // both are running: the day's train, withdrawn at the turnaround
    w.layout.lineSections[19].state = 'O';
    EXPECT_EQ(continuationOf(w, "8007"), "8010");
    w.layout.lineSections[19].state = 'V';  // a line section keeps a number only while occupied
    EXPECT_EQ(continuationOf(w, "8007"), "8008");
    w.layout.stationTracks[23].trainNumber.clear();
    w.ilk.setRoutes[3].startId = 41;  // a set route holding the train counts as well
    w.ilk.setRoutes[3].trainNumber = "8010";
    EXPECT_EQ(continuationOf(w, "8007"), "8008");
    EXPECT_EQ(continuationOf(w, "8102"), "");
}

}  // namespace
