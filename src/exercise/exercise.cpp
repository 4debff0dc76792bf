// The exercise at run time: each event acts when simulated time reaches it, whatever the
// speed, through the same state changes the railway's own operations make (a closure as F7
// makes it, a departure time as the departure sequence keeps it, a depot run's due minute),
// and the instructor's log says what happened when.
#include <algorithm>
#include <cstdio>
#include <string>

#include "exercise/exercise.h"
#include "exercise/exercise_run.h"
#include "layout/diagram.h"

namespace {

// Stations at the ends of the lines 1..10 (the depots are 10 and 11).
constexpr int lineEnds[lineCount + 1][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {1, 10}, {9, 11}};

// Time is in tenths of a second: 36000 make an hour and 600 a minute. For t = 301234 the divisions
// give 8, 502 % 60 = 22 and 30123 % 60 = 3, so "08:22:03". The hour wraps at 24, so the day is not
// shown.
std::string clockText(SimTime t) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d:%02d:%02d", int(t / 36000 % 24), int(t / 600 % 60), int(t / 10 % 60));
    return s;
}

void log(ExerciseRun w, const std::string& line) {
    w.files().appendLine(exerciseLogName, clockText(w.now) + " " + line);
}

// The index counts from 0 and the log from 1, which matches the event numbers in the errors of
// checkExercisePlaces.
void logEvent(ExerciseRun w, std::size_t i, const char* word, const std::string& text) {
    log(w, "#" + std::to_string(i + 1) + " " + word + " " + text);
}

// A track a train can stand on: a siding, or a running track with an exit signal. The exit
// pieces at the station limits carry labels too ("1", "2"), which must not be taken for it.
bool standingTrack(const StationTrack& s) {
    return s.section != 0 && (s.trackKind == 'S' || (s.trackKind == 'D' && (s.exitSignalL != 0 || s.exitSignalP != 0)));
}

// The station track an event names, 0 when the layout has none such.
int trackOf(const LayoutTables& layout, const ExerciseEvent& e) {
    // Tracks are numbered from 1, which leaves 0 free to mean that none was found. The first match
    // wins.
    for (int t = 1; t <= stationTrackCount; ++t) {
        const StationTrack& s = layout.stationTracks[t];
        if (standingTrack(s) && s.stationIndex == e.station && s.trackLabel == e.track) return t;
    }
    return 0;
}

// The line sections of line l.
template <typename F>
void forLineSections(int l, F f) {
    for (int k = 1; k <= simulatedLineSections; ++k)
        if (lineOfSection(k) == l) f(k);
}

// The text ends in ", " so that setLineClosed can append its sentence directly. exercisePlace cuts
// exactly those two characters off again, so the ending must change in both places together.
std::string linePlace(int l) {
    return std::string("TRAT ") + stationText(stationNamesUpper, lineEnds[l][0]) + " - " +
           stationText(stationNamesUpper, lineEnds[l][1]) + ", ";
}

// A line is closed as a whole and only while nothing runs on it or is bound for it: a train
// on a closed section would be held nowhere and lost.
bool lineEmpty(ExerciseRun w, int l) {
    // Free sections alone are not enough: a claimed direction or a running release delay also
    // counts against the closure, though no section may be occupied yet.
    if (w.ilk.lineDirections[l] != LineDirection::Unclaimed || lineHeldByReleaseDelay(w, l)) return false;
    bool empty = true;
    forLineSections(l, [&](int k) {
        // A section that is already closed counts as not empty too, so a second closure of the
        // same line waits until the first has ended.
        if (w.layout.lineSections[k].state != LineSectionState::Free) empty = false;
    });
    return empty;
}

void journalLine(ExerciseRun w, const std::string& place, const char* ending) {
    const SimTime now = w.now;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", int(now / 36000 % 24), int(now / 600 % 60));
    w.files().appendLine("DENIK.TXT", std::string(time) + " " + place + ending);
}

