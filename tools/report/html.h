// The page a trainee takes home: the run's totals, its worst delays, a table of the trains and
// the train graph, in one self-contained HTML file (inline CSS and SVG, nothing fetched).
#pragma once

#include <string>

#include "report/graph.h"
#include "report/report.h"

// `extra`: a section of its own (an exercise's score), placed after the totals.
std::string reportHtml(const PunctualityReport& report, const GraphInputs& in, const GraphWindow& window,
                       const std::string& extra = {});
