// The running direction of trains and of the signals that govern them.
#pragma once

// A train's timetable record and a signal's layout record carry the same letters with the same
// meaning: a signal governs the trains of its letter. The letters are the records' bytes; they
// name the sense along a line, not a side of the screen.
enum class Direction : char {
    None = 0,  // a record no file filled
    L = 'L',
    P = 'P',
};

// The letter, for a message or a record.
constexpr char letterOf(Direction d) { return static_cast<char>(d); }
