// The journal DENIK.TXT: its heading at start-up.
#include <cstdio>

#include "common/data_files.h"
#include "timetable/timetable.h"

// Appends two lines to the journal: the start date with the full hour, as in "10.06.2001, 05:00
// hod", then a rule of 37 dashes.
void writeJournalHeading(Files& files, int day, int month, int year, int startHour) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Start programu: %02d.%02d.%d, %02d:00 hod", day, month, year, startHour);
    files.appendLine(dataFiles::journal, heading);
    files.appendLine(dataFiles::journal, std::string(37, '-'));
}
