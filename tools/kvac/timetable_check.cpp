// The timetable checks. They hold the timetable to what the program fixes itself (the trainset
// plan, the circulation lists, the depot schedules and trip lines, the direction rules of the
// departure sequence and of route setting) and to what the layout makes possible (running
// times over the actual sections, crossings only where a station has room). Each concern has
// its file (kvac/timetable_checks.h lists them); this one runs them in the order their
// messages come out.
#include <set>

#include "kvac/timetable.h"
#include "kvac/timetable_checks.h"

void validateTimetable(const std::vector<TimetableTrain>& trains, const TimetableCheckInputs& in,
                       std::vector<std::string>& errors) {
    using namespace timetableChecks;
    std::vector<std::string> found;
    TimetableCheck c(trains, in, found);
    checkShape(c);
    // The later checks take every train's stops and lines as sound and look trains up by
    // number: on a malformed train they would stumble or only repeat its fault.
    if (found.empty()) {
        checkNames(c);
        checkStands(c);
        checkContinuations(c);
        checkDepotTrips(c);
        checkDirectionsAndRunningTimes(c);
        checkPlan(c);
        checkRunningDays(c);
        const StartCaseDates startCases = checkStartHours(c);
        if (in.startCaseReport) *in.startCaseReport = startCaseTable(startCases);
    }
    // Several calendar variants find the same fault; each is reported once.
    std::set<std::string> reported;
    for (const std::string& e : found)
        if (reported.insert(e).second) errors.push_back(e);
}
