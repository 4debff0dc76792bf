// The departure board: up to twelve visible lines and one spare, rewritten as trains leave,
// turn round and come out of the depots.
#include "timetable/board.h"

#include <algorithm>

#include "timetable/timetable_run.h"
#include "layout/diagram.h"

namespace {

constexpr int spareSlot = boardSlots;  // every new line is written here, then compacted upwards

const char* code(int stationIndex) { return stationText(stationCodes, stationIndex); }

std::string timeText(int minutes, bool passMarks, bool noTimeDashes) {
    if (passMarks && minutes == passMark) return "prech";
    if (noTimeDashes && minutes == noTimeMark) return "-----";
    return hoursText(minutes) + minutesText(minutes);
}

// The stop after stop k; an unused slot (station 0) is no stop and is stepped over. 0 when
// the run has no further stop.
int nextStopAfter(const TimetableRecord& r, int k) {
    for (int j = k + 1; j <= 7; ++j)
        if (r.stopStation[j] != 0) return j;
    return 0;
}

void freeSlot(BoardLine& l) {
    l.trainNumber.clear();
    l.text.clear();
}

void freeTrain(TimetableRun w, std::string_view number, int lastSlot) {
    for (int i = 1; i <= lastSlot; ++i)
        if (w.tt.departureBoard[i].trainNumber == number) freeSlot(w.tt.departureBoard[i]);
}

// Closes the gaps without drawing. A line that waits unseen in the spare slot moves up into a
// slot just freed, before a new line is written over it.
void closeGaps(TimetableRun w) {
    BoardLine fresh[boardSlots + 1];
    int next = 1;
    for (int i = 1; i <= boardSlots; ++i)
        if (!w.tt.departureBoard[i].trainNumber.empty()) fresh[next++] = w.tt.departureBoard[i];
    std::copy(std::begin(fresh), std::end(fresh), std::begin(w.tt.departureBoard));
}

void writeSpare(TimetableRun w, std::string_view number, const std::string& text) {
    BoardLine& l = w.tt.departureBoard[spareSlot];
    l.trainNumber = number;
    l.text = text;
}

// The line for a train standing or running at station s: its departure from there, or its
// arrival when s is its destination.
std::string lineAt(TimetableRun w, const TimetableRecord& r, int k, bool passMarks) {
    if (k >= 1 && r.stopStation[k] == r.destinationStation) return arrivalLine(r, k, nextTrainOf(w, r));
    return departureLine(r, k, passMarks);
}

}  // namespace

std::string nextTrainOf(TimetableRun w, const TimetableRecord& r) {
    if (r.nextTrain == "*") return continuationOf(w, r.trainNumber.view());
    return r.nextTrain.str();
}

std::string boardHead(const TimetableRecord& r) {
    const std::string number = r.trainNumber.str();
    return r.category.str() + " " + std::string(number.size() < 5 ? 5 - number.size() : 0, ' ') + number;
}

std::string departureLine(const TimetableRecord& r, int k, bool passMarks) {
    const int station = (1 <= k && k <= 7) ? r.stopStation[k] : 0;
    const int minutes = (1 <= k && k <= 7) ? r.departureTime[k] : 0;
    const std::string time = (1 <= k && k <= 7) ? timeText(minutes, passMarks, false) : "";
    return boardHead(r) + " (" + time + ") " + code(station) + " (" + code(r.destinationStation) + ")";
}

std::string arrivalLine(const TimetableRecord& r, int k, std::string_view nextTrain) {
    const int minutes = (1 <= k && k <= 7) ? r.arrivalTime[k] : noTimeMark;
    return boardHead(r) + " (" + timeText(minutes, false, true) + ") " + code(r.destinationStation) + " / " +
           std::string(nextTrain);
}

std::string nextTrainLine(const TimetableRecord& r) {
    std::string text = boardHead(r) + " (" + timeText(r.departureTime[1], false, false) + ") " +
                       code(r.originStation) + " (" + code(r.destinationStation) + ")";
    if (r.destinationStation == 10) text += "/depo LH";
    if (r.destinationStation == 11) text += "/depo KO";
    return text;
}

