// The two delay indicator boxes in the lower left corner, as the tests look at them: 'A' the
// short release delay (the upper box), 'C' the long one (the lower box). Each box is compared
// pixel for pixel with what the interlocking draws there on a fresh screen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_area.h"

// The box's pixels, row by row.
inline std::vector<uint8_t> delayBoxArea(const Graphics& g, char kind) {
    const int y = kind == 'A' ? 423 : 463;
    return screenArea(g, 3, y, 53, y + 14);
}

// The box as `draw` leaves it on a screen that had nothing on it.
inline std::vector<uint8_t> delayBoxDrawnBy(char kind, const std::function<void(World&)>& draw) {
    HeadlessPlatform pc(scratchDir("delay-box").string(), CalendarDate{2001, 6, 10}, 0);
    World reference(pc);
    draw(reference);
    return delayBoxArea(reference.gfx(), kind);
}

// The box lit, its text included.
inline bool delayBoxShows(const Graphics& g, char kind) {
    return delayBoxArea(g, kind) == delayBoxDrawnBy(kind, [kind](World& w) { showDelayIndicator(w, kind, true); });
}

// Nothing of the box left: every pixel black.
inline bool delayBoxBlank(const Graphics& g, char kind) {
    const std::vector<uint8_t> area = delayBoxArea(g, kind);
    return area == std::vector<uint8_t>(area.size(), uint8_t(Black));
}
