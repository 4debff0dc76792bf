// The information windows of F1, F2, F3 and F5: what lies under the pointer, in the message
// bar's grey information form or in the information box. They change nothing in the railway.
#include <algorithm>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/element_ids.h"
#include "common/screen.h"
#include "timetable/protocol_record.h"
#include "timetable/timetable_run.h"

namespace {

std::string cut(std::string s, std::size_t capacity) {
    if (s.size() > capacity) s.resize(capacity);
    return s;
}

const StationTrack* stationTrackOf(TimetableRun w, int elementId) {
    int t = findStationTrack(w.layout, elementId);
    return t ? &w.layout.stationTracks[t] : nullptr;
}

// The train on a line section that a train window may show, empty when the section is not
// occupied.
std::string occupyingTrain(TimetableRun w, int lineSection) {
    const LineSection& l = w.layout.lineSections[lineSection];
    return l.state == LineSectionState::Occupied ? l.trainNumber.str() : std::string();
}

// The F5 text pair of a stop: the time of day, dashes for no time, "minim" and "prech" for the
// marks of the arrival column; a train passing through has no departure to give.
void stopTexts(int arrival, int departure, std::string& arrivalText, std::string& departureText) {
    std::string ah = hoursText(arrival), am = minutesText(arrival);
    std::string dh = hoursText(departure), dm = minutesText(departure);
    if (arrival / 60 == 25) ah = "---", am = "--";
    if (departure / 60 == 25) dh = "---", dm = "--";
    if (arrival / 60 > 25) ah = "min", am = "im";
    if (arrival / 60 > 34) ah = "pre", am = "ch", dh = "  ?", dm = "  ";
    arrivalText = ah + am;
    departureText = dh + dm;
}

constexpr SimTime halfDay = tenthsPerDay / 2;

// The timetable minute m as a time of the run, on the day that puts it nearest to t.
SimTime nearestDated(int m, SimTime t) {
    SimTime d = t - t % tenthsPerDay + SimTime(m) * tenthsPerMinute;
    if (d - t > halfDay) d -= tenthsPerDay;
    if (t - d > halfDay) d += tenthsPerDay;
    return d;
}

bool timeOfDay(int m) { return m >= 0 && m <= lastMinuteOfDay; }

}  // namespace

int currentDelay(TimetableRun w, const TimetableRecord& r, int station) {
    const SimTime now = w.now;
    const std::vector<ProtocolEvent> events =
        decodeProtocol(w.files().readRecords(dataFiles::protocol, protocolRecordSize));
    const std::string_view number = r.trainNumber.view();
    const ProtocolEvent* last = nullptr;
    for (const ProtocolEvent& e : events)
        if (e.train == number) last = &e;
    SimTime late = 0;
    int nextStop = 0;
    if (last != nullptr) {
        const SimTime at = last->time;
        const int j = lastStopAt(r, last->station);
        // The same number ran yesterday too; a trip of today is never half a day old.
        if (j != 0 && now - at <= halfDay) {
            const int m = last->kind == 'O' ? r.departureTime[j] : r.arrivalTime[j];
            if (timeOfDay(m)) late = std::max(late, at - nearestDated(m, at));
            for (int k = j + 1; k <= 7 && nextStop == 0; ++k)
                if (r.stopStation[k] != 0) nextStop = k;
        }
    }
    if (station != 0) {
        const int j = lastStopAt(r, station);
        if (j != 0 && timeOfDay(r.departureTime[j])) late = std::max(late, now - nearestDated(r.departureTime[j], now));
    } else if (nextStop != 0 && timeOfDay(r.arrivalTime[nextStop])) {
        late = std::max(late, now - nearestDated(r.arrivalTime[nextStop], now));
    }
    return int(late / tenthsPerMinute);
}

namespace {

std::string delayText(int minutes) { return "+" + std::to_string(minutes) + " min"; }

}  // namespace

void stationTrackWindow(TimetableRun w, int elementId) {
    const StationTrack& t = w.layout.stationTracks[findStationTrack(w.layout, elementId)];
    const TrackSection& s = w.layout.trackSections[findTrackSectionOfStationTrack(w.layout, elementId)];

    // The depots are named after the station they belong to.
    static const char* const trackStationNames[stationCount + 1] = {
        "", "Lipovec-Hory", "Nizky Jarabov", "Za Horkou", "Hrebenska Kotlina", "Biely Jedlinec",
        "Hrebenska Rovienka", "Kriva Luka", "Orlie Jazero", "Kosno", "Lipovec-Hory", "Kosno"};
    std::string text = "Zst. ";
    text += stationText(trackStationNames, t.stationIndex);
    switch (t.trackKind) {
    case 'D': text += ", dopravna kolaj "; break;
    case 'S': text += ", slepa kolaj "; break;
    case 'T': text += ", kolaj do depa"; break;
    default: break;
    }
    text += t.trackLabel.view();
    text += ", " + cut(std::to_string(s.length), 5) + " m";

    w.messageBar().beginInformationLine();
    w.gfx().setColor(White);
    w.gfx().outText(messageTextX, messageTextY, cut(text, 65));
    w.messageBar().endInformationLine();
}

