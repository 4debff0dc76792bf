// The punctuality report reads a protocol the way the simulation writes it.
#include <gtest/gtest.h>

#include "report/report.h"
#include "report/running_times.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

TimetableRecord train(const char* n, int origin, int dest, std::vector<int> st, std::vector<int> arr,
                      std::vector<int> dep) {
    TimetableRecord r;
    r.trainNumber = n;
    r.originStation = uint8_t(origin);
    r.destinationStation = uint8_t(dest);
    for (std::size_t j = 0; j < st.size(); ++j) {
        r.stopStation[j + 1] = uint8_t(st[j]);
        r.arrivalTime[j + 1] = uint16_t(arr[j]);
        r.departureTime[j + 1] = uint16_t(dep[j]);
    }
    return r;
}

SimTime t(int h, int m, int s = 0) { return at(h, m, s); }

TEST(Report, ReadsPlacementsTurnaroundsAndTheQuitForWhatTheyAre) {
    const std::vector<TimetableRecord> tt = {
        train("8101", 5, 1, {5, 3, 2, 1}, {1500, 310, 320, 335}, {305, 311, 321, 1500}),
        train("8103", 1, 8, {1, 2}, {1500, 400}, {345, 1500}),
        train("8105", 8, 1, {8, 7}, {1500, 400}, {330, 1500}),
    };
    const std::vector<ProtocolEvent> ev = {
        {'P', t(5, 0), 5, 3, "8101"},  // placed at the start
        {'P', t(5, 0), 8, 1, "8105"},  // placed, never leaves
        {'O', t(5, 6), 5, 3, "8101"},  // one minute late
        {'P', t(5, 10), 3, 1, "8101"},
        {'O', t(5, 11, 30), 3, 1, "8101"},
        {'P', t(5, 20), 2, 1, "8101"},
        {'O', t(5, 21), 2, 1, "8101"},
        {'P', t(5, 34), 1, 1, "8101"},
        {'O', t(5, 34), 1, 1, "8101"},  // turnaround at the destination
        {'P', t(5, 34), 1, 1, "8103"},
        {'O', t(6, 0), 1, 1, "8103"},   // the orderly quit
        {'O', t(6, 0), 8, 1, "8105"},
    };
    const std::vector<EventRole> roles = classifyEvents(ev);
    EXPECT_EQ(roles[0], EventRole::Placed);
    EXPECT_EQ(roles[2], EventRole::Departure);
    EXPECT_EQ(roles[8], EventRole::EndOfTrain);
    EXPECT_EQ(roles[9], EventRole::Placed);
    EXPECT_EQ(roles[10], EventRole::StillStanding);

    const PunctualityReport r = buildReport(ev, tt);
    EXPECT_EQ(r.departures, 3);
    EXPECT_EQ(r.arrivals, 3);
    ASSERT_EQ(r.trains.size(), 3u);
    const TrainReport& t8101 = r.trains[0];
    EXPECT_TRUE(t8101.reachedDestination);
    EXPECT_FALSE(t8101.neverArrived);
    EXPECT_EQ(t8101.stops[0].departureDelay, 600);
    EXPECT_EQ(t8101.stops[3].arrivalDelay, -600);
    EXPECT_DOUBLE_EQ(*r.medianDepartureDelay, 0.5);
    EXPECT_EQ(r.trains[1].train, "8105");
    EXPECT_TRUE(r.trains[1].neverLeft);  // due at 05:30, still standing at 06:00
    EXPECT_EQ(r.trains[2].train, "8103");
    EXPECT_FALSE(r.trains[2].neverLeft);  // due at 05:45: too close to the end to count
}

}  // namespace

namespace {

// A protocol's times are whatever 32 bits the file holds; the day after the last one lies
// beyond them, and the report still works it out.
TEST(Report, EventTimesAtTheEndsOfThirtyTwoBits) {
    const std::vector<TimetableRecord> tt = {train("8101", 5, 1, {5, 1}, {1500, 335}, {305, 1500})};
    const SimTime lastDay = SimTime(INT32_MAX / tenthsPerDay) * tenthsPerDay;
    const std::vector<ProtocolEvent> ev = {
        {'P', INT32_MIN, 5, 3, "8101"},
        {'O', lastDay + t(5, 6), 5, 3, "8101"},
        {'P', INT32_MAX - 1, 1, 1, "8101"},
        {'O', INT32_MAX, 1, 1, "8101"},
    };
    const PunctualityReport r = buildReport(ev, tt);
    ASSERT_EQ(r.trains.size(), 1u);
    ASSERT_EQ(r.trains[0].stops.size(), 2u);
    EXPECT_EQ(r.trains[0].stops[0].departureDelay, 600);
    EXPECT_FALSE(reportText(r).empty());
    EXPECT_FALSE(reportCsv(r).empty());
}

}  // namespace

