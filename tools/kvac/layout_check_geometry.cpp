// The geometry later checks build on: track sections that follow each other share an end
// point instead of one ending between the points of the other.
#include <algorithm>
#include <cmath>

#include "kvac/layout_checks.h"

namespace layoutChecks {

namespace {

// Projects p onto the line through a and b and measures to the nearest point of the segment: for p
// (5, 2), a (0, 0), b (10, 0), t is 0.5 and the result 2.
double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero; t = 0 measures to a instead.
    double t = len2 == 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// Pairs are tried in both orders, because only the ends of a are held against the whole course of
// b.
void checkMeetingPoints(LayoutCheck& c) {
    const int n = c.src.recordCount(LayoutTable::TrackSections);
    for (int a = 1; a <= n; ++a) {
        if (!c.listed(LayoutTable::TrackSections, a)) continue;
        const std::vector<Point> pa = sectionPoints(c.L.trackSections[a]);
        if (pa.size() < 2) continue;
        for (int end = 0; end < 2; ++end) {
            const Point e = end == 0 ? pa.front() : pa.back();
            for (int b = 1; b <= n; ++b) {
                if (b == a || !c.listed(LayoutTable::TrackSections, b)) continue;
                const std::vector<Point> pb = sectionPoints(c.L.trackSections[b]);
                // Must come before the distance test, since a properly shared point lies at
                // distance 0 and would be reported.
                if (std::find(pb.begin(), pb.end(), e) != pb.end()) continue;  // meets at a point of b
                double d = INFINITY;
                // With fewer than two points in b, d stays infinite and nothing is reported.
                for (std::size_t k = 1; k < pb.size(); ++k) d = std::min(d, distanceToSegment(e, pb[k - 1], pb[k]));
                // An end that misses b's own end by a pixel or two is caught here too.
                if (d < 2.5) {
                    const std::string field = end == 0 ? "x1, y1" : "x" + std::to_string(pa.size()) + ", y" + std::to_string(pa.size());
                    c.fault(LayoutTable::TrackSections, a, field,
                            "the end " + pt(e.x, e.y) + " meets track section " + std::to_string(b) +
                                " between its points; sections that follow each other must share an end point");
                }
            }
        }
    }
}

}  // namespace layoutChecks
