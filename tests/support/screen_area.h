// Looking at the framebuffer from a test: a rectangle's pixels to compare with a picture drawn
// elsewhere, or a count of one colour where only presence is in question.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

// The pixels of a screen rectangle, corners inclusive, row by row.
inline std::vector<uint8_t> screenArea(const Graphics& g, int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> area;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) area.push_back(uint8_t(g.getPixel(x, y)));
    return area;
}

// How many pixels of a screen rectangle have the colour.
inline int countColour(const Graphics& g, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += g.getPixel(x, y) == colour;
    return n;
}
