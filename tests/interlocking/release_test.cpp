// Cancelling a route with a right click: the release delay and its indicator, what expiry
// frees and which line it gives back, and taking the cancellation back with a click.
#include <gtest/gtest.h>

#include "tests/interlocking/ilk_fixture.h"
#include "tests/support/delay_box.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

using namespace ilk;

void passTime(MiniInterlocking& m, SimTime tenths) {
    m.w().console.simTime += tenths;
    scanReleaseTimers(m.w());
}

TEST(Cancel, RouteWithNothingAtTheSignalIsReleasedAfterFiveSeconds) {
    MiniInterlocking m("cancel-short");
    m.setRoute(1, 104);
    const SimTime now = m.w().console.simTime;
    m.rightClick(1);

    EXPECT_EQ(m.signal(1).state, SignalState::Stop);
    EXPECT_EQ(m.slotOf(1), 0);
    EXPECT_EQ(m.usedSlots(), 0);
    EXPECT_EQ(m.ls(1).state, LineSectionState::Free);  // the line section reserved by the route is free at once
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ts(lhExit).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::P);
    const ReleaseTimer& t = m.ilk().releaseTimers[1];
    EXPECT_EQ(t.expiry, now + 50);
    EXPECT_EQ(t.kind, 'A');
    EXPECT_EQ(t.startId, 1);
    EXPECT_EQ(t.endId, 104);
    EXPECT_EQ(t.sections[0], lhSwitch);
    EXPECT_TRUE(delayBoxShows(m.w().gfx(), 'A'));
    EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'C'));

    passTime(m, 49);
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    passTime(m, 1);  // due exactly now: fires in this scan
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Free);
    EXPECT_EQ(m.ts(lhExit).state, TrackSectionState::Free);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::Unclaimed);
    EXPECT_EQ(m.runningTimers(), 0);
    EXPECT_EQ(m.ilk().releaseTimers[1].kind, '0');
    EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'A'));
}

TEST(Cancel, DelayKindFollowsWhatIsInFrontOfTheSignal) {
    const struct {
        const char* what;
        int start, end;
        void (*setup)(MiniInterlocking&);
        char kind;
    } cases[] = {
        {"exit signal, empty track", 1, 104, [](MiniInterlocking&) {}, 'A'},
        {"exit signal, train standing", 1, 104, [](MiniInterlocking& m) { m.stand(101, "8102", DepartureStage::Waiting); }, 'C'},
        {"exit signal, track in front closed", 1, 104, [](MiniInterlocking& m) { m.ts(lh1).state = TrackSectionState::Closed; }, 'C'},
        {"entry signal, line section empty", 201, 101, [](MiniInterlocking&) {}, 'A'},
        {"entry signal, train approaching", 201, 101,
         [](MiniInterlocking& m) {
             m.ls(1).state = LineSectionState::Occupied;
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
        EXPECT_TRUE(delayBoxShows(m.w().gfx(), c.kind));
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
    m.ls(1).state = LineSectionState::Occupied;
    m.ls(1).trainNumber = "8101";
    m.setRoute(201, 101);
    ASSERT_NE(m.ts(lhExit).occupyTime, idleTime);
    m.rightClick(201);
    EXPECT_EQ(m.ts(lhExit).occupyTime, idleTime);
    EXPECT_EQ(m.ls(1).freeTime, idleTime);
    EXPECT_EQ(m.ls(1).state, LineSectionState::Occupied);
    EXPECT_EQ(m.ilk().releaseTimers[1].kind, 'C');
}

TEST(Cancel, RouteThatCannotBeCancelledStaysSet) {
    {
        SCOPED_TRACE("a train has entered the route");
        MiniInterlocking m("cancel-used");
        m.setRoute(1, 104);
        m.ilk().setRoutes[m.slotOf(1)].pathSections[0] = 0;  // the head has passed the first section
        m.rightClick(1);
        EXPECT_EQ(m.signal(1).state, SignalState::Stop);
        EXPECT_NE(m.slotOf(1), 0);
        EXPECT_EQ(m.ls(1).state, LineSectionState::Reserved);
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
        EXPECT_EQ(m.signal(1).state, SignalState::Stop);
        EXPECT_NE(m.slotOf(1), 0);
        EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    }
    {
        SCOPED_TRACE("no route starts at the signal");
        MiniInterlocking m("cancel-none");
        m.rightClick(2);
        EXPECT_EQ(m.signal(2).state, SignalState::Stop);
        EXPECT_EQ(m.runningTimers(), 0);
        EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'A'));
    }
}

TEST(Cancel, EachIndicatorStaysWhileADelayOfItsKindRuns) {
    MiniInterlocking m("two-kinds");
    m.setRoute(1, 104);
    m.setRoute(14, 119);
    m.stand(125, "8106", DepartureStage::Waiting);
    m.rightClick(1);
    m.rightClick(14);
    EXPECT_TRUE(delayBoxShows(m.w().gfx(), 'A'));
    EXPECT_TRUE(delayBoxShows(m.w().gfx(), 'C'));
    passTime(m, 50);
    EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'A'));
    EXPECT_TRUE(delayBoxShows(m.w().gfx(), 'C'));
    EXPECT_EQ(m.ts(bjSwitch).state, TrackSectionState::Locked);
    passTime(m, 850);
    EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'C'));
    EXPECT_EQ(m.ts(bjSwitch).state, TrackSectionState::Free);
}

