// Route setting: the two clicks, the table lookup, the section, direction and line checks, and
// what a set route leaves behind for the train waiting for it.
#include <gtest/gtest.h>

#include "tests/interlocking/ilk_fixture.h"

namespace {

using namespace ilk;

struct ClaimCase {
    const char* what;
    int start, end;
    std::vector<std::pair<int, char>> lineStates;  // line section, state
    std::vector<std::pair<int, char>> flagsBefore; // line, flag
    bool claimed;
    std::vector<std::pair<int, char>> flagsAfter;
};

TEST(ClaimLineDirection, RuleTable) {
    const ClaimCase cases[] = {
        {"LH exit onto a free line", 1, 104, {}, {}, true, {{1, 'P'}}},
        {"LH exit behind a train in the same direction", 2, 104, {{2, 'O'}}, {{1, 'P'}}, true, {{1, 'P'}}},
        {"LH exit while line section 1 is occupied", 1, 104, {{1, 'O'}}, {{1, 'P'}}, false, {{1, 'P'}}},
        {"LH exit while line section 1 is reserved", 1, 104, {{1, 'Z'}}, {}, false, {{1, '0'}}},
        {"LH exit against the line's direction", 1, 104, {}, {{1, 'L'}}, false, {{1, 'L'}}},
        {"NJ exit towards LH against 'P', line section 2 free", 3, 106, {}, {{1, 'P'}}, false, {{1, 'P'}}},
        {"NJ exit towards LH on a free line", 4, 106, {}, {}, true, {{1, 'L'}}},
        {"LH signals lead only to 104 and 105", 1, 106, {}, {}, false, {{1, '0'}, {9, '0'}}},
        {"BJ towards ZH", 13, 119, {}, {}, true, {{3, 'L'}, {4, '0'}}},
        {"BJ onto the branch", 16, 120, {}, {}, true, {{4, 'L'}, {3, '0'}}},
        {"BJ east signals lead only to 119 and 120", 13, 121, {}, {}, false, {{3, '0'}, {4, '0'}}},
        {"BJ branch needs line section 9, not 7", 14, 120, {{7, 'O'}}, {}, true, {{4, 'L'}}},
        {"BJ branch with line section 9 occupied", 14, 120, {{9, 'O'}}, {}, false, {{4, '0'}}},
        {"into the LH depot whatever the flag", 2, 105, {}, {{9, 'L'}}, true, {{9, 'P'}}},
        {"into the LH depot needs both sections free", 1, 105, {{22, 'O'}}, {}, false, {{9, '0'}}},
        {"into the KO depot", 41, 151, {}, {}, true, {{10, 'P'}, {8, '0'}}},
        {"KO towards OJ", 40, 150, {}, {}, true, {{8, 'L'}}},
        {"OJ cog exit", 38, 149, {}, {{8, 'P'}}, true, {{8, 'P'}}},
        {"OJ main exit", 33, 138, {}, {}, true, {{7, 'L'}}},
        {"KL towards OJ", 28, 137, {}, {}, true, {{7, 'P'}}},
        {"HK exit", 12, 118, {}, {}, true, {{4, 'P'}}},
        {"BJ west exit", 20, 127, {}, {}, true, {{5, 'P'}}},
        {"HR towards BJ", 22, 128, {{11, 'O'}}, {}, false, {{5, '0'}}},
        {"a signal inside OJ governs no line", 34, 145, {}, {}, false, {{7, '0'}, {8, '0'}}},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniInterlocking m("claim");
        // Every section starts out free, so that a refusal can come only from what the row itself
        // sets up.
        for (int k = 1; k <= simulatedLineSections; ++k) m.ls(k).state = LineSectionState::Free;
        for (auto [k, s] : c.lineStates) m.ls(k).state = static_cast<LineSectionState>(s);
        for (auto [line, f] : c.flagsBefore) m.ilk().lineDirections[line] = static_cast<LineDirection>(f);
        EXPECT_EQ(claimLineDirection(m.w(), c.start, c.end), c.claimed);
        // Only the lines a row names are compared; a change to another line would go unnoticed
        // unless the row lists it.
        for (auto [line, f] : c.flagsAfter) EXPECT_EQ(letterOf(m.ilk().lineDirections[line]), f) << "line " << line;
    }
}

// The plain case, with no train anywhere near: everything a set route changes is checked once
// here, and the refusal test below checks that the same things stay untouched.
TEST(RouteSetting, ExitRouteLocksItsPathReservesItsLineAndClearsTheSignal) {
    MiniInterlocking m("exit");
    m.setRoute(1, 104);

    const int slot = m.slotOf(1);
    // Slots count from 1, because slotOf gives 0 for a signal without a route; the first route set
    // takes the first slot.
    ASSERT_EQ(slot, 1);
    const SetRoute& r = m.ilk().setRoutes[slot];
    EXPECT_EQ(r.endId, 104);
    EXPECT_EQ(r.pathSections[0], lhSwitch);
    EXPECT_EQ(r.pathSections[1], lhExit);
    // For an exit route the target is a signal, the entry signal 201 at the far end of the line.
    // An entry route stores a track section in the same field, so the number means nothing without
    // knowing the kind of route.
    EXPECT_EQ(r.routeTarget, 201);
    EXPECT_TRUE(r.trainNumber.empty());
    for (int c : r.checkSections) EXPECT_EQ(c, 0);  // a set route carries no check sections
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ts(lhExit).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ts(lhSiding).state, TrackSectionState::Free);  // checked, not locked
    EXPECT_EQ(m.signal(1).state, SignalState::Proceed);
    // The reservation is what keeps a second exit route off the line before any train is on it: a
    // claim finds section 1 no longer free and is refused.
    EXPECT_EQ(m.ls(1).state, LineSectionState::Reserved);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::P);
    EXPECT_EQ(m.ilk().clickCount, 0);
    EXPECT_EQ(m.ilk().selectedStart, 0);
    EXPECT_EQ(m.ilk().selectedEnd, 0);
}

