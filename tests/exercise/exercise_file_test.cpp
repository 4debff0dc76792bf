// Exercise files as an instructor writes them: the shipped ones are read whole, and a wrong one
// is refused with the line and the field of each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "exercise/exercise.h"
#include "layout/layout.h"
#include "platform/files.h"

namespace {

// Checks the reading of exercises in two stages. parseExercise turns text into an Exercise and
// reports faults by line and field, and checkExercisePlaces then compares the parsed events with a
// LayoutTables. The shipped files go through both stages against the real layout. The other tests
// build their text in memory, mostly on a shared three-line header, so the line numbers they
// expect depend on how many lines come before each field.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const header = "title = \"T\"\ndate = \"11.06.2001\"\nhour = 5\n";

// The expectation does not stop the test, so if the text is wrongly accepted the list may come
// back empty. Callers therefore assert that it is not empty before they use front().
std::vector<std::string> faults(const std::string& text) {
    Exercise x;
    std::vector<std::string> errors;
    EXPECT_FALSE(parseExercise(text, x, errors));
    return errors;
}

TEST(ExerciseFile, EveryShippedExerciseIsReadWithItsPlacesOnTheLayout) {
    const std::filesystem::path dir = STAVADLO_SOURCE_DIR "/data/exercises";
    // STAVADLO_DATA, when set, takes the place of the build tree's data directory. The exercises
    // themselves still come from the source tree.
    const char* env = std::getenv("STAVADLO_DATA");
    Files data(env ? env : STAVADLO_BINARY_DIR "/share/stavadlo");
    auto layout = std::make_unique<LayoutTables>();
    readLayoutFiles(data, *layout);
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".toml") continue;
        Exercise x;
        std::vector<std::string> errors;
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on the empty list of a good file.
        EXPECT_TRUE(parseExercise(readText(entry.path()), x, errors)) << entry.path() << ": " << errors.front();
        EXPECT_TRUE(checkExercisePlaces(x, *layout, errors)) << entry.path() << ": " << errors.back();
        EXPECT_FALSE(x.events.empty()) << entry.path();
        EXPECT_FALSE(x.title.empty()) << entry.path();
        ++read;
    }
    // Without this count an empty directory would pass, as the loop would check nothing.
    EXPECT_GE(read, 3);
}

TEST(ExerciseFile, EventsAreReadWithTheirTimesAndPlaces) {
    Exercise x;
    std::vector<std::string> errors;
    ASSERT_TRUE(parseExercise(std::string(header) + "speed = 3\n"
                                                    "[[event]]\nat = \"05:10\"\nkind = \"hold-departure\"\ntrain = "
                                                    "\"8106\"\nstation = \"NJ\"\nminutes = 6\n"
                                                    "[[event]]\nat = \"26:00:30\"\nkind = \"close-line\"\nbetween = "
                                                    "[\"HK\", \"BJ\"]\nuntil = \"27:00\"\n"
                                                    "[[event]]\nat = \"05:00\"\nkind = \"signal-failure\"\nsignal = "
                                                    "212\n",
                              x, errors));
    EXPECT_EQ(x.day, 11);
    EXPECT_EQ(x.month, 6);
    EXPECT_EQ(x.year, 2001);
    EXPECT_EQ(x.hour, 5);
    EXPECT_EQ(x.speed, 3);
    ASSERT_EQ(x.events.size(), 3u);
    EXPECT_EQ(x.events[0].kind, ExerciseEvent::HoldDeparture);
    // Times are in tenths of a second: 05:10 is 5 * 36000 + 10 * 600 = 186000.
    EXPECT_EQ(x.events[0].at, 5 * 36000 + 10 * 600);
    EXPECT_EQ(x.events[0].station, 2);
    EXPECT_EQ(x.events[0].minutes, 6);
    EXPECT_EQ(x.events[0].sourceLine, 5);
    // The file names the stations as HK, BJ, so the order of the pair does not matter for finding
    // the line.
    EXPECT_EQ(x.events[1].lineNumber, 4);  // BJ - HK
    // Hours run on past 24 instead of wrapping: 26:00:30 becomes 936300.
    EXPECT_EQ(x.events[1].at, 26 * 36000 + 300);
    EXPECT_EQ(x.events[1].until, 27 * 36000);
    // An event without until gets idleTime. This one also has the earliest time but is written
    // last, so events keep the order of the file.
    EXPECT_EQ(x.events[2].until, idleTime);
    EXPECT_EQ(x.events[2].signal, 212);
}