TEST(Restore, FirstClickDuringTheDelayBringsTheRouteBack) {
    MiniInterlocking m("restore");
    m.stand(101, "8102", DepartureStage::Waiting);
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
    EXPECT_EQ(m.signal(1).state, SignalState::Proceed);
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ls(1).state, LineSectionState::Reserved);
    EXPECT_EQ(m.ls(1).trainNumber, "8102");
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::P);
    EXPECT_EQ(m.runningTimers(), 0);
    EXPECT_TRUE(delayBoxBlank(m.w().gfx(), 'C'));
    EXPECT_EQ(m.ilk().clickCount, 0);
    EXPECT_EQ(m.ilk().selectedStart, 0);

    passTime(m, 1000);  // the delay that was taken back never fires
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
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
    m.ls(1).state = LineSectionState::Occupied;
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
    EXPECT_EQ(m.signal(1).state, SignalState::Stop);
    EXPECT_EQ(m.ilk().clickCount, 0);
    EXPECT_EQ(m.ilk().selectedStart, 0);
    EXPECT_EQ(m.runningTimers(), 1);
    EXPECT_TRUE(delayBoxShows(m.w().gfx(), 'A'));
    passTime(m, 50);
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Free);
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
        for (int i = 1; i <= lineCount; ++i) m.ilk().lineDirections[i] = LineDirection::P;
        for (int k : c.occupied) m.ls(k).state = LineSectionState::Occupied;
        ReleaseTimer& t = m.ilk().releaseTimers[3];
        t.expiry = m.w().console.simTime;
        t.startId = uint8_t(c.start);
        t.endId = uint8_t(c.end);
        t.sections[0] = lhSiding;
        t.kind = 'A';
        m.ts(lhSiding).state = TrackSectionState::Locked;
        scanReleaseTimers(m.w());
        EXPECT_EQ(m.ts(lhSiding).state, TrackSectionState::Free);
        for (auto [line, flag] : c.after) EXPECT_EQ(letterOf(m.ilk().lineDirections[line]), flag) << "line " << line;
    }
}

TEST(Expiry, EntryRouteTakesItsTrainNumberOffTheTrack) {
    MiniInterlocking m("expire-entry");
    m.ls(1).state = LineSectionState::Occupied;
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
    EXPECT_EQ(m.ts(lh1).state, TrackSectionState::Free);
}

// Another train clearing a line section anywhere gives up the direction of every line that
// has become empty. A cancelled route's reserved line section is free at once, so its line
// looks empty while the route may still be taken back.
TEST(Restore, LineDirectionHeldWhileTheDelayRunsOutlivesAnotherTrainClearingItsLine) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restored" : "left to expire");
        MiniInterlocking m("restore-line");
        m.stand(125, "8204", DepartureStage::Waiting);
        m.setRoute(14, 120);
        ASSERT_EQ(m.ilk().lineDirections[4], LineDirection::L);
        m.rightClick(14);
        ASSERT_EQ(m.ls(9).state, LineSectionState::Free);
        // A train on line 1 clears its last section while the delay runs.
        m.ilk().lineDirections[1] = LineDirection::P;
        m.ls(1).state = LineSectionState::Occupied;
        m.ls(1).trainNumber = "8102";
        clearLineSection(m.w(), 1);
        EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::Unclaimed);
        EXPECT_EQ(m.ilk().lineDirections[4], LineDirection::L);
        if (restore) {
            m.click(14);
            ASSERT_NE(m.slotOf(14), 0);
            EXPECT_EQ(m.ls(9).state, LineSectionState::Reserved);
            EXPECT_EQ(m.ilk().lineDirections[4], LineDirection::L);
            passTime(m, 900);
            EXPECT_EQ(m.ilk().lineDirections[4], LineDirection::L);
        } else {
            passTime(m, 900);  // the long delay: a train stands at the signal
            EXPECT_EQ(m.ilk().lineDirections[4], LineDirection::Unclaimed);
        }
    }
}

// Two cancelled routes onto the same line: the first delay to end leaves the line to the
// other, which may still be taken back.
TEST(Expiry, LineStaysWithAnotherDelayOntoIt) {
    std::vector<RouteDefinition> routes = miniRoutes();
    for (RouteDefinition& r : routes)
        if (r.startId == 2) r = route(2, 104, {lhSiding}, 201);  // a path of its own
    MiniInterlocking m("two-delays", routes);
    m.setRoute(1, 104);
    m.rightClick(1);
    m.w().console.simTime += 30;
    m.setRoute(2, 104);
    ASSERT_NE(m.slotOf(2), 0);
    m.rightClick(2);
    passTime(m, 20);  // the first delay ends
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Free);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::P);
    m.click(2);
    ASSERT_NE(m.slotOf(2), 0);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::P);
    EXPECT_EQ(m.ls(1).state, LineSectionState::Reserved);
}

