// A night on the railway's own data: from 22:00 the evening trains are worked by clicks, turn
// into the next morning's trains at their destinations, and past midnight nothing wakes up
// before its time.
#include <gtest/gtest.h>

#include <map>

#include "tests/traffic/traffic_fixture.h"

namespace {

const CalendarDate firstDay{2001, 6, 10};

struct Change {
    SimTime time;
    std::string train;
    DepartureStage stage;
};

TEST(Overnight, TrainsAndDepotRunsOfTheNextMorningKeepTheirTimes) {
    RailwayRun r("overnight", firstDay, 22);
    World& w = r.w;
    r.faster(4);  // nine simulated seconds a second

    // 8136 KL track 1 -> OJ (there it becomes 8103 of the next morning).
    r.setRoute(27, 137);
    r.setRoute(214, 141);
    // 8164 LH track 1 -> BJ, through NJ and ZH without stopping (it becomes 8161).
    r.until(at(22, 5));
    r.setRoute(1, 104);
    r.setRoute(202, 109);
    r.setRoute(6, 110);
    r.setRoute(204, 114);
    r.setRoute(9, 115);
    r.setRoute(208, 124);
    // 8041 OJ cog track 9 -> KO, where it becomes 2002 into the depot at 22:46.
    r.until(at(22, 25));
    r.setRoute(39, 149);
    r.setRoute(216, 152);
    r.until(at(22, 42));
    r.setRoute(40, 151);

    // Every change of a departure stage and every depot prompt that opens.
    std::vector<Change> changes;
    std::vector<std::pair<SimTime, std::string>> offers;
    std::map<int, DepartureStage> stages;
    bool promptOpen[2] = {};
    r.onPass = [&] {
        for (int i = 1; i <= stationTrackCount; ++i) {
            const StationTrack& t = w.layout.stationTracks[i];
            DepartureStage& before = stages[i];
            if (t.departureState != before && !t.trainNumber.empty())
                changes.push_back({w.console.simTime, t.trainNumber.str(), t.departureState});
            before = t.departureState;
        }
        for (int d = 0; d < 2; ++d) {
            if (w.traffic.depots[d].depotPromptOpen && !promptOpen[d])
                offers.push_back({w.console.simTime, w.traffic.depots[d].depotRunTrain.str()});
            promptOpen[d] = w.traffic.depots[d].depotPromptOpen;
        }
    };
    r.until(onDay(1, 6, 0));
    ASSERT_EQ(r.run(), 0);

    // The evening's trains ran and turned round.
    const auto events = r.protocol();
    auto turnedInto = [&](const std::string& train) {
        for (std::size_t i = 1; i < events.size(); ++i)
            if (events[i - 1].kind == 'O' && events[i - 1].train == train && events[i].kind == 'P' &&
                events[i].time == events[i - 1].time && events[i].time < onDay(1, 0, 0))
                return events[i].train;
        return std::string();
    };
    EXPECT_EQ(turnedInto("8136"), "8103");
    EXPECT_EQ(turnedInto("8164"), "8161");
    EXPECT_EQ(turnedInto("8041"), "2002");
    bool depotTrainLeft = false;
    for (const RecordedEvent& e : events) depotTrainLeft |= e.kind == 'O' && e.train == "2002" && e.time < onDay(0, 23, 0);
    EXPECT_TRUE(depotTrainLeft);

    // Between 23:00 and the first morning train's five-minute mark nothing changes.
    for (const Change& c : changes)
        EXPECT_FALSE(c.time >= at(23, 0) && c.time < onDay(1, 4, 20)) << c.train << " turned " << static_cast<char>(c.stage) << " at " << c.time;
    // The morning trains become ready at their own minutes, within one step of the clock.
    auto readyAt = [&](const std::string& train) {
        for (const Change& c : changes)
            if (c.train == train && c.stage == DepartureStage::Ready && c.time >= onDay(1, 0, 0)) return c.time;
        return SimTime(0);
    };
    for (const char* train : {"8161", "8103", "8200"}) {
        const SimTime due = tenthsPerDay + findTimetable(w, train).value().departureTime[1] * tenthsPerMinute;
        EXPECT_GT(readyAt(train), due) << train;
        EXPECT_LE(readyAt(train), due + 10) << train;
    }
    // The depots' schedules start again at their first runs of the new day.
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].second, "1000");
    EXPECT_GE(offers[0].first, onDay(1, 3, 42));
    EXPECT_LE(offers[0].first, onDay(1, 3, 42) + 10);
    EXPECT_EQ(offers[1].second, "2001");
    EXPECT_GE(offers[1].first, onDay(1, 4, 23));
    EXPECT_LE(offers[1].first, onDay(1, 4, 23) + 10);
}

}  // namespace
