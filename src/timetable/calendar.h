// The running-day calendar: eight groups of trains, each with the days of 2001 and of 2002 on
// which its trains run. Any year other than 2001 reads the 2002 days, so a date after the
// timetable period still gets an answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "timetable/timetable.h"

// The timetable's period of validity, first and last day included. Its first year is the only
// one before a new year; the day after the last has no trains to run.
inline constexpr CirculationDate validityFirstDay{10, 6, 2001};
inline constexpr CirculationDate validityLastDay{14, 12, 2002};

// Whether the date lies in the period of validity; whether the day exists is the caller's check.
constexpr bool inValidityPeriod(int day, int month, int year) {
    const auto key = [](long d, long m, long y) { return y * 10000 + m * 100 + d; };
    const long d = key(day, month, year);
    return key(validityFirstDay.day, validityFirstDay.month, validityFirstDay.year) <= d &&
           d <= key(validityLastDay.day, validityLastDay.month, validityLastDay.year);
}

// A date as the texts write it, "10.06.2001".
std::string formatDate(const CirculationDate& date);

// An inclusive run of days, from day/month to day/month of the same year.
struct DayRange {
    uint8_t fromDay, fromMonth, toDay, toMonth;
};

struct CalendarGroup {
    char name;                      // 'A'..'H'
    const char* const* trains;      // the train numbers of the group
    int trainCount;
    const DayRange* days[2];        // [0] the days of 2001, [1] of 2002
    int dayRangeCount[2];
};

inline constexpr int calendarGroupCount = 8;
extern const CalendarGroup calendarGroups[calendarGroupCount];

// The 31-character string of a group (index 0..7) for a year and month 1..12: character d-1 is
// 'I' when the group's trains run on day d, 'N' otherwise (also for days the month lacks).
std::string_view monthString(int group, int year, int month);

// The group that lists the train (exact match), or -1.
int calendarGroupOf(std::string_view trainNumber);

// Whether the train runs on the date; a train in no group never runs.
bool runsOn(std::string_view trainNumber, const CirculationDate& date);
