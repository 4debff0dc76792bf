// Track closures (F7): a station track taken out of service and put back, each action
// announced in the message bar and written to the journal DENIK.TXT.
#include <cstdio>
#include <string>

#include "common/data_files.h"
#include "timetable/timetable_run.h"
#include "layout/diagram.h"

// One F7 either closes a free track or reopens a closed one, never both. A track that is
// occupied or locked in a route stays as it is; the journal still records that F7 was pressed
// there, with no ending.
void toggleClosure(TimetableRun w, int elementId) {
    const StationTrack& t = w.layout.stationTracks[findStationTrack(w.layout, elementId)];
    const int s = findTrackSectionOfStationTrack(w.layout, elementId);
    TrackSection& section = w.layout.trackSections[s];

    std::string place = stationText(stationNamesUpper, t.stationIndex);
    place += ", kolaj ";
    place += t.trackLabel.view();
    place += ", ";
    if (place.size() > 65) place.resize(65);

    const char* ending = "";
    if (section.state == TrackSectionState::Closed) {
        section.state = TrackSectionState::Free;
        drawTrackSection(w, s);
        w.messageBar().show(place + "vyluka kolaje bola ukoncena.");
        showTrackNumber(w, s, true);
        w.messageBar().armClearTimer(MessageArea::Bar);
        ending = " koniec vyluky";
    } else if (section.state == TrackSectionState::Free) {
        showTrackNumber(w, s, false);
        section.state = TrackSectionState::Closed;
        drawTrackSection(w, s);
        w.messageBar().show(place + "bola z prevadzky vylucena.");
        ending = " zaciatok vyluky";
        w.messageBar().armClearTimer(MessageArea::Bar);
    }

    // The time of day, also on the later days of a run.
    const SimTime now = w.now;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", int(now / tenthsPerHour % 24), int(now / tenthsPerMinute % 60));
    w.files().appendLine(dataFiles::journal, std::string(time) + " " + place + ending);
}
