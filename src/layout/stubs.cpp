// Placeholders for layout operations not written yet; each moves to its own file when written.
#include "common/world.h"
#include "layout/diagram.h"
#include "layout/records.h"

// Entry 0 is empty because stations count from 1. The three tables share one index, so a change of
// order must be made in all of them.
const char* const stationCodes[stationCount + 1] = {"", "LH", "NJ", "ZH", "HK", "BJ", "HR", "KL", "OJ", "KO", "dLH", "dKO"};
const char* const stationNames[stationCount + 1] = {"", "Lipovec-Hory", "Nizky Jarabov", "Za Horkou", "Hrebenska Kotlina",
    "Biely Jedlinec", "Hrebenska Rovienka", "Kriva Luka", "Orlie Jazero", "Kosno", "Lipovec-Hory depo", "Kosno depo"};
const char* const stationNamesUpper[stationCount + 1] = {"", "LIPOVEC-HORY", "NIZKY JARABOV", "ZA HORKOU", "HREBENSKA KOTLINA",
    "BIELY JEDLINEC", "HREBENSKA ROVIENKA", "KRIVA LUKA", "ORLIE JAZERO", "KOSNO", "LIPOVEC-HORY depo", "KOSNO depo"};

// Clears the screen and reads no layout data, so the world's records stay as they were.
void loadLayout(World& w) { w.gfx().clear(); }
// The finders answer 0 for any number and do not look at the world.
int findTrackSectionOfStationTrack(const World&, int) { return 0; }
int findStationTrack(const World&, int) { return 0; }
int findSignal(const World&, int) { return 0; }
int findStationTrackIdOfSection(const World&, int) { return 0; }

// The drawing operations leave both the screen and the world untouched, so a call has no effect in
// any order.
void drawTrackSection(World&, int) {}
void drawLineSection(World&, int) {}
void drawSignal(World&, int) {}
void drawStandingTrain(World&, int) {}
void showTrackNumber(World&, int, bool) {}
void drawLineTrainList(World&, int) {}
void drawEntryTrainNumber(World&) {}
void drawLineDirections(World&) {}
void drawStaticDiagram(World&) {}
int lineOfSection(int) { return 0; }