// The train must be standing there before the route is set, since setting the route is what starts
// it. Its number is copied to the route and to the reserved line section, and its movement is
// planned as times on the sections.
TEST(RouteSetting, ReadyTrainAtTheSignalLeavesAtOnceAndNamesTheRouteAndLine) {
    MiniInterlocking m("ready");
    m.stand(101, "8102");
    const SimTime now = m.w().console.simTime;
    m.setRoute(1, 104);

    const SetRoute& r = m.ilk().setRoutes[m.slotOf(1)];
    EXPECT_EQ(r.trainNumber, "8102");
    EXPECT_EQ(m.ls(1).trainNumber, "8102");
    // 100 m of station track at 25 km/h to the route's first section; the 40 m train clears after 202.
    EXPECT_EQ(m.ts(lhSwitch).occupyTime, now + 144);
    // The tail has to cover the 100 m and the train's own 40 m: 140 m at 25 km/h take 20.16 s,
    // which is 201.6 tenths and rounds to 202. The time is kept on the track being left, while
    // occupyTime is kept on the section being entered.
    EXPECT_EQ(m.ts(lh1).freeTime, now + 202);
}

// The setup is a plain function pointer, so its lambda can capture nothing and has to reach
// everything through the fixture it is given.
struct Refusal {
    const char* what;
    int start, end;
    void (*setup)(MiniInterlocking&);
};

