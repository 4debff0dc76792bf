// Each kind of exercise event acts at its simulated time on the railway's own data: a held
// departure leaves late, a closed track or line refuses routes until it reopens, a failed
// signal refuses and then clears, a depot run is offered later, a text is shown; the
// instructor's log says what happened when.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "exercise/exercise.h"
#include "tests/traffic/traffic_fixture.h"

namespace {

// Shared by the railway run and by the exercise, so that both start on the same date.
const CalendarDate monday{2001, 6, 11};

// Sets only what the kinds have in common; each test then fills in the fields its own kind needs
// and leaves the others at their defaults.
ExerciseEvent event(ExerciseEvent::Kind kind, SimTime at) {
    ExerciseEvent e;
    e.kind = kind;
    e.at = at;
    return e;
}

Exercise exerciseAt(int hour, std::vector<ExerciseEvent> events) {
    Exercise x;
    x.title = "test";
    x.day = monday.day;
    x.month = monday.month;
    x.year = monday.year;
    x.hour = hour;
    x.events = std::move(events);
    return x;
}

// Queues Alt+X behind whatever the test has queued and then works through it all, so keys, clicks
// and calls must be pushed before this. The options keep only a pointer to the exercise, which has
// to live until the program returns; a temporary in the calling expression does.
int runExerciseProgram(RailwayRun& r, const Exercise& x, bool automatic = false) {
    r.pc.pushExtendedKey(45);
    StartOptions o{true, x.day, x.month, x.year, x.hour, automatic};
    o.exercise = &x;
    o.exerciseName = "test.toml";
    return runProgram(r.w, o);
}

// Read after the run. Binary mode keeps the \r\n that the expected lines spell out.
std::string fileText(RailwayRun& r, const std::string& name) {
    std::ifstream in(std::filesystem::path(r.workDir()) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first departure of the train from the station in the protocol; -1 none.
SimTime departureOf(RailwayRun& r, const std::string& train, int station) {
    for (const RecordedEvent& e : r.protocol())
        if (e.kind == 'O' && e.train == train && e.station == station) return e.time;
    return -1;
}

// Two runs that differ only in the event: the first shows that the train leaves before 06:35 when
// nothing holds it, so the later departure in the second comes from the hold. A train that never
// left gives -1, which fails the lower bound in either run.
TEST(ExerciseEvents, AHeldDepartureLeavesTheMinutesLate) {
    // 8106 is due out of NJ at 06:29; held by 6 minutes it may leave at 06:35 at the earliest.
    SimTime planned = -1, held = -1;
    {
        RailwayRun r("exercise-hold-none", monday, 5);
        r.until(at(6, 45));
        ASSERT_EQ(runExerciseProgram(r, exerciseAt(5, {}), true), 0);
        planned = departureOf(r, "8106", 2);
    }
    RailwayRun r("exercise-hold", monday, 5);
    ExerciseEvent e = event(ExerciseEvent::HoldDeparture, at(6, 0));
    e.train = "8106";
    e.station = 2;
    e.minutes = 6;
    r.until(at(6, 45));
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(5, {e}), true), 0);
    held = departureOf(r, "8106", 2);
    ASSERT_GT(planned, 0);
    EXPECT_LT(planned, at(6, 35));
    EXPECT_GE(held, at(6, 35));
    EXPECT_LT(held, at(6, 36));
    EXPECT_NE(fileText(r, exerciseLogName).find(" #1 ZACIATOK vlak 8106 v zst. Nizky Jarabov: odchod zadrzany do 06:35:00\r\n"),
              std::string::npos);
}

// The same route is asked for one minute after the closure begins and one minute after it ends.
// The calls only fill in the variables while the program runs, so every check on them stands after
// the run.
TEST(ExerciseEvents, AClosedTrackRefusesRoutesUntilItReopens) {
    // BJ track 2 (element 125, section 66) closed 03:05 .. 03:20, when the sets of the
    // night stand on tracks 1 and 4; the entry route from ZH onto it.
    RailwayRun r("exercise-close-track", monday, 3);
    ExerciseEvent e = event(ExerciseEvent::CloseTrack, at(3, 5));
    e.station = 5;
    e.track = "2";
    e.until = at(3, 20);
    SignalState during{}, after{};
    TrackSectionState stateDuring{};
    r.until(at(3, 6));
    r.setRoute(208, 125);
    r.call([&] {
        during = r.w.layout.signals[findSignal(r.w.layout, 208)].state;
        // The track's own section is read as well, so that a refusal for some other reason would
        // not pass as a closure.
        stateDuring = r.w.layout.trackSections[66].state;
    });
    r.until(at(3, 21));
    r.setRoute(208, 125);
    r.call([&] { after = r.w.layout.signals[findSignal(r.w.layout, 208)].state; });
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(3, {e})), 0);
    EXPECT_EQ(stateDuring, TrackSectionState::Closed);
    EXPECT_EQ(during, SignalState::Stop);
    EXPECT_EQ(after, SignalState::Proceed);
    const std::string journal = fileText(r, "DENIK.TXT");
    EXPECT_NE(journal.find("03:05 BIELY JEDLINEC, kolaj 2,  zaciatok vyluky\r\n"), std::string::npos);
    EXPECT_NE(journal.find("03:20 BIELY JEDLINEC, kolaj 2,  koniec vyluky\r\n"), std::string::npos);
}

