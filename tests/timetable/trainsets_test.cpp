#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "timetable/calendar.h"
#include "timetable/trainsets.h"
#include "tests/support/trainset_plan_rig.h"

namespace {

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
    w.layout.lineSections[19].state = LineSectionState::Occupied;
    EXPECT_EQ(continuationOf(w, "8007"), "8010");
    w.layout.lineSections[19].state = LineSectionState::Free;  // a line section keeps a number only while occupied
    EXPECT_EQ(continuationOf(w, "8007"), "8008");
    w.layout.stationTracks[23].trainNumber.clear();
    w.ilk.setRoutes[3].startId = 41;  // a set route holding the train counts as well
    w.ilk.setRoutes[3].trainNumber = "8010";
    EXPECT_EQ(continuationOf(w, "8007"), "8008");
    EXPECT_EQ(continuationOf(w, "8102"), "");
}

}  // namespace