void clearBoard(TimetableRun w) {
    for (int i = 1; i <= boardSlots; ++i) freeSlot(w.tt.departureBoard[i]);
}

void drawBoard(TimetableRun w) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setFillStyle(CloseDotFill, Blue);
    g.bar(240, 0, 639, 76);
    g.setTextStyle(SmallFont, 4);
    g.setColor(LightGray);
    g.rectangle(240, 0, 639, 76);
    g.rectangle(242, 2, 440, 74);
    g.rectangle(442, 2, 637, 74);
    for (int r = 0; r < 6; ++r) {
        for (int half = 0; half < 2; ++half) {
            const BoardLine& l = w.tt.departureBoard[r + 1 + 6 * half];
            const std::string_view n = l.trainNumber.view();
            // The cog railway's trains (80..) and the KO depot's service trains (20..) stand out.
            const bool green = n.substr(0, 2) == "80" || n.substr(0, 2) == "20";
            g.setColor(green ? LightGreen : LightGray);
            g.outText(half == 0 ? 248 : 448, 4 + 11 * r, l.text.view());
        }
    }
    w.pc->showPointer();
}

void compactBoard(TimetableRun w) {
    closeGaps(w);
    drawBoard(w);
}

void trainDeparted(TimetableRun w, int s, std::string_view trainNumber) {
    const std::string n(trainNumber);
    const std::optional<TimetableRecord> found = findTimetable(w, n);
    freeTrain(w, n, boardSlots);
    closeGaps(w);
    if (found) {
        const TimetableRecord& r = *found;
        int k = lastStopAt(r, s);
        if (k != 0 && r.stopStation[k] != r.destinationStation && nextStopAfter(r, k) != 0) {
            k = nextStopAfter(r, k);
            writeSpare(w, n, departureLine(r, k, true));
        }
        if (k != 0 && r.stopStation[k] == r.destinationStation) {
            writeSpare(w, n, arrivalLine(r, k, nextTrainOf(w, r)));
            // Trains into the depots leave the board.
            if (r.destinationStation == 10 || r.destinationStation == 11) freeSlot(w.tt.departureBoard[spareSlot]);
        }
    }
    compactBoard(w);
}

void trainTurnedRound(TimetableRun w, std::string_view oldTrainNumber, std::string_view newTrainNumber) {
    const std::string old(oldTrainNumber);
    const std::string m(newTrainNumber);
    freeTrain(w, old, boardSlots);
    // A line waiting unseen in the spare slot moves up first, so the new train's line does not
    // overwrite it.
    closeGaps(w);
    if (const std::optional<TimetableRecord> r = findTimetable(w, m)) writeSpare(w, m, nextTrainLine(*r));
    freeTrain(w, m, boardSlots - 1);
}

void addTrainToBoard(TimetableRun w, int e) {
    int s = 0;
    std::string n;
    if (e == 103 || e == 151) {
        const int near = e == 103 ? 21 : 23;
        s = e == 103 ? 10 : 11;
        n = w.layout.lineSections[near].trainNumber.str();
        if (n.empty()) n = w.layout.lineSections[near + 1].trainNumber.str();
    } else if (int ti = findStationTrack(w.layout, e)) {
        s = w.layout.stationTracks[ti].stationIndex;
        n = w.layout.stationTracks[ti].trainNumber.str();
    }
    if (n.empty()) return;
    const std::optional<TimetableRecord> found = findTimetable(w, n);
    if (!found) return;
    const TimetableRecord& r = *found;
    const int k = std::max(1, lastStopAt(r, s));
    // A train that passes the station shows "prech" here too, as on every other line.
    writeSpare(w, n, lineAt(w, r, k, true));
    bool full = true;
    for (int i = 1; i < spareSlot; ++i)
        if (w.tt.departureBoard[i].trainNumber.empty()) full = false;
    if (full) freeSlot(w.tt.departureBoard[1]);
    compactBoard(w);
}

void removeTrainFromBoard(TimetableRun w, std::string_view trainNumber) {
    freeTrain(w, trainNumber, boardSlots);
    compactBoard(w);
}
