// A train standing on the open line is named in the message bar, with the station it is
// waiting for, once it has stood a few minutes and again every few minutes while it stands;
// over the miniature railway LH - line sections 1, 2 - NJ.
#include <gtest/gtest.h>

#include "tests/traffic/traffic_fixture.h"

namespace {

std::vector<MiniTrain> trains() {
    return {
        {"8101", 'P', 1, 2, 50, 40, {1, 2}, {1500, 315}, {310, 1500}, "8103"},
        {"8103", 'P', 1, 2, 50, 40, {1, 2}, {1500, 325}, {320, 1500}, "8105"},
    };
}

// The message bar as showMessage leaves it with exactly this text.
bool barShows(MiniRailway& r, const std::string& text) {
    return messageBarArea(r.w().gfx()) == messageBarShowing(text);
}

// A train stopped on line section k: its tail time is idle, as in front of an entry signal.
void placeTrain(MiniRailway& r, int k, const std::string& number) {
    r.ls(k).state = LineSectionState::Occupied;
    r.ls(k).trainNumber = number;
    r.ls(k).freeTime = idleTime;
}

TEST(StandingTrain, AtTheEntrySignalIsNamedWithItsStationEveryThreeMinutesUntilItsRouteIsSet) {
    MiniRailway r("standing-signal", trains());
    World& w = r.w();
    w.console.simTime = at(5, 9);
    r.stand("8101", at(5, 10));
    r.setExitRoute("8101");
    // Ready at 05:10:00.1, out of the station 202 tenths later, at the signal after line section 1.
    const SimTime reachesSignal = at(5, 10) + 1 + 144 + 58 + 1080;
    r.runUntil(reachesSignal);
    ASSERT_TRUE(barShows(r, "Vlak 8101 nema postaveny vchod"));
    const int tones = r.messageTones();

    r.runUntil(reachesSignal + 3 * 600 - 1);
    EXPECT_EQ(r.messageTones(), tones);
    r.runUntil(reachesSignal + 3 * 600);
    EXPECT_EQ(r.messageTones(), tones + 1);
    EXPECT_TRUE(barShows(r, "Vlak 8101 nema postaveny vchod do zst. Nizky Jarabov, caka 3 min."));
    r.runUntil(reachesSignal + 6 * 600);
    EXPECT_EQ(r.messageTones(), tones + 2);
    EXPECT_TRUE(barShows(r, "Vlak 8101 nema postaveny vchod do zst. Nizky Jarabov, caka 6 min."));

    // The route is set: the train runs in and is not named again.
    r.runUntil(reachesSignal + 7 * 600);
    r.setEntryRoute();
    scheduleEntryTrain(w, 202);
    const SimTime arrival = w.console.simTime + 1080 + 58;
    r.runUntil(arrival);
    EXPECT_EQ(r.messageTones(), tones + 2);
    const auto events = r.protocol();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1].kind, 'P');
    EXPECT_EQ(events[1].train, "8101");
    EXPECT_EQ(events[1].time, arrival);
}

// The train behind a train that waits at the signal is held in the section before; it is
// named as standing on the line, and so is a train on a line that has lost its direction.
TEST(StandingTrain, OnTheLineIsNamedWithTheStationAhead) {
    MiniRailway r("standing-line", trains());
    World& w = r.w();
    w.console.simTime = at(5, 20);
    w.ilk.lineDirections[1] = LineDirection::P;
    placeTrain(r, 2, "8101");  // at the NJ signal since 05:20
    r.runUntil(at(5, 21));
    placeTrain(r, 1, "8103");
    r.ls(1).freeTime = at(5, 25);  // on its way, until its head finds line section 2 occupied
    r.ls(2).occupyTime = at(5, 21, 30);
    // Each is timed from the first scan that finds it standing, a tenth after it was placed.
    r.runUntil(at(5, 23) + 1);
    EXPECT_TRUE(barShows(r, "Vlak 8101 nema postaveny vchod do zst. Nizky Jarabov, caka 3 min."));
    r.runUntil(at(5, 24, 30));
    EXPECT_TRUE(barShows(r, "Vlak 8103 stoji na trati pred zst. Nizky Jarabov, caka 3 min."));
    EXPECT_NE(r.ls(1).freeTime, idleTime);  // held with its tail time moving on, not stopped

    // Line 1 without a direction: the train's own direction gives the station ahead.
    MiniRailway lost("standing-nodirection", trains());
    lost.w().console.simTime = at(5, 20);
    placeTrain(lost, 1, "8103");
    lost.runUntil(at(5, 23) + 1);
    EXPECT_TRUE(barShows(lost, "Vlak 8103 stoji na trati pred zst. Nizky Jarabov, caka 3 min."));
}

}  // namespace
