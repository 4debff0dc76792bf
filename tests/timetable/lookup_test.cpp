// The timetable lookup by train number and the shared time texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace {

TimetableRecord record(const char* number, int destination, int speed) {
    TimetableRecord r;
    r.category = "Os";
    r.trainNumber = number;
    r.originStation = 1;
    r.destinationStation = uint8_t(destination);
    r.direction = Direction::P;
    r.maxSpeed = speed;
    r.trainLength = 40;
    r.stopStation[1] = 1;
    r.departureTime[1] = 300;
    r.nextTrain = "8101";
    return r;
}

class Lookup : public ::testing::Test {
protected:
    Lookup() : dir_(makeDir()), pc_(dir_, CalendarDate{2001, 6, 10}, 0), w_(pc_) {
        Bytes gvd;
        for (const TimetableRecord& r : {record("8102", 9, 50), record("N8102", 5, 40), record("8102", 3, 30),
                                         record("", 2, 20), record("8104", 8, 45), record("810201", 4, 60)})
            encodeTimetable(r, gvd);
        w_.files().writeAll("KVA.GVD", gvd);
    }
    static std::string makeDir() {
        // ctest runs each case in its own process, side by side.
        const std::filesystem::path d = scratchDir("lookup");
        return d.string();
    }
    std::string dir_;
    HeadlessPlatform pc_;
    World w_;
};

struct Case {
    const char* asked;
    bool found;
    int destination;  // of the record found
};

TEST_F(Lookup, ExactCaseSensitiveFirstMatch) {
    const Case cases[] = {
        {"8102", true, 9},   // the first of two records wins
        {"N8102", true, 5},  // a different train
        {"n8102", false, 0},
        {"8102 ", false, 0},
        {"08102", false, 0},
        {"810", false, 0},
        {"", true, 2},       // only because a record has an empty number
        {"8104", true, 8},
        {"810201", true, 4},    // as long as a number can be
        {"8102015", false, 0},  // longer: its first six characters are no match
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.asked + "'");
        const std::optional<TimetableRecord> r = findTimetable(w_, c.asked);
        EXPECT_EQ(r.has_value(), c.found);
        if (c.found && r) {
            EXPECT_EQ(r->trainNumber, c.asked);
            EXPECT_EQ(r->destinationStation, c.destination);
        }
    }
}

// Enough numbers that many share the first place their keys point to in the index.
TEST_F(Lookup, EveryNumberOfALongTimetableFindsItsFirstRecord) {
    Bytes gvd;
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 1; n <= 400; ++n) encodeTimetable(record(std::to_string(n * 7).c_str(), pass == 0 ? 9 : 3, 50), gvd);
    w_.files().writeAll("KVA.GVD", gvd);
    for (int n = 1; n <= 400; ++n) {
        const std::optional<TimetableRecord> r = findTimetable(w_, std::to_string(n * 7));
        ASSERT_TRUE(r) << n * 7;
        EXPECT_EQ(r->destinationStation, 9) << n * 7;
        EXPECT_FALSE(findTimetable(w_, std::to_string(n * 7 + 1)));
    }
    EXPECT_FALSE(w_.tt.lastLookupFound);
    EXPECT_TRUE(findTimetable(w_, "2800"));
    EXPECT_TRUE(w_.tt.lastLookupFound);
    EXPECT_EQ(w_.tt.lastLookup.trainNumber, "2800");
}

TEST_F(Lookup, EachLookupBringsBackTheFilesValues) {
    std::optional<TimetableRecord> r = findTimetable(w_, "8102");
    ASSERT_TRUE(r);
    r->maxSpeed = 25;  // as station movement lowers its copy to the station limit
    const std::optional<TimetableRecord> again = findTimetable(w_, r->trainNumber.view());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->maxSpeed, 50);
    EXPECT_EQ(findTimetable(w_, "N8102").value().maxSpeed, 40);
}

TEST_F(Lookup, ReadErrorEndsTheProgram) {
    w_.files().injectFailure("open", "KVA.GVD");
    EXPECT_THROW(findTimetable(w_, "8102"), ProgramExit);
}

TEST(TimeText, HoursAndMinutesWithLeadingZero) {
    const struct {
        int minutes;
        const char* hours;
        const char* mins;
    } cases[] = {
        {307, "05:", "07"}, {0, "00:", "00"}, {1439, "23:", "59"}, {600, "10:", "00"},
        {1500, "25:", "00"},  // no time at this stop: displays replace it
        {2100, "35:", "00"},  // passes through: displays replace it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hoursText(c.minutes), c.hours) << c.minutes;
        EXPECT_EQ(minutesText(c.minutes), c.mins) << c.minutes;
    }
}

}  // namespace
