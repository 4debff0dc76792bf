// The message bar as the tests look at it: its whole rectangle compared pixel for pixel with
// what the message service draws for a text on a fresh screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_area.h"

// The bar's pixels, row by row.
inline std::vector<uint8_t> messageBarArea(const Graphics& g) { return screenArea(g, 240, 78, 639, 100); }

// The bar as it looks after the text alone was shown on it.
inline std::vector<uint8_t> messageBarShowing(std::string_view text) {
    HeadlessPlatform pc(scratchDir("message-bar").string(), CalendarDate{2001, 6, 10}, 0);
    World reference(pc);
    reference.messageBar().show(text);
    return messageBarArea(reference.gfx());
}

// The bar with nothing on it.
inline std::vector<uint8_t> blankMessageBar() { return std::vector<uint8_t>(400 * 23, uint8_t(Black)); }