// Each wrong file gives its first fault on the line and with the field named.
TEST(ExerciseFile, AWrongFileIsRefusedWithTheLineAndTheField) {
    struct Case {
        std::string body;
        std::string expected;  // the beginning of the first fault
    };
    const std::string ev = "[[event]]\n";  // line 4 after the header
    const Case cases[] = {
        {ev + "at = \"05:10\"\nkind = \"explode\"\n", "6: event 1: kind: \"explode\" is none of"},
        {ev + "at = \"05:10\"\nkind = \"hold-departure\"\ntrain = \"8106\"\nstation = \"NJ\"\n",
         "4: event 1: minutes: missing"},
        {ev + "at = \"04:59\"\nkind = \"message\"\ntext = \"x\"\n", "5: event 1: at: lies before the start hour 5"},
        {ev + "at = \"5.10\"\nkind = \"message\"\ntext = \"x\"\n", "5: event 1: at: \"5.10\" is not a time"},
        {ev + "at = \"06:00\"\nkind = \"close-track\"\nstation = \"BJ\"\ntrack = \"4\"\nuntil = \"05:30\"\n",
         "9: event 1: until: must come after at"},
        {ev + "at = \"06:00\"\nkind = \"close-track\"\nstation = \"XY\"\ntrack = \"4\"\n",
         "7: event 1: station: \"XY\" is none of the stations"},
        {ev + "at = \"06:00\"\nkind = \"close-line\"\nbetween = [\"LH\", \"KO\"]\n",
         "7: event 1: between: must name the two neighbouring stations"},
        {ev + "at = \"06:00\"\nkind = \"signal-failure\"\nsignal = 45\n", "7: event 1: signal: must be a station exit"},
        {ev + "at = \"06:00\"\nkind = \"message\"\ntext = \"x\"\nminutes = 3\n",
         "8: event 1: minutes: not a field of a message event"},
        {ev + "at = \"06:00\"\nkind = \"depot-delay\"\ndepot = \"dLH\"\nminutes = 0\n",
         "8: event 1: minutes: must be a whole number in 1..600"},
        {ev + "at = \"06:00\"\nkind = \"message\"\ntext = \"Porucha v Kriv\xc3\xa1 Luka\"\n",
         "7: event 1: text: must be 1 to 64 characters"},
        {"speed = 4\n", "4: speed: must be 1, 3, 5, 7 or 9"},
        {"colour = \"red\"\n", "4: colour: unknown field"},
        {ev + "at = \"06:00\"\nkind = \"message\"\ntext = \"x\n", "7: "},  // a broken string: toml's own words
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = faults(header + c.body);
        ASSERT_FALSE(errors.empty()) << c.body;
        // Only the beginning is compared, so the rest of a message, such as the list of allowed
        // kinds or the TOML parser's wording, can change freely.
        EXPECT_EQ(errors.front().substr(0, c.expected.size()), c.expected) << c.body << "gave: " << errors.front();
    }
}

TEST(ExerciseFile, TheDateMustLieInTheTimetablesValidity) {
    // Two dates outside the validity, a 29 February in a year that is not a leap year, and a valid
    // day written in the wrong form.
    for (const char* date : {"09.06.2001", "15.12.2002", "29.02.2002", "2001-06-11"}) {
        const std::vector<std::string> errors = faults(std::string("date = \"") + date + "\"\nhour = 5\n");
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().substr(0, 9), "1: date: ") << date;
    }
}

TEST(ExerciseFile, PlacesTheLayoutLacksAreRefusedWithTheirLine) {
    Exercise x;
    std::vector<std::string> errors;
    // Parsing succeeds because it is not given a layout: track 9 and signal 30 are well formed and
    // fail only in the check of places.
    ASSERT_TRUE(parseExercise(std::string(header) + "[[event]]\nat = \"06:00\"\nkind = \"close-track\"\nstation = "
                                                    "\"BJ\"\ntrack = \"9\"\n[[event]]\nat = \"06:00\"\nkind = "
                                                    "\"signal-failure\"\nsignal = 30\n",
                              x, errors));
    auto layout = std::make_unique<LayoutTables>();
    // A layout with BJ track 4 only and no signal 30.
    layout->stationTracks[1].section = 65;
    // Station index 5 is BJ, so the first event finds its station and fails on the track label
    // alone.
    layout->stationTracks[1].stationIndex = 5;
    layout->stationTracks[1].trackLabel = "4";
    layout->stationTracks[1].trackKind = 'D';
    layout->stationTracks[1].exitSignalL = 13;
    EXPECT_FALSE(checkExercisePlaces(x, *layout, errors));
    // Both faults are expected, so the check must go on after the first one.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "4: event 1: track: BJ has no track \"9\"");
    EXPECT_EQ(errors[1], "9: event 2: signal: the layout has no signal 30");
}

}  // namespace