// Each row breaks one condition of a route that could otherwise be set, except the first, whose
// pair has no record. A refusal must not leave a half-set route: no slot, no claimed direction, no
// reserved line section and no newly locked path.
TEST(RouteSetting, RefusedRouteLeavesNoTrace) {
    const Refusal cases[] = {
        {"pair not in the table", 1, 102, [](MiniInterlocking&) {}},
        {"path section occupied", 1, 104, [](MiniInterlocking& m) { m.ts(lhSwitch).state = TrackSectionState::Occupied; }},
        {"path section locked by another route", 1, 104, [](MiniInterlocking& m) { m.ts(lhExit).state = TrackSectionState::Locked; }},
        {"path section closed", 1, 104, [](MiniInterlocking& m) { m.ts(lhExit).state = TrackSectionState::Closed; }},
        {"check section closed, path free", 1, 104, [](MiniInterlocking& m) { m.ts(lhSiding).state = TrackSectionState::Closed; }},
        {"check section occupied", 1, 104, [](MiniInterlocking& m) { m.ts(lhSiding).state = TrackSectionState::Occupied; }},
        {"line section 1 occupied", 1, 104, [](MiniInterlocking& m) { m.ls(1).state = LineSectionState::Occupied; }},
        {"line 1 runs the other way", 1, 104, [](MiniInterlocking& m) { m.ilk().lineDirections[1] = LineDirection::L; }},
        {"NJ exit while line 1 runs 'P', line section 2 free", 3, 106,
         [](MiniInterlocking& m) { m.ilk().lineDirections[1] = LineDirection::P; }},
        {"all 20 route slots taken", 1, 104,
         [](MiniInterlocking& m) {
             // A slot counts as taken once its ids are filled in. 250 is not the start of a route
             // tried here, so slotOf still answers 0 for the clicked signal.
             for (int j = 1; j <= setRouteSlots; ++j) m.ilk().setRoutes[j].startId = m.ilk().setRoutes[j].endId = 250;
         }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        MiniInterlocking m("refused");
        c.setup(m);
        // This has to be a copy taken after the setup: a reference would follow the changes, and
        // an earlier copy would miss the direction some rows set themselves.
        const InterlockingState before = m.ilk();
        const LineSectionState lineBefore = m.ls(1).state;
        const TrackSectionState switchBefore = m.ts(lhSwitch).state;
        const int slotsBefore = m.usedSlots();
        m.setRoute(c.start, c.end);

        EXPECT_EQ(m.signal(c.start).state, SignalState::Stop);
        EXPECT_EQ(m.usedSlots(), slotsBefore);
        EXPECT_EQ(m.slotOf(c.start), 0);
        for (int i = 1; i <= lineCount; ++i) EXPECT_EQ(m.ilk().lineDirections[i], before.lineDirections[i]) << "line " << i;
        EXPECT_EQ(m.ls(1).state, lineBefore);
        EXPECT_EQ(m.ts(lhSwitch).state, switchBefore);
        // The line running the other way is among these silent refusals. The tone belongs to a
        // train being sent away from its destination, which the TrainDirection tests cover.
        EXPECT_EQ(m.messageTones(), 0);  // refusals other than a wrong direction are silent
    }
}

// What the two clicks of a route would give, asked of the interlocking beforehand: the same
// answer, free routes and refusals alike.
TEST(RouteSettable, AnswersBeforehandWhatTheClicksThenDo) {
    const struct {
        const char* what;
        int start, end;
        void (*setup)(MiniInterlocking&);
        RouteRefusal why;
    } cases[] = {
        {"a free route", 1, 104, [](MiniInterlocking&) {}, RouteRefusal::None},
        {"start signal already clear", 1, 104, [](MiniInterlocking& m) { m.signal(1).state = SignalState::Proceed; },
         RouteRefusal::SignalNotAtStop},
        {"start signal waiting for a second click", 1, 104, [](MiniInterlocking& m) { m.signal(1).state = SignalState::Selected; },
         RouteRefusal::NotAStart},
        {"path section occupied", 1, 104, [](MiniInterlocking& m) { m.ts(lhSwitch).state = TrackSectionState::Occupied; },
         RouteRefusal::SectionOccupied},
        {"check section closed", 1, 104, [](MiniInterlocking& m) { m.ts(lhSiding).state = TrackSectionState::Closed; },
         RouteRefusal::SectionClosed},
        {"path section in a cancelled route's delay", 1, 104,
         [](MiniInterlocking& m) {
             // The lock alone would look like that of a set route; the timer naming the same
             // section is what makes the reason SectionReleasing. Slot 3 is used so that the
             // search has to go past the first timer.
             m.ts(lhExit).state = TrackSectionState::Locked;
             m.ilk().releaseTimers[3].sections[0] = uint8_t(lhExit);
         },
         RouteRefusal::SectionReleasing},
        {"line section 1 occupied", 1, 104, [](MiniInterlocking& m) { m.ls(1).state = LineSectionState::Occupied; }, RouteRefusal::LineOccupied},
        {"line 1 runs the other way", 1, 104, [](MiniInterlocking& m) { m.ilk().lineDirections[1] = LineDirection::L; },
         RouteRefusal::LineOtherWay},
        {"into the depot whatever the flag", 1, 105, [](MiniInterlocking& m) { m.ilk().lineDirections[9] = LineDirection::L; },
         RouteRefusal::None},
        {"into the depot with its far section occupied", 1, 105, [](MiniInterlocking& m) { m.ls(22).state = LineSectionState::Occupied; },
         RouteRefusal::LineOccupied},
        {"all 20 route slots taken", 1, 104,
         [](MiniInterlocking& m) {
             for (int j = 1; j <= setRouteSlots; ++j) m.ilk().setRoutes[j].startId = m.ilk().setRoutes[j].endId = 250;
         },
         RouteRefusal::TableFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MiniInterlocking m("settable");
        for (int k = 1; k <= simulatedLineSections; ++k) m.ls(k).state = LineSectionState::Free;
        c.setup(m);
        const RouteDefinition* record = nullptr;
        for (const RouteDefinition& r : routeTable(m.w()))
            if (r.startId == c.start && r.endId == c.end) record = &r;
        ASSERT_NE(record, nullptr);
        // The question must come before the clicks, because the first click turns the signal to
        // Selected, and for a selected signal the answer is NotAStart.
        EXPECT_EQ(routeSettable(m.w(), *record), c.why);

        // handleRouteClick expects the caller to have counted the click already, so each direct
        // call needs its own increment.
        ++m.ilk().clickCount;
        RouteRefusal clicked = handleRouteClick(m.w(), c.start).refusal;
        // After a refused first click nothing is selected, and a click on the end would be taken
        // as a new first click, whose answer would replace the reason wanted here. The two rows
        // about the signal's own state end at this point; the reasons that depend on the end
        // element need the second click.
        if (clicked == RouteRefusal::None) {
            ++m.ilk().clickCount;
            clicked = handleRouteClick(m.w(), c.end).refusal;
        }
        EXPECT_EQ(clicked, c.why);
        EXPECT_EQ(m.slotOf(c.start) != 0, c.why == RouteRefusal::None);
    }
}

TEST(RouteSetting, TwentyFirstRouteIsRefused) {
    MiniInterlocking m("full");
    // Nineteen routes elsewhere on the railway, then one more from here fills the table.
    for (int j = 1; j <= 19; ++j) m.ilk().setRoutes[j].startId = m.ilk().setRoutes[j].endId = 250;
    m.setRoute(14, 119);
    EXPECT_EQ(m.usedSlots(), 20);
    EXPECT_EQ(m.signal(14).state, SignalState::Proceed);

    m.setRoute(1, 104);
    EXPECT_EQ(m.usedSlots(), 20);
    EXPECT_EQ(m.signal(1).state, SignalState::Stop);
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Free);
    EXPECT_EQ(m.ilk().lineDirections[1], LineDirection::Unclaimed);  // the claim is given back with the refusal
}

struct DirectionCase {
    const char* train;  // standing at BJ signal 14; nullptr: the track is empty
    int end;
    bool set;
};

// The destination comes from the timetable, and a route is refused only when a known train would
// be sent the wrong way. From signal 14 the end 120 leads onto the branch to HK and 119 towards
// ZH, so 8204 and 8106 get opposite answers.
TEST(TrainDirection, SpecialExitOnlyForTheTrainsBoundThere) {
    const DirectionCase cases[] = {
        {"8204", 120, true},   // bound for HK
        {"8204", 119, false},
        {"8106", 120, false},  // bound for KO
        {"8106", 119, true},
        {nullptr, 120, true},  // no train at the signal: nothing to check
        {"9999", 120, true},   // not in the timetable: no destination to check against
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(std::string(c.train ? c.train : "empty track") + " to " + std::to_string(c.end));
        MiniInterlocking m("direction");
        // A train that is still waiting and not yet ready to leave is checked all the same.
        if (c.train) m.stand(125, c.train, DepartureStage::Waiting);
        m.setRoute(14, c.end);
        EXPECT_EQ(m.slotOf(14) != 0, c.set);
        EXPECT_EQ(m.signal(14).state, c.set ? SignalState::Proceed : SignalState::Stop);
        EXPECT_EQ(m.ts(bjSwitch).state, c.set ? TrackSectionState::Locked : TrackSectionState::Free);
        // The warning says that a route is being set in the wrong direction for the train. For the
        // empty track the number in the text is blank, which does no harm, as that row expects no
        // warning.
        const std::string warning = "Pre vlak " + std::string(c.train ? c.train : "") + " stavias vlakovu cestu nespravnym smerom.";
        EXPECT_EQ(m.messageBarShows(warning), !c.set);
        if (!c.set) {
            EXPECT_EQ(m.messageTones(), 1);
            EXPECT_EQ(m.ilk().lineDirections[3], LineDirection::Unclaimed);
            EXPECT_EQ(m.ilk().lineDirections[4], LineDirection::Unclaimed);
        }
    }
}

// The check works both ways: a train for the line may not be sent into the depot, and 1001, bound
// for the depot, may not be sent onto the line.
TEST(TrainDirection, DepotExitAtLhOnlyForTrainsIntoTheDepot) {
    MiniInterlocking m("depot");
    m.stand(101, "8102", DepartureStage::Waiting);
    m.setRoute(1, 105);
    EXPECT_EQ(m.slotOf(1), 0);
    EXPECT_TRUE(m.messageBarShows("Pre vlak 8102 stavias vlakovu cestu nespravnym smerom."));

    MiniInterlocking d("depot-in");
    d.stand(101, "1001", DepartureStage::Waiting);
    d.setRoute(1, 104);
    EXPECT_EQ(d.slotOf(1), 0);
    // The same fixture is used again on purpose: the refusal just before must leave the signal and
    // the path free for the right route.
    d.setRoute(1, 105);
    EXPECT_NE(d.slotOf(1), 0);
    EXPECT_EQ(d.ilk().lineDirections[9], LineDirection::P);
    // Both depot sections, 21 and 22, must be free for the claim, but the reservation and the
    // train number go on the near one, 21.
    EXPECT_EQ(d.ls(21).state, LineSectionState::Reserved);
    EXPECT_EQ(d.ls(21).trainNumber, "1001");
}

TEST(RouteClicks, SelectionEdgeCases) {
    {
        SCOPED_TRACE("second click on a signal drops the selection");
        MiniInterlocking m("click-signal");
        m.click(1);
        EXPECT_EQ(m.signal(1).state, SignalState::Selected);
        // The second signal is not selected in place of the first; both end at Stop, and the
        // dispatcher has to start again.
        m.click(2);
        EXPECT_EQ(m.signal(1).state, SignalState::Stop);
        EXPECT_EQ(m.signal(2).state, SignalState::Stop);
        EXPECT_EQ(m.usedSlots(), 0);
        EXPECT_EQ(m.ilk().clickCount, 0);
        EXPECT_EQ(m.ilk().selectedStart, 0);
    }
    {
        SCOPED_TRACE("second click on empty space drops the selection");
        MiniInterlocking m("click-nothing");
        m.click(1);
        m.click(0);
        EXPECT_EQ(m.signal(1).state, SignalState::Stop);
        EXPECT_EQ(m.ilk().clickCount, 0);
        EXPECT_EQ(m.ilk().selectedStart, 0);
    }
    {
        SCOPED_TRACE("a click on nothing with nothing selected does nothing");
        MiniInterlocking m("click-idle");
        m.click(0);
        EXPECT_EQ(m.ilk().clickCount, 0);
    }
    {
        SCOPED_TRACE("a first click on a track is ignored");
        MiniInterlocking m("click-track");
        m.click(101);
        EXPECT_EQ(m.ilk().clickCount, 0);
        EXPECT_EQ(m.ilk().selectedStart, 0);
    }
    // Only a signal at Stop can begin a route. The click count must fall back to 0 as well, or the
    // next click would be taken for the second of a pair.
    for (SignalState state : {SignalState::Proceed, SignalState::Selected}) {
        SCOPED_TRACE(std::string("a first click on a signal in state ") + static_cast<char>(state) + " is ignored");
        MiniInterlocking m("click-busy");
        m.signal(2).state = state;
        m.click(2);
        EXPECT_EQ(m.signal(2).state, state);
        EXPECT_EQ(m.ilk().clickCount, 0);
        EXPECT_EQ(m.ilk().selectedStart, 0);
        m.click(104);  // a following click on a track is a new first click, not a route
        EXPECT_EQ(m.usedSlots(), 0);
    }
}

// The entry route finds its train on the line section in front of the signal and plans two times:
// when the head reaches the first path section and when the tail leaves the line. 1500 m at 50
// km/h take 108 s, hence 1080 tenths, and 40 m more add 28.8.
TEST(EntryRoute, ApproachingTrainIsStartedAtItsLineSpeed) {
    MiniInterlocking m("entry");
    m.ls(1).state = LineSectionState::Occupied;
    m.ls(1).trainNumber = "8101";
    const SimTime now = m.w().console.simTime;
    m.setRoute(201, 101);

    const SetRoute& r = m.ilk().setRoutes[m.slotOf(201)];
    EXPECT_EQ(r.trainNumber, "8101");
    EXPECT_EQ(r.routeTarget, lh1);
    // 1500 m at 50 km/h to the station; the 40 m train's tail leaves the line 1108.8 tenths later.
    EXPECT_EQ(m.ts(lhExit).occupyTime, now + 1080);
    EXPECT_EQ(m.ls(1).freeTime, now + 1109);
    // An entry route locks the station track it leads to as well as the sections on the way, so no
    // other route can be set into that track.
    EXPECT_EQ(m.ts(lh1).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ls(1).state, LineSectionState::Occupied);  // an entry route reserves no line section
}

// The route itself is set in both cases; only the train is not started. idleTime on both sections
// means that no movement is planned.
TEST(EntryRoute, TrainThatCannotUseTheRouteKeepsWaiting) {
    for (const char* number : {"8102" /* runs the other way */, "9999" /* not in the timetable */}) {
        SCOPED_TRACE(number);
        MiniInterlocking m("entry-wait");
        m.ls(1).state = LineSectionState::Occupied;
        m.ls(1).trainNumber = number;
        m.setRoute(201, 101);
        EXPECT_NE(m.slotOf(201), 0);
        EXPECT_EQ(m.ts(lhExit).occupyTime, idleTime);
        EXPECT_EQ(m.ls(1).freeTime, idleTime);
    }
}

// The three records go wrong in different places: a path section, a check section and the target
// signal.
TEST(RouteTable, RecordThatReachesOutsideTheLayoutIsRefused) {
    for (RouteDefinition bad : {route(1, 104, {lhSwitch, 149}, 201), route(1, 104, {lhSwitch}, 201, {200}),
                                route(1, 104, {lhSwitch}, 230)}) {
        MiniInterlocking m("bad-index");
        // The reader refuses a file with such a record; route setting stays inside the tables
        // even so.
        m.ilk().routeTable = {bad};
        // Marking the table as read makes route setting use the record put in above instead of
        // loading the file over it.
        m.ilk().routeTableRead = true;
        m.setRoute(1, 104);
        EXPECT_EQ(m.slotOf(1), 0);
        EXPECT_EQ(m.signal(1).state, SignalState::Stop);
        // lhSwitch is valid and comes first in each of the records, so finding it still free shows
        // that nothing is locked before the whole record has been checked.
        EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Free);
    }
}