// The route is set once before the failure to show that nothing else stands in its way; the same
// clicks are then refused at 07:08 and accepted at 07:16.
TEST(ExerciseEvents, AFailedSignalRefusesWithItsMessageAndThenClears) {
    // KL track 1's exit towards OJ (27 -> 137) fails 07:05 .. 07:15.
    RailwayRun r("exercise-signal", monday, 7);
    ExerciseEvent e = event(ExerciseEvent::SignalFailure, at(7, 5));
    e.signal = 27;
    e.until = at(7, 15);
    SignalState before{}, during{}, after{};
    bool failedDuring = false;
    auto state = [&r] { return r.w.layout.signals[findSignal(r.w.layout, 27)].state; };
    auto cancel = [&r] { r.click(RailwayRun::centreOf(27).first, RailwayRun::centreOf(27).second, 2); };
    r.until(at(7, 1));
    r.setRoute(27, 137);
    r.call([&] { before = state(); });
    // Without this the signal could still show Proceed from the first route at 07:08, and the
    // check for Stop would say nothing about a refusal.
    cancel();
    r.until(at(7, 8));
    r.setRoute(27, 137);
    r.call([&] {
        // Failures are indexed by the signal's element number, while the layout's signals are
        // reached through the index that findSignal gives.
        during = state();
        failedDuring = r.w.ilk.signalFailed[27];
    });
    r.until(at(7, 16));
    r.setRoute(27, 137);
    r.call([&] { after = state(); });
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(7, {e})), 0);
    EXPECT_EQ(before, SignalState::Proceed);
    EXPECT_TRUE(failedDuring);
    EXPECT_EQ(during, SignalState::Stop);
    EXPECT_EQ(after, SignalState::Proceed);
    EXPECT_GE(r.timesShown("Porucha navestidla v zst. Kriva Luka, vlakovu cestu nemozno postavit."), 1);
    const std::string log = fileText(r, exerciseLogName);
    EXPECT_NE(log.find("07:05:00 #1 ZACIATOK porucha navestidlo 27 v zst. Kriva Luka\r\n"), std::string::npos);
    EXPECT_NE(log.find("07:15:00 #1 KONIEC porucha navestidlo 27 v zst. Kriva Luka\r\n"), std::string::npos);
}

