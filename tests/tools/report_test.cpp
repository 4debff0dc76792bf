// The punctuality report reads a protocol the way the simulation writes it.
#include <gtest/gtest.h>

#include "report/report.h"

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

SimTime t(int h, int m, int s = 0) { return (h * 3600 + m * 60 + s) * 10; }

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
