// The score of an exercise over a small run: punctuality, a train that never ran, a
// wrong-direction refusal from the log, and the reaction to a held departure and a closure.
#include <gtest/gtest.h>

#include "report/score.h"
#include "tests/support/graph_fixture.h"

namespace {

using graphfix::at;
using graphfix::record;

TEST(ExerciseLog, TimesGoOnIntoTheNextDay) {
    const std::vector<LogLine> log = readExerciseLog(
        "Cvicenie: x\r\nSubor: x.toml\r\nStart: 11.06.2001, 22:00 hod, rychlost 1\r\n-----\r\n"
        "22:10:00 #1 ZACIATOK a\r\n23:59:50 SMER vlak 1, cesta 14 - 120\r\n00:00:10 #1 KONIEC a\r\n",
        22);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].time, at(22, 10));
    EXPECT_EQ(log[0].text, "#1 ZACIATOK a");
    EXPECT_EQ(log[1].time, at(23, 59, 50));
    EXPECT_EQ(log[2].time, tenthsPerDay + 100);
}

TEST(ExerciseScore, RatesPunctualityMissingTrainsWrongRoutesAndReactions) {
    // 8106 LH 06:13 -> NJ 06:20/06:21 -> ZH 06:28; 8108 due out of LH at 06:40 never runs.
    const std::vector<TimetableRecord> timetable = {
        record("8106", {{1, 1500, 373}, {2, 380, 381}, {3, 388, 1500}}),
        record("8108", {{1, 1500, 400}, {2, 407, 408}}),
    };
    const std::vector<ProtocolEvent> events = {
        {'P', at(6, 0), 1, 1, "8106"},       {'O', at(6, 13, 20), 1, 1, "8106"}, {'P', at(6, 20), 2, 1, "8106"},
        {'O', at(6, 27, 30), 2, 1, "8106"}, {'P', at(6, 40), 3, 1, "8106"},     {'P', at(6, 45), 5, 2, "8200"},
        {'O', at(7, 30), 3, 1, "8106"},
    };
    Exercise x;
    x.title = "test";
    x.day = 11;
    x.month = 6;
    x.year = 2001;
    x.hour = 6;
    ExerciseEvent hold;
    hold.kind = ExerciseEvent::HoldDeparture;
    hold.at = at(6, 5);
    hold.train = "8106";
    hold.station = 2;
    hold.minutes = 6;
    ExerciseEvent close;
    close.kind = ExerciseEvent::CloseTrack;
    close.at = at(6, 30);
    close.station = 5;
    close.track = "4";
    ExerciseEvent never;  // its time never came in the log
    never.kind = ExerciseEvent::SignalFailure;
    never.at = at(9, 0);
    never.signal = 27;
    x.events = {hold, close, never};
    const std::vector<LogLine> log = readExerciseLog("06:20:00 #1 ZACIATOK vlak 8106 v zst. Nizky Jarabov: odchod zadrzany do 06:27:00\r\n"
                                                     "06:30:00 #2 ZACIATOK vyluka kolaje BIELY JEDLINEC, kolaj 4\r\n"
                                                     "06:31:00 SMER vlak 8200, cesta 14 - 120\r\n",
                                                     6);
    const PunctualityReport r = buildReport(events, timetable);
    const ExerciseScore s = scoreExercise(x, r, events, timetable, log);

    EXPECT_EQ(s.neverRan, std::vector<std::string>{"8108"});
    ASSERT_EQ(s.wrongDirection.size(), 1u);
    EXPECT_EQ(s.wrongDirection[0], "06:31:00 vlak 8200, cesta 14 - 120");
    // 8106 left LH 20 s late (on time), NJ 6.5 min late (held), arrived ZH 12 min late.
    EXPECT_EQ(s.departures, 2);
    EXPECT_EQ(s.departuresOnTime, 1);
    EXPECT_EQ(s.arrivals, 2);
    EXPECT_EQ(s.arrivalsOnTime, 1);
    ASSERT_EQ(s.disturbances.size(), 3u);
    ASSERT_TRUE(s.disturbances[0].reaction);
    EXPECT_EQ(*s.disturbances[0].reaction, 300);  // left 30 s after it was let go at 06:27
    ASSERT_TRUE(s.disturbances[1].reaction);
    EXPECT_EQ(*s.disturbances[1].reaction, at(6, 45) - at(6, 30));  // the next train at BJ
    EXPECT_FALSE(s.disturbances[1].worstDelay);  // no train left BJ while it was closed
    EXPECT_FALSE(s.disturbances[2].began);
    // 25 + 25 for punctuality, -5 for 8108, -3 for the wrong direction, -3 for BJ's 15 minutes.
    EXPECT_EQ(s.points, 39);
    const std::string text = scoreText(s, r);
    EXPECT_NE(text.find("Vlaky, ktore nejazdili: 1 8108"), std::string::npos) << text;
    EXPECT_NE(text.find("#3 porucha navestidla 27: nenastala"), std::string::npos) << text;
    EXPECT_NE(scoreHtml(s).find("<h2 id=\"cvicenie\">"), std::string::npos);
}

}  // namespace
