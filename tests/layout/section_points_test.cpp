// A section's line runs through its present coordinate pairs; a pair 0, 0 is no point.
#include <gtest/gtest.h>

#include "layout/layout.h"

namespace {

TEST(SectionPoints, ATrackSectionSkipsItsAbsentPairs) {
    TrackSection s;
    s.x1 = 10, s.y1 = 20, s.x3 = 0, s.y3 = 5;  // x3 0 alone is still a point
    EXPECT_EQ(sectionPoints(s), (std::vector<DiagramPoint>{{10, 20}, {0, 5}}));
    EXPECT_TRUE(sectionPoints(TrackSection{}).empty());
}

TEST(SectionPoints, ALineSectionKeepsTheOrderOfItsPairs) {
    LineSection s;
    const int xs[6] = {300, 0, 320, 0, 340, 360}, ys[6] = {100, 0, 110, 0, 0, 120};
    for (int i = 0; i < 6; ++i) s.x[i] = int16_t(xs[i]), s.y[i] = int16_t(ys[i]);
    EXPECT_EQ(sectionPoints(s), (std::vector<DiagramPoint>{{300, 100}, {320, 110}, {340, 0}, {360, 120}}));
}

}  // namespace
