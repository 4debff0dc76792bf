// The simulated start date as the command line and the page's address give it.
#pragma once

#include <string>

#include "console/console.h"

// The month lengths of the timetable's calendar: the years 2001 and 2002 have no leap day.
int timetableMonthDays(int month);

// Checks DD.MM.YYYY inside the timetable's period of validity. Returns what is wrong, or an
// empty text when the date is accepted; then `out` (when given) receives it.
std::string checkSimDate(const std::string& text, StartOptions* out);

// Whether `text` has the shape of `pattern`, in which '9' stands for any decimal digit and every
// other character for itself: "99.99.9999" fits 10.06.2001 and nothing longer or shorter.
bool fitsDigitPattern(const std::string& text, const std::string& pattern);

// The decimal number written by `count` digits of `text` from `from` (already known to be digits).
int digitsAt(const std::string& text, std::size_t from, std::size_t count);