// A train that the timetable does not know is shown by the number it carries on the track or
// the line, without direction or destination: the timetable record then belongs to some
// earlier lookup and says nothing about this train.
void trainWindow(TimetableRun w, int elementId, bool showDelay) {
    const StationTrack* t = stationTrackOf(w, elementId);

    std::string place;
    if (elementId <= elementIds::lineTrainBase && t) {
        place = stationText(stationNames, t->stationIndex);
        place += ",kolaj ";
        place += t->trackKind == 'T' ? std::string("depo") : t->trackLabel.str();
        place += ": ";
        place = cut(place, 40);
    }

    // The depot tracks at LH and KO lie under the station ends of the depot lines, so a train
    // running there is the one the operator points at.
    std::string train = t ? t->trainNumber.str() : std::string();
    if (elementId == 103 && !w.layout.lineSections[21].trainNumber.empty())
        train = w.layout.lineSections[21].trainNumber.str();
    if (elementId == 151 && !w.layout.lineSections[23].trainNumber.empty())
        train = w.layout.lineSections[23].trainNumber.str();
    if (isLineTrainId(elementId)) train = occupyingTrain(w, elementId - elementIds::lineTrainBase);
    // The train stands on the track unless it is the depot line's train or one on the line.
    const bool standing = t && elementId <= elementIds::lineTrainBase && train == t->trainNumber.view();

    Graphics& g = w.gfx();
    w.messageBar().beginInformationLine();
    g.setColor(LightGray);
    if (train.empty()) {
        g.outText(messageTextX, messageTextY, elementId > elementIds::lineTrainBase ? "Tratovy usek nie je obsadeny vlakom." : place);
        w.messageBar().endInformationLine();
        return;
    }

    int x = 245;
    g.outText(x, 84, place);
    x += g.textWidth(place);

    const std::optional<TimetableRecord> found = findTimetable(w, train);
    if (!found) {
        g.setColor(LightGreen);
        g.outText(x, 84, train);
        x += g.textWidth(train);
        g.setColor(White);
        g.outText(x, 84, " ,vlak nie je v GVD");
        w.messageBar().endInformationLine();
        return;
    }

    const TimetableRecord& r = *found;
    // The cog trains from KO towards OJ run leftwards on the diagram whatever their letter says.
    bool leftwards = r.direction == Direction::L ||
                     (r.originStation == 9 && (r.destinationStation == 8 || r.destinationStation == 11));
    const std::string arrow(1, char(leftwards ? 27 : 26));
    const std::string number = r.trainNumber.str();
    std::string direction = " ,smer ";
    direction += stationText(stationNames, r.destinationStation);
    direction += " (na ";
    direction += r.nextTrain == "*" ? continuationOf(w, number) : r.nextTrain.str();
    direction += ")";

    g.setColor(LightGreen);
    auto drawArrow = [&] {
        g.setTextStyle(DefaultFont, 1);
        g.outText(x, 87, arrow);
        x += g.textWidth(arrow);
        g.setTextStyle(SmallFont, 4);
    };
    if (leftwards) drawArrow();
    g.outText(x, 84, number);
    x += g.textWidth(number);
    if (!leftwards) drawArrow();
    g.setColor(White);
    g.outText(x, 84, cut(direction, 40));
    x += g.textWidth(cut(direction, 40));
    if (showDelay) {
        const std::string delay = " " + delayText(currentDelay(w, r, standing ? t->stationIndex : 0));
        g.setColor(Yellow);
        g.outText(x, 84, delay);
    }
    w.messageBar().endInformationLine();
}

// A train that the timetable does not know gets the window with its number and no stops.
void timetableWindow(TimetableRun w, int elementId, bool showDelay) {
    const StationTrack* t = stationTrackOf(w, elementId);
    std::string train = t ? t->trainNumber.str() : std::string();
    if (isLineTrainId(elementId)) train = occupyingTrain(w, elementId - elementIds::lineTrainBase);
    if (elementId == 103) train = w.layout.lineSections[21].trainNumber.str();
    if (elementId == 151) train = w.layout.lineSections[23].trainNumber.str();
    const int highlighted = (elementId <= elementIds::lineTrainBase && t) ? t->stationIndex : -1;
    if (train.empty()) return;
    const bool standing = t && elementId <= elementIds::lineTrainBase && train == t->trainNumber.view();

    const std::optional<TimetableRecord> found = findTimetable(w, train);
    Graphics& g = w.gfx();
    w.messageBar().beginInfoBox(399);
    g.setColor(LightCyan);
    g.outText(190, 385, "Cestovny poriadok vlaku " + train + "    Prichod    Odchod");

    if (!found) {
        g.setColor(White);
        g.outText(220, 400, "vlak nie je v GVD");
    } else {
        const TimetableRecord& r = *found;
        int y = 400;
        for (int j = 1; j <= 7; ++j) {
            if (r.stopStation[j] == 0) continue;
            std::string arrival, departure;
            stopTexts(r.arrivalTime[j], r.departureTime[j], arrival, departure);
            g.setColor(r.stopStation[j] == highlighted ? LightGreen : White);
            g.outText(220, y, stationText(stationNamesUpper, r.stopStation[j]));
            g.outText(385, y, arrival);
            g.outText(447, y, departure);
            y += 10;
        }
        if (showDelay) {
            // Right-aligned in the heading, clear of its column titles.
            const std::string delay = delayText(currentDelay(w, r, standing ? t->stationIndex : 0));
            g.setColor(Yellow);
            g.outText(496 - g.textWidth(delay), 385, delay);
        }
    }
    w.pc->showPointer();
    w.messageBar().armClearTimer(MessageArea::InfoBox);
}
