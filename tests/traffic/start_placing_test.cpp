// Placing the trainsets at start-up: the plan's sets on their tracks for the start hour and
// date, each recorded in the protocol, and the circulation date they set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/support/trainset_plan_rig.h"
#include "tests/traffic/traffic_fixture.h"
#include "timetable/calendar.h"
#include "timetable/trainsets.h"

namespace {

TEST(PlaceTrainsets, SixOClockDependsOn8005) {
    PlanRig summer("six-summer", 10, 6, 2001, 6);
    summer.placeTrainsets();
    EXPECT_EQ(summer.track(148).trainNumber.view(), "8005");
    EXPECT_EQ(summer.track(148).departureState, DepartureStage::Waiting);
    EXPECT_EQ(summer.w().layout.trackSections[summer.track(148).section].state, TrackSectionState::Occupied);

    PlanRig may("six-may", 1, 5, 2002, 6);
    may.placeTrainsets();
    EXPECT_TRUE(may.track(148).trainNumber.empty());
    EXPECT_EQ(may.w().layout.trackSections[may.track(148).section].state, TrackSectionState::Free);
}

TEST(PlaceTrainsets, SevenOClockWithout8107Puts8157OnOj2) {
    PlanRig rig("seven", 10, 6, 2001, 7);  // a Sunday: 8107 does not run
    ASSERT_FALSE(runsOn("8107", {10, 6, 2001}));
    rig.placeTrainsets();
    EXPECT_EQ(rig.track(139).trainNumber.view(), "8157");
    EXPECT_TRUE(rig.track(135).trainNumber.empty());
}

TimetableRecord run(const char* number, std::vector<std::array<int, 3>> stops, const char* next, char direction = 'L') {
    TimetableRecord r;
    r.trainNumber = number;
    r.direction = static_cast<Direction>(direction);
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
        rig.placeTrainsets();
        EXPECT_EQ(rig.track(c.hour == 15 ? 108 : 130).trainNumber.view(), c.hour == 15 ? "N8119" : "N8124") << c.what;
        std::vector<std::string> recorded;
        for (const ProtocolEvent& p : readProtocol(rig.w())) recorded.push_back(p.train);
        const char* replaced = c.hour == 15 ? "8119" : "8125";
        if (c.placed) {
            EXPECT_EQ(rig.track(c.element).trainNumber.view(), c.placed) << c.what;
            EXPECT_EQ(rig.w().layout.trackSections[rig.track(c.element).section].state, TrackSectionState::Occupied) << c.what;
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
    rig.placeTrainsets();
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

TEST(PlaceTrainsets, ATrainThatPassesTheStationIsReadyAtOnce) {
    PlanRig rig("pass", 10, 6, 2001, 5);
    TimetableRecord passing;
    passing.trainNumber = "8102";
    passing.originStation = 1;
    passing.destinationStation = 8;
    passing.direction = Direction::P;
    passing.maxSpeed = 50;
    passing.trainLength = 45;
    const uint8_t stops[] = {1, 6, 8};
    for (int j = 0; j < 3; ++j) passing.stopStation[j + 1] = stops[j];
    passing.departureTime[2] = passMark;
    passing.arrivalTime[2] = passMark;
    rig.timetable({passing});
    rig.placeTrainsets();
    EXPECT_EQ(rig.track(129).trainNumber.view(), "8102");
    EXPECT_EQ(rig.track(129).departureState, DepartureStage::Ready);
    EXPECT_EQ(rig.track(101).departureState, DepartureStage::Waiting);  // 8160: not in this timetable
}

TEST(Circulation, TheDateStaysTheStartDateAfterMidnight) {
    PlanRig rig("midnight", 16, 9, 2001, 23);
    rig.placeTrainsets();
    rig.w().console.simTime += tenthsPerDay;  // the clock has passed midnight into 17.09.
    rig.w().console.simDay = 17;
    EXPECT_TRUE(runsToday(rig.w().tt, "8005"));
    EXPECT_EQ(continuationOf(rig.w(), "8205"), "8111");
}

}  // namespace