// Sets each section of the line without looking at its former state, so the closing call in act
// comes after lineEmpty has agreed in the same pass. The message bar and the journal get one line
// for the whole line, not one per section.
void setLineClosed(ExerciseRun w, int l, bool closed) {
    forLineSections(l, [&](int k) {
        setLineState(w.layout, w.layout.lineSections[k], closed ? LineSectionState::Closed : LineSectionState::Free);
        drawLineSection(w, k);
    });
    const std::string place = linePlace(l);
    w.messageBar().show(place + (closed ? "bola z prevadzky vylucena." : "vyluka trate bola ukoncena."));
    journalLine(w, place, closed ? " zaciatok vyluky" : " koniec vyluky");
}

std::string signalPlace(ExerciseRun w, int signal) {
    const int station = stationOfSignal(w, signal);
    std::string s = "navestidlo " + std::to_string(signal);
    // Signals that belong to no station 1 to 9 are named by their number alone, which also keeps
    // the index inside the names used here.
    if (station >= 1 && station <= 9) s += std::string(" v zst. ") + stationNames[station];
    return s;
}

// The held departure: the train leaves no earlier than its timetable's departure here plus the
// minutes. True once it has been applied, or can no longer be.
bool holdDeparture(ExerciseRun w, std::size_t i, const ExerciseEvent& e) {
    // The number on the track is not taken as proof of arrival: its section must be occupied as
    // well. Until both hold, the result is false and the event stays pending, to be tried again on
    // the next pass.
    int t = 0;
    for (int k = 1; k <= stationTrackCount && t == 0; ++k) {
        const StationTrack& s = w.layout.stationTracks[k];
        if (s.stationIndex == e.station && s.trainNumber == e.train && s.section != 0 &&
            w.layout.trackSections[s.section].state == TrackSectionState::Occupied)
            t = k;
    }
    if (t == 0) return false;  // not there yet
    StationTrack& track = w.layout.stationTracks[t];
    const SimTime now = w.now;
    const std::string who = "vlak " + e.train + " v zst. " + stationNames[e.station];
    // A train whose tail time runs has been started already.
    if (w.layout.trackSections[track.section].freeTime != idleTime) {
        logEvent(w, i, "ZMESKANE", who + ": uz odchadza");
        return true;
    }
    const std::optional<TimetableRecord> train = findTimetable(w, e.train);
    // The hold counts from the timetable's departure when there is one, not from the time kept on
    // the track, so two holds do not add up: 5 and then 10 minutes on 08:00 give 08:05 and then
    // 08:10. The track's time, or now, serves when the timetable has no departure here.
    SimTime planned = track.departureTime == idleTime ? now : track.departureTime;
    if (train)
        if (const int stop = lastStopAt(*train, e.station); stop != 0 && train->departureTime[stop] <= lastMinuteOfDay)
            planned = datedMinute(w, train->departureTime[stop]);
    const SimTime target = planned + SimTime(e.minutes) * tenthsPerMinute;
    // An existing later time is kept, so a hold cannot bring a departure forward. A ready train
    // skips this test because its stage already lets it go, whatever time the track still carries.
    if (track.departureState != DepartureStage::Ready && track.departureTime != idleTime && track.departureTime >= target) {
        logEvent(w, i, "ZACIATOK", who + ": odchod uz je neskor ako " + clockText(target));
        return true;
    }
    // With a planned 08:00 and 5 minutes, an event applied at 08:06 has a target of 08:05, which
    // can hold nothing back, so it is logged as missed and finished.
    if (target <= now) {
        logEvent(w, i, "ZMESKANE", who + ": cas " + clockText(target) + " uz uplynul");
        return true;
    }
    // Time and stage have to change together, or a train already marked ready would stay so
    // despite its new time. 1200 and 3000 tenths are 2 and 5 minutes: at 08:00 a target of 08:04
    // gives WithinFiveMinutes, while one of exactly 08:05 is still Waiting, as the comparison is
    // strict.
    track.departureTime = target;
    // The stage the departure sequence would show for that time, without its beeps.
    track.departureState = target - 1200 < now ? DepartureStage::WithinTwoMinutes
                         : target - 3000 < now ? DepartureStage::WithinFiveMinutes
                                               : DepartureStage::Waiting;
    departureChanged(w.layout, track);
    drawStandingTrain(w, track.elementId);
    logEvent(w, i, "ZACIATOK", who + ": odchod zadrzany do " + clockText(target));
    return true;
}

