/*
 * Checks on which days a train runs and how long the timetable is valid. The cases ask from two
 * sides: runsOn takes a train number and a date, monthString takes a group index, a year and a
 * month and gives one letter per day. The period of validity is tested apart from both. The tests
 * share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "timetable/calendar.h"

namespace {

struct Case {
    const char* train;
    int day, month, year;
    bool runs;
};

// First and last days of ranges, and the days just outside them, for every group.
TEST(Calendar, FirstAndLastDaysOfTheRanges) {
    // Rows stand in pairs on either side of a change. 8005 is off on 9.6.2001, on from 10.6. to
    // 16.9., and off again on 17.9., so a range that starts or ends a day out fails in exactly one
    // row.
    const Case cases[] = {
        // A: the seasons
        {"8005", 9, 6, 2001, false}, {"8005", 10, 6, 2001, true}, {"8005", 16, 9, 2001, true},
        {"8005", 17, 9, 2001, false}, {"8137", 14, 12, 2001, false}, {"8137", 15, 12, 2001, true},
        {"8137", 31, 12, 2001, true}, {"8108", 1, 1, 2002, true}, {"8108", 2, 4, 2002, true},
        {"8108", 3, 4, 2002, false}, {"8055", 31, 5, 2002, false}, {"8055", 1, 6, 2002, true},
        {"8055", 15, 9, 2002, true}, {"8055", 16, 9, 2002, false},
        // B
        {"8008", 22, 6, 2001, true}, {"8008", 23, 6, 2001, false}, {"8008", 25, 6, 2001, true},
        {"8008", 1, 11, 2001, false}, {"8008", 2, 11, 2001, true}, {"8008", 3, 11, 2001, false},
        {"8008", 1, 5, 2002, false}, {"8008", 27, 5, 2002, true}, {"8008", 20, 9, 2002, true},
        {"8008", 21, 9, 2002, false}, {"8008", 13, 12, 2002, true}, {"8008", 14, 12, 2002, false},
        // C
        {"8010", 22, 9, 2001, true}, {"8010", 24, 9, 2001, false}, {"8010", 1, 11, 2001, true},
        {"8010", 2, 11, 2001, false}, {"8010", 1, 5, 2002, true}, {"8010", 30, 11, 2002, true},
        {"8010", 1, 12, 2002, true}, {"8010", 14, 12, 2002, true},
        // D
        {"8033", 16, 9, 2001, true}, {"8059", 17, 9, 2001, false}, {"8060", 1, 6, 2002, true},
        {"8060", 31, 5, 2002, false},
        // E
        {"8057", 14, 12, 2001, false}, {"8057", 15, 12, 2001, true}, {"8057", 2, 4, 2002, true},
        {"8057", 3, 4, 2002, false}, {"8057", 10, 6, 2001, false},
        // F
        {"8107", 10, 6, 2001, false}, {"8107", 11, 6, 2001, true}, {"8107", 15, 6, 2001, true},
        {"8107", 16, 6, 2001, false}, {"8107", 29, 10, 2001, true}, {"8107", 2, 11, 2001, true},
        {"8107", 28, 3, 2002, false}, {"8107", 29, 3, 2002, true}, {"8107", 30, 3, 2002, false},
        {"8107", 28, 2, 2002, true}, {"8107", 1, 3, 2002, true}, {"8107", 13, 12, 2002, true},
        // G
        {"8181", 16, 9, 2001, false}, {"8181", 17, 9, 2001, true}, {"8181", 14, 12, 2001, true},
        {"8181", 15, 12, 2001, false}, {"8181", 3, 4, 2002, true}, {"8181", 31, 5, 2002, true},
        {"8181", 1, 6, 2002, false}, {"8181", 16, 9, 2002, true},
        // H
        {"8157", 10, 6, 2001, true}, {"8157", 11, 6, 2001, false}, {"8157", 30, 6, 2001, true},
        {"8157", 2, 9, 2001, true}, {"8157", 3, 9, 2001, false}, {"8157", 28, 3, 2002, true},
        {"8157", 2, 4, 2002, true}, {"8157", 3, 4, 2002, false}, {"8157", 14, 12, 2002, true},
        // trains in no group never run
        {"8102", 10, 6, 2001, false}, {"N8106", 1, 5, 2002, false}, {"8009", 1, 1, 2002, false},
    };
    // EXPECT rather than ASSERT, so one wrong day does not hide the rest. The message names train
    // and date because the rows all fail at the same source line.
    for (const Case& c : cases)
        EXPECT_EQ(runsOn(c.train, {uint16_t(c.day), uint16_t(c.month), uint16_t(c.year)}), c.runs)
            << c.train << " on " << c.day << "." << c.month << "." << c.year;
}

// 2003 lies outside the period of validity and still gives true here, so runsOn does not check
// that period itself. 1 June tells the two sets of days apart: in 2001 the summer of 8005 starts
// only on 10.06.
TEST(Calendar, AnyYearOtherThan2001ReadsThe2002Days) {
    for (int year : {2003, 2000}) {
        EXPECT_TRUE(runsOn("8005", {1, 6, uint16_t(year)})) << year;     // 2002 summer starts 01.06.
        EXPECT_FALSE(runsOn("8005", {20, 9, uint16_t(year)})) << year;   // and ends 15.09.
        EXPECT_TRUE(runsOn("8181", {3, 4, uint16_t(year)})) << year;
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(monthString(5, year, m), monthString(5, 2002, m)) << year << "/" << m;
    }
}

TEST(Calendar, MonthStringsMarkOnlyDaysTheMonthHas) {
    // F runs 25.02.-01.03.2002 across the end of February: days 29..31 of February stay 'N'.
    EXPECT_EQ(std::string(monthString(5, 2002, 2)), "INNIIIIINNIIIIINNIIIIINNIIIINNN");
    // Character d - 1 is day d. 1 March is a Friday and runs, 2 and 3 are the weekend. Near the
    // end 28 is 'N', 29 is 'I' and 30 is 'N', the same three days the table above asks of 8107.
    EXPECT_EQ(std::string(monthString(5, 2002, 3)), "INNIIIIINNIIIIINNIIIIINNIIININN");
    // B in June 2001 from the 10th: the strings are 31 characters, 'I' or 'N' only.
    EXPECT_EQ(std::string(monthString(1, 2001, 6)), "NNNNNNNNNIIIIIIIIIIIIINNIIIIINN");
    // April and November have 30 days, so index 30, the 31st, must be 'N' in both years whatever
    // the group.
    for (int g = 0; g < calendarGroupCount; ++g)
        for (int y : {2001, 2002}) {
            EXPECT_EQ(monthString(g, y, 4)[30], 'N');
            EXPECT_EQ(monthString(g, y, 11)[30], 'N');
        }
}

TEST(Calendar, PeriodOfValidityIncludesBothEndsAndNothingBeyond) {
    // Hides the outer Case within this test, as no train is involved here.
    struct Case {
        int day, month, year;
        bool in;
    };
    // Year counts before month and month before day: 31.12.2001 is inside although its day and
    // month come after those of the last day, 14.12.2002, and 10.6.2000 is outside although only
    // its year differs from the first day.
    const Case cases[] = {
        {9, 6, 2001, false},  {10, 6, 2001, true},   {31, 12, 2001, true}, {1, 1, 2002, true},
        {14, 12, 2002, true}, {15, 12, 2002, false}, {1, 1, 2003, false},  {14, 12, 2001, true},
        {10, 6, 2000, false}, {1, 6, 2001, false},   {1, 12, 2002, true},  {31, 12, 2002, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inValidityPeriod(c.day, c.month, c.year), c.in) << c.day << "." << c.month << "." << c.year;
    // The texts that name the period write its days with two-digit day and month.
    EXPECT_EQ(formatDate(validityFirstDay), "10.06.2001");
    EXPECT_EQ(formatDate(validityLastDay), "14.12.2002");
}

}  // namespace