// The first morning on the railway's own data: 8200 on track 4 at Biely Jedlinec leaves for
// Hrebenska Kotlina at 05:05; its exit route and its entry route at HK are set at 05:00, and
// 8101 on track 3 leaves towards ZH at 05:02. One of 8200's routes is cancelled and restored
// within its delay while 8101 clears a section of its own line.
class FirstMorning {
public:
    static constexpr int bjTrack4 = 13, bjExitToHk = 120, hkEntryFromBj = 206, hkTrack1 = 116;
    static constexpr int bjTrack3 = 16, bjExitToZh = 119, zhEntryFromBj = 205, zhTrack1 = 114;

    explicit FirstMorning(const std::string& name) : r(name, CalendarDate{2001, 6, 10}, 5), w(r.w) {
        r.setRoute(bjTrack4, bjExitToHk);
        r.setRoute(hkEntryFromBj, hkTrack1);
        r.setRoute(bjTrack3, bjExitToZh);
        r.faster(4);
        r.onPass = [this] {
            const LineSectionState now = w.layout.lineSections[watched].state;
            if (watching && seen == LineSectionState::Occupied && now == LineSectionState::Free) clearedWhileCancelled = true;
            seen = now;
        };
    }

    // A right click on the route's start signal, and from then on a watch on line section k.
    void cancel(int signal, int k) {
        const auto [x, y] = RailwayRun::centreOf(signal);
        r.click(x, y, 2);
        r.call([this, k] {
            watched = k;
            seen = w.layout.lineSections[k].state;
            watching = true;
        });
    }
    // The first click on the signal again, the delay still running.
    void restore(int signal) {
        r.call([this] {
            EXPECT_TRUE(clearedWhileCancelled) << "a line section was to be cleared while the delay ran";
            EXPECT_NE(w.ilk.releaseTimers[1].startId, 0) << "the delay was to be still running";
            watching = false;
        });
        r.clickElement(signal);
        r.call([this, signal] {
            EXPECT_EQ(w.layout.signals[findSignal(w.layout, signal)].state, SignalState::Proceed);
            EXPECT_EQ(w.ilk.lineDirections[4], LineDirection::L);
        });
    }
    void waitFor(std::function<bool()> ready) { pushWaitUntil(r.pc, std::move(ready)); }

    // 8200 has left BJ, arrived at HK, and line 4 is empty again by 05:30.
    void expectArrival() {
        r.until(at(5, 30));
        r.call([this] {
            for (int k : {7, 8, 9}) EXPECT_EQ(w.layout.lineSections[k].state, LineSectionState::Free) << "line section " << k;
        });
        ASSERT_EQ(r.run(), 0);
        bool left = false, arrived = false;
        for (const RecordedEvent& e : r.protocol()) {
            left |= e.kind == 'O' && e.train == "8200" && e.station == 5;
            arrived |= e.kind == 'P' && e.train == "8200" && e.station == 4;
        }
        EXPECT_TRUE(left);
        EXPECT_TRUE(arrived);
    }

    RailwayRun r;
    World& w;

private:
    int watched = 1;
    LineSectionState seen = LineSectionState::Free;
    bool watching = false;
    bool clearedWhileCancelled = false;
};

// The exit route is cancelled with 8200 standing at its signal (the long delay); 8101 clears
// the BJ end of line ZH-BJ, the last line section of a line that was not empty. Line 4 then
// looked empty, its only route in its delay.
TEST(RestoreOnTheRailway, RestoredExitRouteKeepsItsLineAndItsTrainArrives) {
    FirstMorning m("restore-exit");
    m.r.until(at(5, 3, 30));
    m.cancel(FirstMorning::bjTrack4, 6);
    m.r.until(at(5, 4, 40));
    m.restore(FirstMorning::bjTrack4);
    m.r.call([&] { EXPECT_EQ(m.w.layout.lineSections[9].state, LineSectionState::Reserved); });
    m.expectArrival();
}

// The entry route at HK is cancelled with 8200 on the line section in front of its signal (the
// long delay); 8101, let in at ZH just before, clears the ZH end of its line meanwhile.
TEST(RestoreOnTheRailway, RestoredEntryRouteTakesItsTrainIn) {
    FirstMorning m("restore-entry");
    m.waitFor([&] { return m.w.layout.lineSections[7].state == LineSectionState::Occupied; });
    m.r.setRoute(FirstMorning::zhEntryFromBj, FirstMorning::zhTrack1);
    m.r.until(at(5, 12));
    m.cancel(FirstMorning::hkEntryFromBj, 5);
    m.r.until(at(5, 13, 10));
    m.restore(FirstMorning::hkEntryFromBj);
    m.expectArrival();
}

}  // namespace