// The depot's run is offered `minutes` later. True once applied or too late.
bool delayDepotRun(ExerciseRun w, std::size_t i, const ExerciseEvent& e) {
    DepotState& d = w.traffic.depots[e.depot];
    const char* code = e.depot == 0 ? "dLH" : "dKO";
    // An event without a train applies to whichever run the depot has next. One that names a train
    // returns false until that run's turn comes, which leaves it pending.
    if (!e.train.empty() && !(d.depotRunTrain == e.train)) return false;  // an earlier run first
    const std::string who = std::string("depo ") + code + ": suprava " + d.depotRunTrain.str();
    if (d.depotPromptOpen) {
        logEvent(w, i, "ZMESKANE", who + " uz je ponuknuta");
        return true;
    }
    // The due time is kept in whole minutes, unlike SimTime, hence the conversion for the log: 485
    // plus 10 gives 495, times 600 is 297000 tenths, shown as 08:15:00.
    d.depotRunDue += e.minutes;
    logEvent(w, i, "ZACIATOK", who + " nie je pripravena, ponuka o " + std::to_string(e.minutes) + " min neskor (" +
                                   clockText(SimTime(d.depotRunDue) * tenthsPerMinute) + ")");
    return true;
}

// Takes one event a step further: waiting until its time, pending until the railway allows it, in
// force until its end, then done. The stage is a reference into the exercise's state, so each
// assignment here is what the next pass and exerciseDue see.
void act(ExerciseRun w, std::size_t i) {
    ExerciseState& x = w.exercise;
    const ExerciseEvent& e = x.exercise.events[i];
    uint8_t& stage = x.stage[i];
    const SimTime now = w.now;
    if (stage == EventDone || (stage == EventWaiting && now < e.at)) return;
    // True just in the pass in which the event's time comes. A closure that has to wait logs
    // "CAKA" then and stays silent on the later tries.
    const bool first = stage == EventWaiting;
    if (first) stage = EventPending;

    // Shared by the kinds that log their start here. It records the moment of effect, which may be
    // well after the event's planned time, and picks the next stage.
    auto takeEffect = [&](const std::string& text) {
        x.effectAt[i] = now;
        // Without an end a closure or failure stays in force to the end of the run.
        stage = e.until == idleTime ? EventDone : EventInForce;
        logEvent(w, i, "ZACIATOK", text);
    };

    switch (e.kind) {
    case ExerciseEvent::Message:
        w.messageBar().beginInformationLine();
        w.gfx().setColor(White);
        w.gfx().outText(245, 84, e.text);
        w.messageBar().endInformationLine();
        takeEffect("sprava: " + e.text);
        break;

    case ExerciseEvent::HoldDeparture:
        // A hold has no end to wait for: holdDeparture writes its own log line and the event goes
        // straight to done. False leaves it pending for the next pass.
        if (holdDeparture(w, i, e)) {
            x.effectAt[i] = now;
            stage = EventDone;
        }
        break;

    case ExerciseEvent::DepotDelay:
        if (delayDepotRun(w, i, e)) {
            x.effectAt[i] = now;
            stage = EventDone;
        }
        break;

    case ExerciseEvent::CloseTrack: {
        const int t = trackOf(w.layout, e);
        const std::string place = exercisePlace(e);
        // A track the layout lacks will not appear later, so the event is finished instead of
        // being left pending for the whole run.
        if (t == 0) {
            logEvent(w, i, "ZMESKANE", place + ": taka kolaj nie je");
            stage = EventDone;
            break;
        }
        const StationTrack& track = w.layout.stationTracks[t];
        const TrackSectionState state = w.layout.trackSections[track.section].state;
        if (stage == EventPending) {
            // The closure is a toggle, so the state is tested first: on a track already closed it
            // would open it. Such a track is not free either, and the event waits.
            if (state == TrackSectionState::Free) {
                toggleClosure(w, track.elementId);
                takeEffect("vyluka kolaje " + place);
            } else if (first) {
                logEvent(w, i, "CAKA", place + ": kolaj nie je volna");
            }
        } else if (now >= e.until) {
            // The trainee may have reopened it already; then there is nothing left to do.
            if (state == TrackSectionState::Closed) toggleClosure(w, track.elementId);
            // Done is set whether or not the track had to be reopened, so that the end is logged
            // once.
            stage = EventDone;
            logEvent(w, i, "KONIEC", "vyluka kolaje " + place);
        }
        break;
    }

    case ExerciseEvent::CloseLine: {
        const std::string place = exercisePlace(e);
        if (stage == EventPending) {
            if (lineEmpty(w, e.lineNumber)) {
                setLineClosed(w, e.lineNumber, true);
                takeEffect("vyluka " + place);
            } else if (first) {
                logEvent(w, i, "CAKA", place + ": na trati je vlak alebo cesta");
            }
        } else if (now >= e.until) {
            setLineClosed(w, e.lineNumber, false);
            stage = EventDone;
            logEvent(w, i, "KONIEC", "vyluka " + place);
        }
        break;
    }

    case ExerciseEvent::SignalFailure: {
        const std::string place = signalPlace(w, e.signal);
        // A failure needs no condition of the railway, so it takes effect in the pass in which its
        // time comes, even with a train nearby.
        if (stage == EventPending) {
            // The flag is indexed by the signal's element number, the one the event names, not by
            // its position in the signal table.
            w.ilk.signalFailed[e.signal] = true;
            const int station = stationOfSignal(w, e.signal);
            std::string text = "Porucha navestidla";
            if (station >= 1 && station <= 9) text += std::string(" v zst. ") + stationNames[station];
            w.messageBar().show(text + ".");
            takeEffect("porucha " + place);
        } else if (now >= e.until) {
            w.ilk.signalFailed[e.signal] = false;
            const int station = stationOfSignal(w, e.signal);
            w.messageBar().beginInformationLine();
            w.gfx().setColor(White);
            std::string text = "Porucha navestidla";
            if (station >= 1 && station <= 9) text += std::string(" v zst. ") + stationNames[station];
            w.gfx().outText(245, 84, text + " bola odstranena.");
            w.messageBar().endInformationLine();
            stage = EventDone;
            logEvent(w, i, "KONIEC", "porucha " + place);
        }
        break;
    }
    }
}

}  // namespace

