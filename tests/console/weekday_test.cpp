// The weekday of the date readout and of the parameters screen on every day the program can
// run, set against the calendar of the standard library: a wrong offset for any one month
// shows on every day of that month.
#include <gtest/gtest.h>

#include <chrono>

#include "console/console.h"

namespace {

namespace ch = std::chrono;

int reference(ch::year_month_day d) { return int(ch::weekday{ch::sys_days{d}}.c_encoding()); }

TEST(Weekday, EveryDayOfTheTimetablePeriod) {
    int count = 0;
    for (ch::sys_days d{ch::year{2001} / 6 / 10}; d <= ch::sys_days{ch::year{2002} / 12 / 15}; d += ch::days{1}) {
        const ch::year_month_day ymd{d};
        const int day = int(unsigned(ymd.day())), month = int(unsigned(ymd.month())), year = int(ymd.year());
        ASSERT_EQ(weekday(day, month, year), reference(ymd)) << day << "." << month << "." << year;
        ++count;
    }
    EXPECT_EQ(count, 554);
}

TEST(Weekday, FirstAndLastOfEveryMonthAroundALeapCentury) {
    // 2000 is a leap year, 1900 and 2100 are not: January and February count with the year
    // before in the method, so the ends of February and the first of March matter most.
    for (int y : {1899, 1900, 1999, 2000, 2003, 2004, 2099, 2100})
        for (unsigned m = 1; m <= 12; ++m) {
            const ch::year_month_day first{ch::year{y} / ch::month{m} / 1};
            const ch::year_month_day last{ch::year_month_day_last{ch::year{y}, ch::month_day_last{ch::month{m}}}};
            for (const ch::year_month_day& d : {first, last})
                EXPECT_EQ(weekday(int(unsigned(d.day())), int(m), y), reference(d))
                    << unsigned(d.day()) << "." << m << "." << y;
        }
}

}  // namespace
