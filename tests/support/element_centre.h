// Where a test points the mouse at an element of the diagram: the middle of the element's first
// rectangle of the hit table, which must be the element's own there.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "console/hit_tables.h"

inline std::pair<int, int> elementCentre(int id) {
    for (const HitRect& r : elementHitTable) {
        if (r.id != id) continue;
        const int x = (r.x1 + r.x2) / 2, y = (r.y1 + r.y2) / 2;
        if (elementAt(x, y) != id) throw std::logic_error("the middle of element " + std::to_string(id) + " is taken");
        return {x, y};
    }
    throw std::logic_error("no element " + std::to_string(id));
}
