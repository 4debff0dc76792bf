/*
 * Checks and reads dates of fixed shape, for the command line and the page's address alike. Text
 * must pass fitsDigitPattern before digitsAt takes numbers out of it, since digitsAt tests neither
 * length nor characters.
 */
#include "sim_date.h"

#include "timetable/calendar.h"


int timetableMonthDays(int month) {
    switch (month) {
    case 2: return 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

bool fitsDigitPattern(const std::string& text, const std::string& pattern) {
    // Equal lengths let one index serve both strings below.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

int digitsAt(const std::string& text, std::size_t from, std::size_t count) {
    int n = 0;
    // From 10.06.2001, position 3 and count 2 read "06": 0, then 0 * 10 + 6 = 6.
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

std::string checkSimDate(const std::string& text, StartOptions* out) {
    if (!fitsDigitPattern(text, "99.99.9999"))
        return "expected a date as DD.MM.YYYY, e.g. " + formatDate(validityFirstDay);
    const int day = digitsAt(text, 0, 2), month = digitsAt(text, 3, 2), year = digitsAt(text, 6, 4);
    if (month < 1 || month > 12 || day < 1 || day > timetableMonthDays(month)) return text + " is no date";
    if (!inValidityPeriod(day, month, year))
        return text + " lies outside the timetable's period of validity, " + formatDate(validityFirstDay) + " to " +
               formatDate(validityLastDay);
    // Reached only by an accepted date, so a refusal leaves out untouched.
    if (out) {
        out->day = day;
        out->month = month;
        out->year = year;
    }
    return {};
}