// Errors are appended to those the caller already has, and the result tells just whether this call
// added some. A message reads like "14: event 2: signal: the layout has no signal 215", with the
// source line first.
bool checkExercisePlaces(const Exercise& x, const LayoutTables& layout, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    for (std::size_t i = 0; i < x.events.size(); ++i) {
        const ExerciseEvent& e = x.events[i];
        const std::string where = std::to_string(e.sourceLine) + ": event " + std::to_string(i + 1) + ": ";
        if (e.kind == ExerciseEvent::CloseTrack) {
            // Uses the same search as the closure at run time, so a track accepted here is found
            // again there while the layout's tracks stay the same.
            if (trackOf(layout, e) == 0)
                errors.push_back(where + "track: " + stationCodes[e.station] + " has no track \"" + e.track + "\"");
        }
        if (e.kind == ExerciseEvent::SignalFailure) {
            bool found = false;
            for (int s = 1; s <= signalCount; ++s)
                if (layout.signals[s].elementId == e.signal) found = true;
            if (!found) errors.push_back(where + "signal: the layout has no signal " + std::to_string(e.signal));
        }
    }
    return errors.size() == before;
}

std::string exercisePlace(const ExerciseEvent& e) {
    if (e.kind == ExerciseEvent::CloseLine) {
        std::string p = linePlace(e.lineNumber);
        // Drops the ", " that linePlace ends with.
        return p.substr(0, p.size() - 2);
    }
    return std::string(stationText(stationNamesUpper, e.station)) + ", kolaj " + e.track;
}

