// The points a section's line runs through. The diagram draws a section from its first pair
// when that is present; the data compiler checks the layout's geometry on these points.
#include "layout/layout.h"

namespace {

bool present(int x, int y) { return x != 0 || y != 0; }

}  // namespace

std::vector<DiagramPoint> sectionPoints(const TrackSection& s) {
    std::vector<DiagramPoint> p;
    const int xs[3] = {s.x1, s.x2, s.x3}, ys[3] = {s.y1, s.y2, s.y3};
    for (int i = 0; i < 3; ++i)
        if (present(xs[i], ys[i])) p.push_back({xs[i], ys[i]});
    return p;
}

std::vector<DiagramPoint> sectionPoints(const LineSection& s) {
    std::vector<DiagramPoint> p;
    for (int i = 0; i < 6; ++i)
        if (present(s.x[i], s.y[i])) p.push_back({s.x[i], s.y[i]});
    return p;
}
