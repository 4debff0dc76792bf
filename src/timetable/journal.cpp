// The journal DENIK.TXT: its heading at start-up.
#include <cstdio>

#include "common/data_files.h"
#include "console/world.h"

void writeJournalHeading(World& w) {
    const ConsoleState& c = w.console;
    char heading[64];
    std::snprintf(heading, sizeof heading, "Start programu: %02d.%02d.%d, %02d:00 hod", c.simDay, c.simMonth,
                  c.simYear, c.startHour);
    w.files().appendLine(dataFiles::journal, heading);
    w.files().appendLine(dataFiles::journal, std::string(37, '-'));
}
