// Cancelling a route with a right click: the release delay and its indicator, what expiry
// frees and which line it gives back, and taking the cancellation back with a click.
#include <gtest/gtest.h>

#include "tests/interlocking/ilk_fixture.h"

namespace {

using namespace ilk;

// The indicator boxes in the lower left corner are blank while no delay of their kind runs.
bool boxBlank(MiniInterlocking& m, char kind) {
    const int y = kind == 'A' ? 423 : 463;
    for (int yy = y; yy <= y + 14; ++yy)
        for (int x = 3; x <= 53; ++x)
            if (m.w().gfx().getPixel(x, yy) != Black) return false;
    return true;
}
// The box as showDelayIndicator draws it, text included.
bool boxLooksLike(MiniInterlocking& m, char kind) {
    HeadlessPlatform other("/tmp", CalendarDate{2001, 6, 10}, 0);
    World reference(other);
    showDelayIndicator(reference, kind, true);
    const int y = kind == 'A' ? 423 : 463;
    for (int yy = y; yy <= y + 14; ++yy)
        for (int x = 3; x <= 53; ++x)
            if (m.w().gfx().getPixel(x, yy) != reference.gfx().getPixel(x, yy)) return false;
    return true;
}

void passTime(MiniInterlocking& m, SimTime tenths) {
    m.w().console.simTime += tenths;
    scanReleaseTimers(m.w());
}

TEST(Cancel, RouteWithNothingAtTheSignalIsReleasedAfterFiveSeconds) {
    MiniInterlocking m("cancel-short");
    m.setRoute(1, 104);
    const SimTime now = m.w().console.simTime;
    m.rightClick(1);

    EXPECT_EQ(m.signal(1).state, 'S');
    EXPECT_EQ(m.slotOf(1), 0);
    EXPECT_EQ(m.usedSlots(), 0);
    EXPECT_EQ(m.ls(1).state, 'V');  // the line section reserved by the route is free at once
    EXPECT_EQ(m.ts(lhSwitch).state, 'Z');
    EXPECT_EQ(m.ts(lhExit).state, 'Z');
    EXPECT_EQ(m.ilk().lineDirections[1], 'P');
    const ReleaseTimer& t = m.ilk().releaseTimers[1];
    EXPECT_EQ(t.expiry, now + 50);
    EXPECT_EQ(t.kind, 'A');
    EXPECT_EQ(t.startId, 1);
    EXPECT_EQ(t.endId, 104);
    EXPECT_EQ(t.sections[0], lhSwitch);
    EXPECT_TRUE(boxLooksLike(m, 'A'));
    EXPECT_TRUE(boxBlank(m, 'C'));

    passTime(m, 49);
    EXPECT_EQ(m.ts(lhSwitch).state, 'Z');
    passTime(m, 1);  // due exactly now: fires in this scan
    EXPECT_EQ(m.ts(lhSwitch).state, 'V');
    EXPECT_EQ(m.ts(lhExit).state, 'V');
    EXPECT_EQ(m.ilk().lineDirections[1], '0');
    EXPECT_EQ(m.runningTimers(), 0);
    EXPECT_EQ(m.ilk().releaseTimers[1].kind, '0');
    EXPECT_TRUE(boxBlank(m, 'A'));
}

TEST(Cancel, DelayKindFollowsWhatIsInFrontOfTheSignal) {
    const struct {
        const char* what;
        int start, end;
        void (*setup)(MiniInterlocking&);
        char kind;
    } cases[] = {
        {"exit signal, empty track", 1, 104, [](MiniInterlocking&) {}, 'A'},
        {"exit signal, train standing", 1, 104, [](MiniInterlocking& m) { m.stand(101, "8102", 'D'); }, 'C'},
        {"exit signal, track in front closed", 1, 104, [](MiniInterlocking& m) { m.ts(lh1).state = 'R'; }, 'C'},
        {"entry signal, line section empty", 201, 101, [](MiniInterlocking&) {}, 'A'},
        {"entry signal, train approaching", 201, 101,
         [](MiniInterlocking& m) {
             m.ls(1).state = 'O';
             m.ls(1).trainNumber = "8101";
         },
         'C'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MiniInterlocking m("delay-kind");
        // The state in front of the signal is made after setting: a closed track or a standing
        // train in front does not keep a route from being set, only the delay from being short.
        m.setRoute(c.start, c.end);
        ASSERT_NE(m.slotOf(c.start), 0);
        c.setup(m);
        const SimTime now = m.w().console.simTime;
        m.rightClick(c.start);
        EXPECT_EQ(m.ilk().releaseTimers[1].kind, c.kind);
        EXPECT_EQ(m.ilk().releaseTimers[1].expiry, now + (c.kind == 'A' ? 50 : 900));
        EXPECT_TRUE(boxLooksLike(m, c.kind));
    }
}

TEST(Cancel, StandingTrainIsKeptFromLeavingIntoTheCancelledRoute) {
    MiniInterlocking m("cancel-train");
    m.stand(101, "8102");
    m.setRoute(1, 104);
    ASSERT_NE(m.ts(lhSwitch).occupyTime, idleTime);  // the ready train was started
    m.rightClick(1);
    EXPECT_EQ(m.ts(lhSwitch).occupyTime, idleTime);
    EXPECT_EQ(m.ts(lh1).freeTime, idleTime);
    EXPECT_EQ(m.ilk().releaseTimers[1].kind, 'C');
    EXPECT_EQ(m.ls(1).trainNumber, "");
}

TEST(Cancel, ApproachingTrainIsStoppedAtTheEntrySignal) {
    MiniInterlocking m("cancel-entry");
    m.ls(1).state = 'O';
    m.ls(1).trainNumber = "8101";
    m.setRoute(201, 101);
    ASSERT_NE(m.ts(lhExit).occupyTime, idleTime);
    m.rightClick(201);
    EXPECT_EQ(m.ts(lhExit).occupyTime, idleTime);
    EXPECT_EQ(m.ls(1).freeTime, idleTime);
    EXPECT_EQ(m.ls(1).state, 'O');
    EXPECT_EQ(m.ilk().releaseTimers[1].kind, 'C');
}

TEST(Cancel, RouteThatCannotBeCancelledStaysSet) {
    {
        SCOPED_TRACE("a train has entered the route");
        MiniInterlocking m("cancel-used");
        m.setRoute(1, 104);
        m.ilk().setRoutes[m.slotOf(1)].pathSections[0] = 0;  // the head has passed the first section
        m.rightClick(1);
        EXPECT_EQ(m.signal(1).state, 'S');
        EXPECT_NE(m.slotOf(1), 0);
        EXPECT_EQ(m.ls(1).state, 'Z');
        EXPECT_EQ(m.runningTimers(), 0);
    }
    {
        SCOPED_TRACE("all 20 release timers run");
        MiniInterlocking m("cancel-notimer");
        m.setRoute(1, 104);
        for (int i = 1; i <= releaseTimerSlots; ++i) {
            m.ilk().releaseTimers[i].expiry = m.w().console.simTime + 100;
            m.ilk().releaseTimers[i].sections[0] = lhSiding;
        }
        m.rightClick(1);
        EXPECT_EQ(m.signal(1).state, 'S');
        EXPECT_NE(m.slotOf(1), 0);
        EXPECT_EQ(m.ts(lhSwitch).state, 'Z');
    }
    {
        SCOPED_TRACE("no route starts at the signal");
        MiniInterlocking m("cancel-none");
        m.rightClick(2);
        EXPECT_EQ(m.signal(2).state, 'S');
        EXPECT_EQ(m.runningTimers(), 0);
        EXPECT_TRUE(boxBlank(m, 'A'));
    }
}

TEST(Cancel, EachIndicatorStaysWhileADelayOfItsKindRuns) {
    MiniInterlocking m("two-kinds");
    m.setRoute(1, 104);
    m.setRoute(14, 119);
    m.stand(125, "8106", 'D');
    m.rightClick(1);
    m.rightClick(14);
    EXPECT_TRUE(boxLooksLike(m, 'A'));
    EXPECT_TRUE(boxLooksLike(m, 'C'));
    passTime(m, 50);
    EXPECT_TRUE(boxBlank(m, 'A'));
    EXPECT_TRUE(boxLooksLike(m, 'C'));
    EXPECT_EQ(m.ts(bjSwitch).state, 'Z');
    passTime(m, 850);
    EXPECT_TRUE(boxBlank(m, 'C'));
    EXPECT_EQ(m.ts(bjSwitch).state, 'V');
}

TEST(Restore, FirstClickDuringTheDelayBringsTheRouteBack) {
    MiniInterlocking m("restore");
    m.stand(101, "8102", 'D');
    m.setRoute(1, 104);
    m.rightClick(1);
    ASSERT_EQ(m.slotOf(1), 0);
    m.click(1);

    const int slot = m.slotOf(1);
    ASSERT_NE(slot, 0);
    const SetRoute& r = m.ilk().setRoutes[slot];
    EXPECT_EQ(r.endId, 104);
    EXPECT_EQ(r.pathSections[0], lhSwitch);
    EXPECT_EQ(r.pathSections[1], lhExit);
    EXPECT_EQ(r.routeTarget, 201);
    EXPECT_EQ(r.trainNumber, "8102");
    EXPECT_EQ(m.signal(1).state, 'V');
    EXPECT_EQ(m.ts(lhSwitch).state, 'Z');
    EXPECT_EQ(m.ls(1).state, 'Z');
    EXPECT_EQ(m.ls(1).trainNumber, "8102");
    EXPECT_EQ(m.ilk().lineDirections[1], 'P');
    EXPECT_EQ(m.runningTimers(), 0);
    EXPECT_TRUE(boxBlank(m, 'C'));
    EXPECT_EQ(m.ilk().clickCount, 0);
    EXPECT_EQ(m.ilk().selectedStart, 0);

    passTime(m, 1000);  // the delay that was taken back never fires
    EXPECT_EQ(m.ts(lhSwitch).state, 'Z');
}

TEST(Restore, RestoredRouteStartsTheReadyTrain) {
    MiniInterlocking m("restore-ready");
    m.stand(101, "8102");
    m.setRoute(1, 104);
    m.rightClick(1);
    m.w().console.simTime += 100;
    const SimTime now = m.w().console.simTime;
    m.click(1);
    EXPECT_EQ(m.ts(lhSwitch).occupyTime, now + 144);
    EXPECT_EQ(m.ts(lh1).freeTime, now + 202);
}

TEST(Restore, RestoredEntryRouteRestartsTheWaitingTrain) {
    MiniInterlocking m("restore-entry");
    m.ls(1).state = 'O';
    m.ls(1).trainNumber = "8101";
    m.setRoute(201, 101);
    m.rightClick(201);
    const SimTime now = m.w().console.simTime;
    m.click(201);
    const int slot = m.slotOf(201);
    ASSERT_NE(slot, 0);
    EXPECT_EQ(m.ilk().setRoutes[slot].routeTarget, lh1);
    EXPECT_EQ(m.ilk().setRoutes[slot].trainNumber, "8101");
    EXPECT_EQ(m.ts(lhExit).occupyTime, now + 1080);
    EXPECT_EQ(m.ls(1).freeTime, now + 1109);
}

TEST(Restore, WithEveryRouteSlotTakenTheDelayKeepsRunning) {
    MiniInterlocking m("restore-full");
    m.setRoute(1, 104);
    m.rightClick(1);
    for (int j = 1; j <= setRouteSlots; ++j) m.ilk().setRoutes[j].startId = m.ilk().setRoutes[j].endId = 250;
    m.click(1);
    EXPECT_EQ(m.signal(1).state, 'S');
    EXPECT_EQ(m.ilk().clickCount, 0);
    EXPECT_EQ(m.ilk().selectedStart, 0);
    EXPECT_EQ(m.runningTimers(), 1);
    EXPECT_TRUE(boxLooksLike(m, 'A'));
    passTime(m, 50);
    EXPECT_EQ(m.ts(lhSwitch).state, 'V');
}

struct ReleaseCase {
    const char* what;
    int start, end;
    std::vector<int> occupied;          // line sections with a train
    std::vector<std::pair<int, char>> after;  // line, flag
};

TEST(Expiry, LineReleaseRules) {
    const ReleaseCase cases[] = {
        {"LH exit, line empty", 1, 104, {}, {{1, '0'}}},
        {"LH exit, train still on line section 2", 2, 104, {2}, {{1, 'P'}}},
        {"NJ exit towards LH", 4, 106, {}, {{1, '0'}}},
        {"NJ exit to an end the rule does not name", 3, 107, {}, {{1, 'P'}}},
        {"ZH towards NJ", 7, 111, {}, {{2, '0'}}},
        {"BJ towards ZH frees line 3, not the branch", 13, 119, {}, {{3, '0'}, {4, 'P'}}},
        {"BJ onto the branch frees line 4 by its own rule", 15, 120, {}, {{4, '0'}, {3, 'P'}}},
        {"BJ onto the branch, train on line section 7", 16, 120, {7}, {{4, 'P'}}},
        {"HK exit", 11, 118, {}, {{4, '0'}}},
        {"HR towards BJ shares line 5 with BJ west", 22, 128, {}, {{5, '0'}}},
        {"OJ main exit", 31, 138, {16}, {{7, 'P'}}},
        {"into the LH depot frees line 9, never line 1", 1, 105, {}, {{9, '0'}, {1, 'P'}}},
        {"into the KO depot frees line 10, never line 8", 41, 151, {}, {{10, '0'}, {8, 'P'}}},
        {"KO towards OJ", 40, 150, {}, {{8, '0'}, {10, 'P'}}},
        {"OJ cog exit", 38, 149, {}, {{8, '0'}}},
        {"an entry route gives back no line", 201, 101, {}, {{1, 'P'}}},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniInterlocking m("release");
        for (int i = 1; i <= lineCount; ++i) m.ilk().lineDirections[i] = 'P';
        for (int k : c.occupied) m.ls(k).state = 'O';
        ReleaseTimer& t = m.ilk().releaseTimers[3];
        t.expiry = m.w().console.simTime;
        t.startId = uint8_t(c.start);
        t.endId = uint8_t(c.end);
        t.sections[0] = lhSiding;
        t.kind = 'A';
        m.ts(lhSiding).state = 'Z';
        scanReleaseTimers(m.w());
        EXPECT_EQ(m.ts(lhSiding).state, 'V');
        for (auto [line, flag] : c.after) EXPECT_EQ(m.ilk().lineDirections[line], flag) << "line " << line;
    }
}

TEST(Expiry, EntryRouteTakesItsTrainNumberOffTheTrack) {
    MiniInterlocking m("expire-entry");
    m.ls(1).state = 'O';
    m.ls(1).trainNumber = "8101";
    m.setRoute(201, 101);
    const TrackSection& s = m.ts(lh1);
    auto numberPixels = [&] {
        int n = 0;
        for (int y = s.y1 - 4; y <= s.y1 + 4; ++y)
            for (int x = s.x1 + 2; x <= s.x1 + 40; ++x) n += m.w().gfx().getPixel(x, y) == Green;
        return n;
    };
    EXPECT_GT(numberPixels(), 0);
    m.rightClick(201);
    passTime(m, 900);
    EXPECT_EQ(numberPixels(), 0);
    EXPECT_EQ(m.ts(lh1).state, 'V');
}

}  // namespace
