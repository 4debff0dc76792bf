// The simulated start date as the command line and the page's address give it.
#pragma once

#include <string>

#include "console/console.h"

// The month lengths of the timetable's calendar: the years 2001 and 2002 have no leap day.
int timetableMonthDays(int month);

// Checks DD.MM.YYYY inside the timetable's period of validity. Returns what is wrong, or an
// empty text when the date is accepted; then `out` (when given) receives it.
std::string checkSimDate(const std::string& text, StartOptions* out);
