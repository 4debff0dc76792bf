#include "sim_date.h"

#include <regex>

int timetableMonthDays(int month) {
    switch (month) {
    case 2: return 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

std::string checkSimDate(const std::string& text, StartOptions* out) {
    std::smatch m;
    static const std::regex form(R"((\d{2})\.(\d{2})\.(\d{4}))");
    if (!std::regex_match(text, m, form)) return "expected a date as DD.MM.YYYY, e.g. 10.06.2001";
    const int day = std::stoi(m[1]), month = std::stoi(m[2]), year = std::stoi(m[3]);
    if (month < 1 || month > 12 || day < 1 || day > timetableMonthDays(month)) return text + " is no date";
    const long d = year * 10000L + month * 100L + day;
    if (d < 20010610 || d > 20021214)
        return text + " lies outside the timetable's period of validity, 10.06.2001 to 14.12.2002";
    if (out) {
        out->day = day;
        out->month = month;
        out->year = year;
    }
    return {};
}
