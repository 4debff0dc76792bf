// Sizes of the stroked fonts. The Hershey glyphs are drawn on a grid where capitals stand
// 21 units tall (from -12 to the baseline at 9) and descenders reach 16; every cell here runs
// from 18 units above the centre line to 16 below it, so a text's top left corner sits a
// little above its capitals, like the classic fonts the screens were laid out with.
#include "platform/fonts.h"

namespace {

constexpr int cellTop = -18;
constexpr int cellBottom = 16;

// The small font carries the diagram: digits must advance 6 pixels at size 4 (train numbers
// are right-aligned at 6 pixels a character) with capitals 7 to 8 pixels tall, so it is
// drawn narrower than tall. The gothic title at size 7 spans most of the screen's width.
const StrokeFont fonts[] = {
    {&fontdata::triplexStrokes, cellTop, cellBottom, 1200, 1200},
    {&fontdata::smallStrokes, cellTop, cellBottom, 300, 340},
    {&fontdata::sansSerifStrokes, cellTop, cellBottom, 1200, 1200},
    {&fontdata::gothicStrokes, cellTop, cellBottom, 900, 1400},
};

// The classic magnification of stroked text sizes 1..10 against size 4.
constexpr int sizeMul[11] = {1, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int sizeDiv[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

}  // namespace

const StrokeFont* strokeFont(int font) {
    if (font < 1 || font > 4) return nullptr;
    return &fonts[font - 1];
}

StrokeScale strokeScale(const StrokeFont& font, int size) {
    // Size 0 asks for the normal size; sizes beyond 10 stay at 10.
    if (size <= 0) size = 4;
    if (size > 10) size = 10;
    return {font.scaleX * sizeMul[size] / sizeDiv[size], font.scaleY * sizeMul[size] / sizeDiv[size]};
}

bool strokeFontUsable(const StrokeFontData& d) {
    if (!d.glyphs || !d.points || d.pointCount <= 0) return false;
    // The screens' texts need every character from the space to the tilde.
    if (d.firstChar > ' ' || d.firstChar + d.glyphCount <= '~') return false;
    for (int g = 0; g < d.glyphCount; ++g)
        if (uint64_t(d.glyphs[g].firstPoint) + d.glyphs[g].pointCount > uint64_t(d.pointCount)) return false;
    return true;
}

bool registerFonts() {
    bool bitmapInked = false;
    for (const auto& glyph : fontdata::bitmap8x8)
        for (uint8_t row : glyph) bitmapInked = bitmapInked || row != 0;
    if (!bitmapInked) return false;
    for (const StrokeFont& f : fonts)
        if (!f.data || !strokeFontUsable(*f.data)) return false;
    return true;
}