// The event names only the line, so the state of section 8, the middle one of the three, shows
// that the closure reaches the sections of that line.
TEST(ExerciseEvents, AClosedLineRefusesRoutesOntoItUntilItReopens) {
    // Line 4, BJ - HK (line sections 7, 8, 9), closed 07:05 .. 07:20; BJ track 4's exit to HK.
    RailwayRun r("exercise-close-line", monday, 7);
    ExerciseEvent e = event(ExerciseEvent::CloseLine, at(7, 5));
    e.lineNumber = 4;
    e.until = at(7, 20);
    SignalState during{}, after{};
    LineSectionState sectionDuring{};
    r.until(at(7, 6));
    r.setRoute(13, 120);
    r.call([&] {
        during = r.w.layout.signals[findSignal(r.w.layout, 13)].state;
        sectionDuring = r.w.layout.lineSections[8].state;
    });
    r.until(at(7, 21));
    r.setRoute(13, 120);
    r.call([&] { after = r.w.layout.signals[findSignal(r.w.layout, 13)].state; });
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(7, {e})), 0);
    EXPECT_EQ(sectionDuring, LineSectionState::Closed);
    EXPECT_EQ(during, SignalState::Stop);
    EXPECT_EQ(after, SignalState::Proceed);
    const std::string journal = fileText(r, "DENIK.TXT");
    EXPECT_NE(journal.find("07:05 TRAT HREBENSKA KOTLINA - BIELY JEDLINEC,  zaciatok vyluky\r\n"), std::string::npos);
    EXPECT_NE(journal.find("07:20 TRAT HREBENSKA KOTLINA - BIELY JEDLINEC,  koniec vyluky\r\n"), std::string::npos);
}

// The event acts at 04:00, ahead of the planned 04:03, and 4:03 plus 7 minutes gives 04:10.
TEST(ExerciseEvents, ADelayedDepotRunIsOfferedTheMinutesLater) {
    // dLH's run 1002 is due at 04:03; not ready, it is offered at 04:10.
    RailwayRun r("exercise-depot", monday, 4);
    ExerciseEvent e = event(ExerciseEvent::DepotDelay, at(4, 0));
    e.depot = 0;
    e.train = "1002";
    e.minutes = 7;
    SimTime offered = -1;
    r.onPass = [&] {
        // Keeps the first pass on which the prompt is open; later passes leave the time alone.
        if (offered < 0 && r.w.traffic.depots[0].depotPromptOpen) offered = r.w.console.simTime;
    };
    r.until(at(4, 15));
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(4, {e})), 0);
    // Dividing drops the seconds, so an offer anywhere within 04:10 passes. With no offer, -1
    // divides to 0 and fails.
    EXPECT_EQ(offered / tenthsPerMinute, at(4, 10) / tenthsPerMinute);
    EXPECT_NE(fileText(r, exerciseLogName).find("04:00:00 #1 ZACIATOK depo dLH: suprava 1002 nie je pripravena, ponuka o 7 "
                                                "min neskor (04:10:00)\r\n"),
              std::string::npos);
}

// At speed 9 the clock can step over 05:03:00 itself, so the message must come on the first tick
// at or past it. From 05:02:59.9 the next tick lands on 05:03:00.8, eight tenths late, hence the
// bound of less than nine.
TEST(ExerciseEvents, AMessageIsShownAtItsTimeWhateverTheSpeed) {
    RailwayRun r("exercise-message", monday, 5);
    ExerciseEvent e = event(ExerciseEvent::Message, at(5, 3));
    e.text = "Skuska spojenia";
    SimTime shown = -1;
    r.onPass = [&] {
        // A message has no end to wait for, so its stage is done as soon as it has been shown.
        if (shown < 0 && r.w.exercise.stage[0] == EventDone) shown = r.w.console.simTime;
    };
    r.faster(4);  // speed 9: nine tenths a tick
    r.until(at(5, 5));
    ASSERT_EQ(runExerciseProgram(r, exerciseAt(5, {e})), 0);
    EXPECT_GE(shown, at(5, 3));
    EXPECT_LT(shown, at(5, 3) + 9);
    const std::string log = fileText(r, exerciseLogName);
    // Compares the whole heading, up to the dashes. It gives speed 1, the speed at the start,
    // although the queued keys raise it afterwards.
    EXPECT_EQ(log.substr(0, log.find("-----")),
              "Cvicenie: test\r\nSubor: test.toml\r\nStart: 11.06.2001, 05:00 hod, rychlost 1\r\n");
    // The time is left out of the text looked for, since the tick on which the message falls may
    // vary by some tenths.
    EXPECT_NE(log.find(" #1 ZACIATOK sprava: Skuska spojenia\r\n"), std::string::npos);
}

}  // namespace
