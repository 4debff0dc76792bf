// The running-day calendar. The groups are kept as the date ranges the railway publishes; the
// 31-character month strings that the program reads are generated from them once.
#include "timetable/calendar.h"

#include <array>
#include <cstdio>
#include <mutex>

#include "timetable/timetable.h"

namespace {

// Answers whether a given train runs on a given date. Train numbers are sorted into groups, and
// each group carries inclusive date ranges for 2001 and for 2002. The first query expands the
// ranges of all groups into strings of 'I' and 'N', one character per day, and later queries only
// index into them. A query goes from train number to group, from group, year and month to a
// string, and from the day to one character. The "today" query takes its date from the timetable
// state, so that date has to be set first.
const char* const groupA[] = {"8002", "8005", "8018", "8019", "8051", "8052", "8053", "8054",
                              "8055", "8056", "8108", "8111", "8114", "8123", "8137"};
const char* const groupB[] = {"8008"};
const char* const groupC[] = {"8010"};
const char* const groupD[] = {"8033", "8059", "8060"};
const char* const groupE[] = {"8057"};
const char* const groupF[] = {"8107"};
const char* const groupG[] = {"8181"};
const char* const groupH[] = {"8157"};

// The seasons: summer and the winter from mid-December to Easter.
const DayRange a2001[] = {{10, 6, 16, 9}, {15, 12, 31, 12}};
// A range holds no year, so a winter running over New Year is split: it ends on 31.12 in the first
// table and resumes on 1.1 here.
const DayRange a2002[] = {{1, 1, 2, 4}, {1, 6, 15, 9}};

// A range may cross a month end: {30, 7, 24, 8} covers 30 and 31 July and then 1 to 24 August.
const DayRange b2001[] = {{10, 6, 22, 6},   {25, 6, 29, 6},   {1, 7, 20, 7},    {23, 7, 27, 7},
                          {30, 7, 24, 8},   {27, 8, 21, 9},   {24, 9, 28, 9},   {1, 10, 5, 10},
                          {8, 10, 12, 10},  {15, 10, 19, 10}, {22, 10, 26, 10}, {29, 10, 31, 10},
                          {2, 11, 2, 11},   {5, 11, 9, 11},   {12, 11, 16, 11}, {19, 11, 23, 11},
                          {26, 11, 30, 11}, {3, 12, 7, 12},   {10, 12, 31, 12}};
const DayRange b2002[] = {{1, 1, 5, 4},     {8, 4, 12, 4},    {15, 4, 19, 4},   {22, 4, 26, 4},
                          {29, 4, 30, 4},   {2, 5, 3, 5},     {6, 5, 7, 5},     {9, 5, 10, 5},
                          {13, 5, 17, 5},   {20, 5, 24, 5},   {27, 5, 20, 9},   {23, 9, 27, 9},
                          {30, 9, 4, 10},   {7, 10, 11, 10},  {14, 10, 18, 10}, {21, 10, 25, 10},
                          {28, 10, 31, 10}, {4, 11, 8, 11},   {11, 11, 15, 11}, {18, 11, 22, 11},
                          {25, 11, 29, 11}, {2, 12, 6, 12},   {9, 12, 13, 12}};

const DayRange c2001[] = {{10, 6, 16, 9},   {22, 9, 23, 9},   {29, 9, 30, 9},   {6, 10, 7, 10},
                          {13, 10, 14, 10}, {20, 10, 21, 10}, {27, 10, 28, 10}, {1, 11, 1, 11},
                          {3, 11, 4, 11},   {10, 11, 11, 11}, {17, 11, 18, 11}, {24, 11, 25, 11},
                          {1, 12, 2, 12},   {8, 12, 9, 12},   {15, 12, 31, 12}};
// A single day is written with the same date at both ends, as in {1, 5, 1, 5}. The summer and
// winter ranges of group A are repeated here, so a changed season has to be changed in both
// groups.
const DayRange c2002[] = {{1, 1, 2, 4},     {6, 4, 7, 4},     {13, 4, 14, 4},   {20, 4, 21, 4},
                          {27, 4, 28, 4},   {1, 5, 1, 5},     {4, 5, 5, 5},     {8, 5, 8, 5},
                          {11, 5, 12, 5},   {18, 5, 19, 5},   {25, 5, 26, 5},   {1, 6, 15, 9},
                          {21, 9, 22, 9},   {28, 9, 29, 9},   {5, 10, 6, 10},   {12, 10, 13, 10},
                          {19, 10, 20, 10}, {26, 10, 27, 10}, {1, 11, 3, 11},   {9, 11, 10, 11},
                          {16, 11, 17, 11}, {23, 11, 24, 11}, {30, 11, 1, 12},  {7, 12, 8, 12},
                          {14, 12, 14, 12}};

// Groups D and E split group A's days between them: D has the summer ranges and E the winter ones.
// The three have to change together.
const DayRange d2001[] = {{10, 6, 16, 9}};
const DayRange d2002[] = {{1, 6, 15, 9}};

const DayRange e2001[] = {{15, 12, 31, 12}};
const DayRange e2002[] = {{1, 1, 2, 4}};

const DayRange f2001[] = {{11, 6, 15, 6},   {18, 6, 29, 6},   {3, 9, 7, 9},     {10, 9, 14, 9},
                          {17, 9, 21, 9},   {24, 9, 28, 9},   {1, 10, 5, 10},   {8, 10, 12, 10},
                          {15, 10, 19, 10}, {22, 10, 26, 10}, {29, 10, 2, 11},  {5, 11, 9, 11},
                          {12, 11, 16, 11}, {3, 12, 7, 12},   {10, 12, 14, 12}, {17, 12, 21, 12}};
// No range touches July or August: the days stop at 28 June and resume on 2 September.
const DayRange f2002[] = {{7, 1, 11, 1},    {14, 1, 18, 1},   {21, 1, 25, 1},   {28, 1, 1, 2},
                          {4, 2, 8, 2},     {11, 2, 15, 2},   {18, 2, 22, 2},   {25, 2, 1, 3},
                          {4, 3, 8, 3},     {11, 3, 15, 3},   {18, 3, 22, 3},   {25, 3, 27, 3},
                          {29, 3, 29, 3},   {1, 4, 1, 4},     {3, 4, 5, 4},     {8, 4, 12, 4},
                          {15, 4, 19, 4},   {22, 4, 26, 4},   {29, 4, 3, 5},    {6, 5, 10, 5},
                          {13, 5, 17, 5},   {20, 5, 24, 5},   {27, 5, 31, 5},   {3, 6, 7, 6},
                          {10, 6, 14, 6},   {17, 6, 21, 6},   {24, 6, 28, 6},   {2, 9, 6, 9},
                          {9, 9, 13, 9},    {16, 9, 20, 9},   {23, 9, 27, 9},   {30, 9, 4, 10},
                          {7, 10, 11, 10},  {14, 10, 18, 10}, {21, 10, 25, 10}, {28, 10, 1, 11},
                          {4, 11, 8, 11},   {11, 11, 15, 11}, {18, 11, 22, 11}, {25, 11, 29, 11},
                          {2, 12, 6, 12},   {9, 12, 13, 12}};

// Within the period of validity these are exactly the days on which group A does not run, for
// example 17.9 follows A's last summer day, 16.9.
const DayRange g2001[] = {{17, 9, 14, 12}};
const DayRange g2002[] = {{3, 4, 31, 5}, {16, 9, 14, 12}};

const DayRange h2001[] = {{10, 6, 10, 6},   {16, 6, 17, 6},   {23, 6, 24, 6},   {30, 6, 2, 9},
                          {8, 9, 9, 9},     {15, 9, 16, 9},   {22, 9, 23, 9},   {29, 9, 30, 9},
                          {6, 10, 7, 10},   {13, 10, 14, 10}, {20, 10, 21, 10}, {27, 10, 28, 10},
                          {1, 11, 1, 11},   {3, 11, 4, 11},   {10, 11, 11, 11}, {17, 11, 18, 11},
                          {24, 11, 25, 11}, {1, 12, 2, 12},   {8, 12, 9, 12},   {15, 12, 16, 12},
                          {22, 12, 31, 12}};
const DayRange h2002[] = {{1, 1, 6, 1},     {12, 1, 13, 1},   {19, 1, 20, 1},   {26, 1, 27, 1},
                          {2, 2, 3, 2},     {9, 2, 10, 2},    {16, 2, 17, 2},   {23, 2, 24, 2},
                          {2, 3, 3, 3},     {9, 3, 10, 3},    {16, 3, 17, 3},   {23, 3, 24, 3},
                          {28, 3, 2, 4},    {6, 4, 7, 4},     {13, 4, 14, 4},   {20, 4, 21, 4},
                          {27, 4, 28, 4},   {1, 5, 1, 5},     {4, 5, 5, 5},     {8, 5, 8, 5},
                          {11, 5, 12, 5},   {18, 5, 19, 5},   {25, 5, 26, 5},   {1, 6, 2, 6},
                          {8, 6, 9, 6},     {15, 6, 16, 6},   {22, 6, 23, 6},   {29, 6, 1, 9},
                          {7, 9, 8, 9},     {14, 9, 15, 9},   {21, 9, 22, 9},   {28, 9, 29, 9},
                          {5, 10, 6, 10},   {12, 10, 13, 10}, {19, 10, 20, 10}, {26, 10, 27, 10},
                          {1, 11, 3, 11},   {9, 11, 10, 11},  {16, 11, 17, 11}, {23, 11, 24, 11},
                          {30, 11, 1, 12},  {7, 12, 8, 12},   {14, 12, 14, 12}};

// The array is taken by reference so that its length is deduced; the counts in the table below
// then follow the lists when an entry is added or removed.
template <std::size_t N>
constexpr int count(const char* const (&)[N]) { return static_cast<int>(N); }
template <std::size_t N>
constexpr int count(const DayRange (&)[N]) { return static_cast<int>(N); }

// The program's calendar counts February with 28 days in both years.
constexpr int daysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

using MonthStrings = std::array<std::array<std::array<char, 31>, 13>, 2>;  // [year][month][day-1]

// The group index is not checked, so callers must pass 0 to 7.
const MonthStrings& allStrings(int group) {
    static std::array<MonthStrings, calendarGroupCount> strings;
    static std::once_flag once;
    // Filling happens once, even if several threads ask first at the same time; the strings are
    // not written again, so views into them stay valid.
    std::call_once(once, [] {
        for (int g = 0; g < calendarGroupCount; ++g) {
            for (int y = 0; y < 2; ++y) {
                // Every day starts as 'N', and the ranges only switch days on. Overlapping ranges
                // therefore do no harm, and the unused month 0 holds 'N' too.
                for (auto& month : strings[g][y]) month.fill('N');
                for (int k = 0; k < calendarGroups[g].dayRangeCount[y]; ++k) {
                    const DayRange& r = calendarGroups[g].days[y][k];
                    int d = r.fromDay, m = r.fromMonth;
                    // Walks day by day with both ends included. For {30, 9, 4, 10} it marks 30.9,
                    // steps over 31.9, then marks 1.10 to 4.10.
                    while (m < r.toMonth || (m == r.toMonth && d <= r.toDay)) {
                        // The day counter runs to 31 in every month, so days the month lacks are
                        // skipped here and keep their 'N'. {25, 2, 1, 3} marks 25 to 28 February
                        // and 1 March.
                        if (d <= daysInMonth[m]) strings[g][y][m][d - 1] = 'I';
                        if (++d > 31) { d = 1; ++m; }
                    }
                }
            }
        }
    });
    return strings[group];
}

}  // namespace

