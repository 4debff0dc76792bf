// The automatic dispatcher works a miniature railway by clicks alone.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

RouteDefinition route(int start, int end, std::vector<int> path, int target) {
    RouteDefinition d;
    d.startId = uint8_t(start);
    d.endId = uint8_t(end);
    for (std::size_t i = 0; i < path.size(); ++i) d.pathSections[i] = uint8_t(path[i]);
    d.routeTarget = uint8_t(target);
    return d;
}

TEST(AutoDispatcher, SendsATrainOutAndBringsItInByClicks) {
    MiniRailway r("auto", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    Bytes ztb;
    encodeRoute(route(1, 104, {2}, 201), ztb);
    encodeRoute(route(201, 101, {2}, 1), ztb);
    encodeRoute(route(202, 108, {3, 4}, 4), ztb);
    w.files().writeAll("KVA.ZTB", ztb);
    w.autoDispatch.enabled = true;

    w.console.simTime = at(5, 0);
    r.stand("8101", at(5, 10));
    while (w.console.simTime < at(5, 20)) {
        ++w.console.simTime;
        scanTrackSections(w);
        scanLineSections(w);
        departureCheck(w);
        autoDispatch(w);
    }
    auto events = r.protocol();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, 'O');
    EXPECT_LT(events[0].time, at(5, 11));  // the exit route was set before the train was due
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].station, 2);
    EXPECT_EQ(r.njTrack().trainNumber, "8101");
    EXPECT_EQ(w.ilk.clickCount, 0);  // no half-made selection is left behind
}

TEST(AutoDispatcher, LeavesAPersonsPendingSelectionAlone) {
    MiniRailway r("auto-person", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    Bytes ztb;
    encodeRoute(route(1, 104, {2}, 201), ztb);
    w.files().writeAll("KVA.ZTB", ztb);
    w.autoDispatch.enabled = true;
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10), 'B');
    w.ilk.clickCount = 1;  // a person has clicked a start signal
    w.ilk.selectedStart = 5;
    autoDispatch(w);
    EXPECT_EQ(w.layout.signals[1].state, 'S');
    EXPECT_EQ(w.ilk.selectedStart, 5);
}

}  // namespace

namespace {

TEST(AutoDispatcher, NeverClicksARouteRecordThatReachesBeyondTheLayout) {
    MiniRailway r("auto-damaged", {{"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 316}, {310, 1500}, ""}});
    World& w = r.w();
    Bytes ztb;
    encodeRoute(route(1, 104, {200}, 201), ztb);  // a path section the layout does not have
    encodeRoute(route(201, 101, {2}, 1), ztb);
    encodeRoute(route(202, 108, {3, 4}, 4), ztb);
    w.files().writeAll("KVA.ZTB", ztb);
    // The reader refuses a file with such a record; the dispatcher keeps off it even so.
    for (std::size_t at = 0; at < ztb.size(); at += routeRecordSize) w.ilk.routeTable.push_back(decodeRoute(&ztb[at]));
    w.ilk.routeTableRead = true;
    w.autoDispatch.enabled = true;
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10), 'B');
    autoDispatch(w);
    EXPECT_EQ(w.layout.signals[1].state, 'S');
    EXPECT_EQ(w.ilk.clickCount, 0);
}

}  // namespace