namespace {

// A set taken out of service at its destination leaves it at the moment it arrives, and no
// next train is placed there: not a departure.
TEST(Report, ReadsAWithdrawnSetForWhatItIs) {
    const std::vector<TimetableRecord> tt = {train("8101", 5, 1, {5, 1}, {1500, 320}, {300, 1500}),
                                             train("8103", 5, 1, {5, 1}, {1500, 340}, {320, 1500})};
    const std::vector<ProtocolEvent> ev = {
        {'P', t(4, 50), 5, 1, "8101"}, {'P', t(4, 50), 5, 2, "8103"},
        {'O', t(5, 0, 20), 5, 1, "8101"}, {'P', t(5, 19), 1, 1, "8101"}, {'O', t(5, 19), 1, 1, "8101"},
        {'O', t(5, 20, 20), 5, 2, "8103"}, {'P', t(5, 39), 1, 1, "8103"},
    };
    const PunctualityReport r = buildReport(ev, tt);
    ASSERT_EQ(r.trains.size(), 2u);
    EXPECT_TRUE(r.trains[0].withdrawn);
    EXPECT_TRUE(r.trains[0].reachedDestination);
    EXPECT_FALSE(r.trains[1].withdrawn);
    EXPECT_EQ(r.withdrawn, 1);
    EXPECT_EQ(r.departures, 2);
    EXPECT_NE(reportText(r).find("8101   BJ -> LH  SUPRAVA ODSTAVENA"), std::string::npos);
}

// Every leg takes five minutes and every pull-out 20 s where nothing holds the train.
class FixedTimes : public RunningTimes {
public:
    std::optional<SimTime> leg(const TimetableRecord&, int, int, int, int) const override { return 3000; }
    std::optional<SimTime> pullOut(int, int) const override { return 200; }
};

const std::vector<TimetableRecord> threeStops = {
    train("8101", 5, 1, {5, 3, 1}, {1500, 310, 320}, {300, 311, 1500}),
    train("8103", 5, 1, {5, 3, 1}, {1500, 330, 340}, {320, 331, 1500}),
    train("8105", 5, 1, {5, 3, 1}, {1500, 350, 400}, {340, 351, 1500}),
};

TEST(Report, GivesArrivalFiguresAndTheWorstTrainsByStation) {
    const std::vector<ProtocolEvent> ev = {
        {'P', t(4, 50), 5, 1, "8101"}, {'P', t(4, 50), 5, 2, "8103"}, {'P', t(4, 50), 5, 3, "8105"},
        {'O', t(5, 0, 20), 5, 1, "8101"}, {'P', t(5, 9), 3, 1, "8101"},    // 1 min early
        {'O', t(5, 11, 20), 3, 1, "8101"}, {'P', t(5, 24), 1, 1, "8101"},  // 4 min late
        {'O', t(5, 20, 20), 5, 2, "8103"}, {'P', t(5, 30, 30), 3, 2, "8103"},  // 0.5 min late
        {'O', t(5, 31, 20), 3, 2, "8103"}, {'P', t(5, 42), 1, 2, "8103"},      // 2 min late
        {'O', t(5, 40, 20), 5, 3, "8105"}, {'P', t(5, 50), 3, 1, "8105"},      // on time
        {'O', t(5, 51, 20), 3, 1, "8105"}, {'P', t(6, 0), 1, 1, "8105"},       // on time
    };
    ReportOptions o;
    o.worstCount = 2;
    const PunctualityReport r = buildReport(ev, threeStops, o);
    EXPECT_EQ(r.arrivals, 6);
    ASSERT_TRUE(r.medianArrivalDelay && r.p95ArrivalDelay && r.worstArrivalDelay);
    EXPECT_DOUBLE_EQ(*r.medianArrivalDelay, 0.25);
    EXPECT_DOUBLE_EQ(*r.p95ArrivalDelay, 4.0);
    EXPECT_DOUBLE_EQ(*r.worstArrivalDelay, 4.0);
    ASSERT_EQ(r.worstArrivals.size(), 2u);
    EXPECT_EQ(r.worstArrivals[0].train, "8101");
    EXPECT_EQ(r.worstArrivals[0].station, 1);
    EXPECT_EQ(r.worstArrivals[0].delay, 2400);
    EXPECT_EQ(r.worstArrivals[1].train, "8103");
    EXPECT_EQ(r.worstArrivals[1].station, 1);
    EXPECT_DOUBLE_EQ(*r.worstDepartureDelay, 20 / 60.0);

    const std::string text = reportText(r);
    EXPECT_NE(text.find("prichodov median 0.2 min, 95 % 4.0 min, najviac 4.0 min (8101 LH)"), std::string::npos) << text;
    EXPECT_NE(text.find("Najvacsie meskania prichodov: 8101 LH +4.0, 8103 LH +2.0"), std::string::npos) << text;
}

TEST(Report, ListsTrainsHeldBeforeLeavingOnTheWayAndStillAtTheEnd) {
    const std::vector<ProtocolEvent> ev = {
        {'P', t(4, 50), 5, 1, "8101"}, {'P', t(4, 50), 5, 2, "8103"}, {'P', t(4, 50), 5, 3, "8105"},
        // 8101 leaves 4 min after its minute (held 3 min 40 s beyond the pull-out), runs on
        // unhindered, then stands 3 min 10 s on the way to LH.
        {'O', t(5, 4), 5, 1, "8101"}, {'P', t(5, 9), 3, 1, "8101"},
        {'O', t(5, 11, 20), 3, 1, "8101"}, {'P', t(5, 19, 30), 1, 1, "8101"},
        // 8103 is held 2 min at ZH: under the limit.
        {'O', t(5, 20, 20), 5, 2, "8103"}, {'P', t(5, 25, 20), 3, 2, "8103"},
        {'O', t(5, 33, 20), 3, 2, "8103"}, {'P', t(5, 38, 20), 1, 2, "8103"},
        // 8105 leaves and never arrives.
        {'O', t(5, 40, 20), 5, 3, "8105"},
        {'O', t(6, 0), 1, 1, "8101"},  // the orderly quit
    };
    FixedTimes times;
    ReportOptions o;
    o.times = &times;
    const PunctualityReport r = buildReport(ev, threeStops, o);
    ASSERT_EQ(r.longWaits.size(), 3u);
    const LongWait& first = r.longWaits[0];
    EXPECT_EQ(first.train, "8101");
    EXPECT_EQ(first.where, LongWait::BeforeLeaving);
    EXPECT_EQ(first.station, 5);
    EXPECT_EQ(first.since, t(5, 0));
    EXPECT_EQ(first.tenths, 2200);
    const LongWait& second = r.longWaits[1];
    EXPECT_EQ(second.where, LongWait::OnTheWay);
    EXPECT_EQ(second.fromStation, 3);
    EXPECT_EQ(second.station, 1);
    EXPECT_EQ(second.tenths, 1900);
    EXPECT_FALSE(second.stillWaiting);
    const LongWait& third = r.longWaits[2];
    EXPECT_EQ(third.train, "8105");
    EXPECT_EQ(third.station, 3);
    EXPECT_TRUE(third.stillWaiting);
    EXPECT_EQ(third.since, t(5, 45, 20));
    EXPECT_EQ(third.tenths, t(6, 0) - t(5, 45, 20));

    const std::string text = reportText(r);
    EXPECT_NE(text.find("Dlho cakali (viac ako 3.0 min): 3"), std::string::npos) << text;
    EXPECT_NE(text.find("ZH -> LH na trati alebo pred vchodom"), std::string::npos) << text;
    EXPECT_NE(text.find("caka este na konci"), std::string::npos) << text;

    // Without the layout's running times only the waits before leaving are seen, from the minute.
    const PunctualityReport plain = buildReport(ev, threeStops);
    ASSERT_EQ(plain.longWaits.size(), 1u);
    EXPECT_EQ(plain.longWaits[0].tenths, 2400);
}

}  // namespace

namespace {

// The yardstick is what the movement code does: a train that nothing holds takes exactly the
// measured times on a miniature railway.
TEST(ReportRunningTimes, AreTheTimesOfATrainThatNothingHolds) {
    MiniRailway r("report-times", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    r.writeRoutes(MiniRailway::routes());
    w.console.simTime = at(5, 0);
    r.stand("8101", at(5, 10), DepartureStage::WithinTwoMinutes);
    r.setExitRoute("8101");
    r.setEntryRoute();
    r.runUntil(at(5, 20));
    const auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);

    const TimetableRecord rec = findTimetable(w, "8101").value();
    const LayoutRunningTimes times(w);
    EXPECT_EQ(times.pullOut(1, 1), events[0].time - (at(5, 10) + 1));
    EXPECT_EQ(times.leg(rec, 1, 1, 2, 1), events[1].time - events[0].time);
    EXPECT_EQ(times.leg(rec, 1, 1, 2, 0), events[1].time - events[0].time);  // not arrived: the quickest way in
    EXPECT_EQ(times.leg(rec, 1, 7, 2, 1), std::nullopt);                     // no such track
}

}  // namespace