// A row's position is the group index that calendarGroupOf returns and monthString expects. In
// each pair 2001 comes first.
const CalendarGroup calendarGroups[calendarGroupCount] = {
    {'A', groupA, count(groupA), {a2001, a2002}, {count(a2001), count(a2002)}},
    {'B', groupB, count(groupB), {b2001, b2002}, {count(b2001), count(b2002)}},
    {'C', groupC, count(groupC), {c2001, c2002}, {count(c2001), count(c2002)}},
    {'D', groupD, count(groupD), {d2001, d2002}, {count(d2001), count(d2002)}},
    {'E', groupE, count(groupE), {e2001, e2002}, {count(e2001), count(e2002)}},
    {'F', groupF, count(groupF), {f2001, f2002}, {count(f2001), count(f2002)}},
    {'G', groupG, count(groupG), {g2001, g2002}, {count(g2001), count(g2002)}},
    {'H', groupH, count(groupH), {h2001, h2002}, {count(h2001), count(h2002)}},
};

// The view covers 31 characters without a terminating zero. Month must be 1 to 12, which is not
// checked here.
std::string_view monthString(int group, int year, int month) {
    const auto& m = allStrings(group)[year == validityFirstDay.year ? 0 : 1][month];
    return {m.data(), m.size()};
}

