// The route table source: parsing data/routes.toml into KVA.ZTB records and checking them
// against the interlocking's rule tables and the compiled layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interlocking/interlocking.h"
#include "layout/layout.h"

// The records of a routes.toml text in file order; a malformed entry adds a message naming
// the route and the field and is left out.
std::vector<RouteDefinition> parseRoutes(std::string_view text, std::string_view sourceName,
                                         std::vector<std::string>& errors);

// Checks the records: their own shape always, and against the layout when one is given.
void validateRoutes(const std::vector<RouteDefinition>& routes, const LayoutTables* layout,
                    std::vector<std::string>& errors);

// Whether two drawn sections meet on the screen (end to end or one ending on the other),
// within a pixel or two of drawing slack. Sections are given as polylines of present points.
struct Polyline {
    std::vector<std::pair<int, int>> points;
};
Polyline polylineOf(const TrackSection& s);
Polyline polylineOf(const LineSection& s);
double distanceBetween(const Polyline& a, const Polyline& b);
