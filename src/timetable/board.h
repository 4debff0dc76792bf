// The three line forms of the departure board, composed from a timetable record.
#pragma once

#include <string>

#include "timetable/timetable.h"

// "Os  8102": the category, then the number ending in the same column for 4- and 5-character numbers.
std::string boardHead(const TimetableRecord& r);
// "... (05:37) LH (OJ)"; with `passMarks` a passing time reads "(prech)".
std::string departureLine(const TimetableRecord& r, int stopIndex, bool passMarks);
// "... (06:25) OJ / 8106"; no arrival time reads "(-----)".
std::string arrivalLine(const TimetableRecord& r, int stopIndex, std::string_view nextTrain);
// "... (05:37) LH (OJ)/depo LH": the train a trainset runs as next, from its first departure.
std::string nextTrainLine(const TimetableRecord& r);
// The train the trainset of record r runs as next: its own next train, or for "*" the one the
// circulation lists give for the day.
std::string nextTrainOf(TimetableRun w, const TimetableRecord& r);
