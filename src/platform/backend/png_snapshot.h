// Screen snapshots: the framebuffer as an indexed PNG, for the headless runner's snapshots,
// the test card and comparisons in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics.h"

// Writes the screen to `path` as a 640 x 480 PNG with 8-bit palette indices: each pixel's
// index is its colour number 0..15 and the 16-entry palette holds the EGA/VGA colours. The
// bytes depend on the pixels alone (no time stamp), so equal screens give equal files.
// Returns false when the file cannot be created or written.
bool writePalettePng(const std::string& path, const Graphics& g);
// The same for any picture of `width` x `height` colour numbers, asked for row by row: `row`
// fills `width` indices of row y. The desktop icon is written by it.
bool writePalettePng(const std::string& path, int width, int height,
                     const std::function<void(int y, uint8_t* indices)>& row);
