// The page's options from its address: what it accepts, and what it refuses with a reason
// instead of starting on a guess.
#include <gtest/gtest.h>

#include "app/web_options.h"

namespace {

TEST(WebOptions, DateHourAutoAndScale) {
    WebOptions o;
    ASSERT_EQ(parseWebQuery("date=10.06.2001&hour=5&auto=1&aids=1&scale=3", o), "");
    EXPECT_TRUE(o.start.haveDate);
    EXPECT_EQ(o.start.day, 10);
    EXPECT_EQ(o.start.month, 6);
    EXPECT_EQ(o.start.year, 2001);
    EXPECT_EQ(o.start.hour, 5);
    EXPECT_TRUE(o.start.autoDispatch);
    EXPECT_TRUE(o.aids);
    EXPECT_EQ(o.scale, 3);

    // Nothing asked: the title and parameters screens, the largest picture that fits.
    WebOptions none;
    ASSERT_EQ(parseWebQuery("", none), "");
    EXPECT_FALSE(none.start.haveDate);
    EXPECT_FALSE(none.start.autoDispatch);
    EXPECT_FALSE(none.aids);
    EXPECT_EQ(none.scale, 0);

    // As a browser may send it: escaped, with a stray '&'.
    WebOptions escaped;
    ASSERT_EQ(parseWebQuery("date=14%2E12%2E2002&&hour=23", escaped), "");
    EXPECT_EQ(escaped.start.day, 14);
    EXPECT_EQ(escaped.start.hour, 23);
}

TEST(WebOptions, RefusedWithTheReason) {
    struct Case {
        const char* query;
        const char* reason;
    } cases[] = {
        {"date=10.06.2001", "date: date and hour go together"},
        {"hour=5", "hour: date and hour go together"},
        {"date=09.06.2001&hour=5", "date: 09.06.2001 lies outside the timetable's period of validity, 10.06.2001 to 14.12.2002"},
        {"date=29.02.2002&hour=5", "date: 29.02.2002 is no date"},
        {"date=2001-06-10&hour=5", "date: expected a date as DD.MM.YYYY, e.g. 10.06.2001"},
        {"date=10.06.2001&hour=24", "hour: 24 is no hour 0..23"},
        {"date=10.06.2001&hour=", "hour:  is no hour 0..23"},
        {"date=10.06.2001&hour=-1", "hour: -1 is no hour 0..23"},
        {"auto=yes", "auto: expected 1 (or 0), not yes"},
        {"aids=on", "aids: expected 1 (or 0), not on"},
        {"scale=0", "scale: 0 is no whole factor 1..16"},
        {"scale=17", "scale: 17 is no whole factor 1..16"},
        {"scale=2&scale=3", "scale: given twice"},
        {"speed=9", "speed: no such option (the page knows date, hour, auto, aids and scale)"},
    };
    for (const Case& c : cases) {
        WebOptions o;
        o.scale = 7;
        EXPECT_EQ(parseWebQuery(c.query, o), c.reason) << c.query;
        EXPECT_EQ(o.scale, 7) << "a refused query leaves the options as they were: " << c.query;
    }
}

}  // namespace
