// The train graph of a run, drawn with cairo as SVG, PNG or PDF: time across, the stations of
// the three lines down at their distances, each train's planned path in grey and its actual
// path in the colour of its lateness, the track closures of the journal on their stations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "timetable/train_graph.h"

// A station track out of service, from the journal: `from` to `to`, or to the run's end when
// the journal never reopens it (`open`).
struct GraphClosure {
    int station = 0;
    std::string track;
    SimTime from = 0, to = 0;
    bool open = false;
};

// What DENIK.TXT says: the start date and hour, and the closures in simulated time.
struct Journal {
    bool dated = false;
    CirculationDate date;
    int startHour = 0;
    std::vector<GraphClosure> closures;
};
// Lines that are not closures or reopenings of a known station are passed over; a closure still
// open at the end lasts until `runEnd`.
Journal parseJournal(std::string_view text, SimTime runEnd);

// Everything the graph is drawn from, read from the folder of a run.
struct GraphInputs {
    GraphLines lines;
    std::vector<TimetableRecord> timetable;
    std::vector<PathEvent> events;
    Journal journal;
    SimTime runStart = 0, runEnd = 0;  // the first and the last event
};
// Reads KVA.TRU, KVA.GVD, PROTOKOL.DAT and, when it is there, DENIK.TXT.
GraphInputs readGraphInputs(Files& files);

// The time across the graph.
struct GraphWindow {
    SimTime from = 0, to = 0;
};
// "HH:MM" as minutes of the day, nothing for anything else.
std::optional<int> parseClockTime(std::string_view text);
// Without times the run's span. With both, the first window of those times of day that
// overlaps the run; `to` at or before `from` lies on the next day. With `from` alone, its first
// time inside the run, up to the run's end; with `to` alone, from the run's start to its first
// time after it.
GraphWindow chooseWindow(SimTime runStart, SimTime runEnd, std::optional<int> fromMinute, std::optional<int> toMinute);

enum class GraphFormat { Svg, Png, Pdf };
// By the file's extension (.svg, .png, .pdf, in any case).
std::optional<GraphFormat> graphFormatOf(const std::string& path);

// The colours of the drawing, red, green and blue 0..1.
struct Rgb {
    double r, g, b;
};
Rgb delayRgb(DelayClass d);
inline constexpr Rgb planRgb{0.62, 0.62, 0.62};
inline constexpr Rgb closureRgb{0.55, 0.0, 0.75};

// The page: A4 landscape in points, the area of the plot inside it.
inline constexpr double pageWidth = 842, pageHeight = 595;
GraphFrame plotFrame(const GraphWindow& window);

// Writes the graph; false when the file cannot be written.
bool writeTrainGraph(const GraphInputs& in, const GraphWindow& window, const std::string& path, GraphFormat format);
// The graph as an SVG document.
std::string trainGraphSvg(const GraphInputs& in, const GraphWindow& window);

// Lets go of the fonts cairo and fontconfig keep for the whole process, so that a leak check at
// the end sees nothing of them; drawing afterwards loads them again.
void releaseGraphFonts();
