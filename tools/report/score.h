// The score of an exercise: the run set against the timetable and against what the exercise
// did, from PROTOKOL.DAT, KVA.GVD, the exercise file and the instructor's log CVICENIE.LOG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exercise/exercise.h"
#include "report/report.h"

// What the trainee made of one disturbance.
struct DisturbanceScore {
    int event = 0;                    // 1-based, as the log numbers it
    ExerciseEvent::Kind kind = ExerciseEvent::Message;
    std::string what;                 // the event in words
    std::optional<SimTime> began;     // when it took effect, from the log
    std::optional<SimTime> ended;     // closures and failures: when they ended
    std::string measuredFrom;         // what the reaction is counted from
    std::optional<SimTime> reaction;  // tenths; none when the railway never answered
    // Closures and failures: the worst departure delay at the place while it lasted (tenths).
    std::optional<int> worstDelay;
    bool missed = false;              // the log says it came too late to act
};

struct ExerciseScore {
    std::string title;
    int departures = 0, arrivals = 0;
    int departuresOnTime = 0;   // no more than a minute late
    int arrivalsOnTime = 0;     // no more than three minutes late
    std::vector<std::string> neverRan;        // trains due to leave in the run that never appeared
    std::vector<std::string> wrongDirection;  // the refusals, as the log gives them
    std::vector<DisturbanceScore> disturbances;
    int points = 0;  // 0..100
};

// The log's lines as (simulated time, text after the time), the days counted as the times go round.
struct LogLine {
    SimTime time = 0;
    std::string text;
};
std::vector<LogLine> readExerciseLog(const std::string& text, int startHour);

ExerciseScore scoreExercise(const Exercise& x, const PunctualityReport& r, const std::vector<ProtocolEvent>& events,
                            const std::vector<TimetableRecord>& timetable, const std::vector<LogLine>& log);
std::string scoreText(const ExerciseScore& s, const PunctualityReport& r);
// The same figures as a section of the HTML report.
std::string scoreHtml(const ExerciseScore& s);