int calendarGroupOf(std::string_view trainNumber) {
    for (int g = 0; g < calendarGroupCount; ++g)
        for (int k = 0; k < calendarGroups[g].trainCount; ++k)
            if (trainNumber == calendarGroups[g].trains[k]) return g;
    // Callers must test for -1 before using the result as an index.
    return -1;
}

bool runsOn(std::string_view trainNumber, const CirculationDate& date) {
    const int g = calendarGroupOf(trainNumber);
    // Tested before the lookup, because group, month and day all become array indexes. A day such
    // as 31.4 passes this test but finds 'N'.
    if (g < 0 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return false;
    // Train 8033 is in group D, so 15.9.2002 gives 'I' and 16.9.2002 gives 'N'.
    return monthString(g, date.year, date.month)[date.day - 1] == 'I';
}

std::string formatDate(const CirculationDate& date) {
    char b[24];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", date.day, date.month, date.year);
    return b;
}

void setCirculationDate(TimetableState& tt, int day, int month, int year) {
    // The casts are needed because braces reject a narrowing from int. The date is stored
    // unchecked; runsOn answers false for a day or month out of range.
    tt.circulationDate = {uint16_t(day), uint16_t(month), uint16_t(year)};
}

bool runsToday(const TimetableState& tt, std::string_view trainNumber) { return runsOn(trainNumber, tt.circulationDate); }