// Start and end must both match: the first record shares only the end 104 and is passed over. Of
// the two for 1 to 104 the earlier wins, so its lhSwitch is locked, not the lhSiding of the later
// one.
TEST(RouteTable, FirstMatchingRecordIsTheRoute) {
    MiniInterlocking m("first-match", {route(2, 104, {lhExit}, 201), route(1, 104, {lhSwitch, lhExit}, 201),
                                       route(1, 104, {lhSiding}, 201)});
    m.setRoute(1, 104);
    EXPECT_EQ(m.ts(lhSwitch).state, TrackSectionState::Locked);
    EXPECT_EQ(m.ts(lhSiding).state, TrackSectionState::Free);
}

// The table is read only when a route is looked up, so the first click still passes although the
// file cannot be opened, and the second one throws.
TEST(RouteTable, ReadErrorEndsTheProgram) {
    MiniInterlocking m("ztb-error");
    m.w().files().injectFailure("open", "KVA.ZTB");
    m.click(1);
    ++m.ilk().clickCount;
    EXPECT_THROW(handleRouteClick(m.w(), 104), ProgramExit);
}

// The 25 bytes are start, end, a length byte with six characters padded with zeros, seven path
// sections, eight check sections and the target: 1 + 1 + 7 + 7 + 8 + 1. The target comes last in
// the record, although route() takes it before the check sections.
TEST(RouteTable, RecordLayoutIsTwentyFiveBytes) {
    RouteDefinition r = route(13, 120, {11, 12, 13, 14, 15, 16, 17}, 209, {1, 2, 3, 4, 5, 6, 7, 8});
    r.trainNumber = "N81";
    Bytes b;
    encodeRoute(r, b);
    const Bytes expected = {13, 120, 3, 'N', '8', '1', 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 1, 2, 3, 4, 5, 6, 7, 8, 209};
    EXPECT_EQ(b, expected);
    // decodeRoute gets a bare pointer without a length, so the buffer behind it must hold a whole
    // record.
    const RouteDefinition back = decodeRoute(b.data());
    EXPECT_EQ(back.trainNumber, "N81");
    EXPECT_EQ(back.checkSections[7], 8);
    EXPECT_EQ(back.routeTarget, 209);
}

}  // namespace