void startExercise(ExerciseRun w, const Exercise& exercise, std::string_view fileName) {
    ExerciseState& x = w.exercise;
    x.active = true;
    x.exercise = exercise;
    // Both lists run parallel to the events and are indexed by the same i in act, so they are
    // sized here, before the first pass. Starting again resets all progress.
    x.stage.assign(exercise.events.size(), EventWaiting);
    x.effectAt.assign(exercise.events.size(), idleTime);
    Files& f = w.files();
    // The log is created before the lines are appended, and the header goes in first, ahead of
    // what the events write.
    f.create(exerciseLogName);
    char start[64];
    std::snprintf(start, sizeof start, "Start: %02d.%02d.%d, %02d:00 hod, rychlost %d", exercise.day, exercise.month,
                  exercise.year, exercise.hour, exercise.speed);
    f.appendLine(exerciseLogName, "Cvicenie: " + (exercise.title.empty() ? std::string(fileName) : exercise.title));
    f.appendLine(exerciseLogName, "Subor: " + std::string(fileName));
    f.appendLine(exerciseLogName, start);
    f.appendLine(exerciseLogName, "-------------------------------------");
}

// Tells when runExercise next has work: 0 for at once, idleTime for nothing foreseen. It must
// agree with act: a stage that act reacts to but that is left out here could be slept through.
SimTime exerciseDue(ExerciseView w) {
    const ExerciseState& x = w.exercise;
    // Refusals need a pass even without an exercise, since runExercise is what empties the list.
    if (!x.active) return w.ilk.refusals.empty() ? idleTime : 0;
    if (!w.ilk.refusals.empty()) return 0;
    SimTime due = idleTime;
    for (std::size_t i = 0; i < x.exercise.events.size(); ++i) {
        const ExerciseEvent& e = x.exercise.events[i];
        switch (x.stage[i]) {
        case EventWaiting: due = std::min(due, e.at); break;
        // What a pending event waits for, such as a track coming free, has no known time, so it
        // asks for a try at every opportunity.
        case EventPending: return 0;
        case EventInForce: due = std::min(due, e.until); break;
        default: break;
        }
    }
    return due;
}

void runExercise(ExerciseRun w) {
    ExerciseState& x = w.exercise;
    if (!x.active) {
        // Without an exercise the notes are dropped unlogged. Left in place they would pile up,
        // and exerciseDue would go on answering 0.
        w.ilk.refusals.clear();
        return;
    }
    for (const WrongDirectionNote& r : w.ilk.refusals) {
        // Stamped with the time of the refusal itself, not the current one, which is why log() is
        // not used. An end of 0 marks a departure past a signal instead of a route.
        const std::string line = clockText(r.at) + " SMER vlak " + r.train.str() +
                                 (r.end != 0 ? ", cesta " + std::to_string(r.start) + " - " + std::to_string(r.end)
                                             : ", odchod navestidlom " + std::to_string(r.start));
        w.files().appendLine(exerciseLogName, line);
    }
    w.ilk.refusals.clear();
    // Events act in the order of the exercise, so of two that fall due in the same pass the later
    // one sees what the earlier one changed.
    for (std::size_t i = 0; i < x.exercise.events.size(); ++i) act(w, i);
}
