// The fonts of the graphics screen, compiled into the program: the 8 x 8 bitmap font of code
// page 437 and four stroked fonts (triplex, small, sans serif, gothic). The glyph tables are
// generated at build time from Debian's console and Hershey font packages (tools/fontgen);
// this header adds the sizes at which the stroked fonts are drawn.
#pragma once

#include <cstdint>

// One vertex of a stroked glyph in font units (y downwards, 0 on the font's centre line).
// A vertex with x == penUp lifts the pen: the next vertex starts a new stroke.
struct StrokePoint {
    static constexpr int8_t penUp = -128;
    int8_t x;
    int8_t y;
};

// A glyph: its advance runs from `left` to `right`; its strokes are `pointCount` vertices
// from `firstPoint` on in the font's point table.
struct StrokeGlyph {
    int8_t left;
    int8_t right;
    uint16_t pointCount;
    uint32_t firstPoint;
};

// One stroked font as read from its source: glyphs for the character codes firstChar
// onwards, in code order.
struct StrokeFontData {
    const char* source;
    int firstChar;
    int glyphCount;
    const StrokeGlyph* glyphs;
    const StrokePoint* points;
    int pointCount;
};

namespace fontdata {
// Rows top to bottom, bit 7 the leftmost pixel, for code page 437 codes 0..255.
extern const uint8_t bitmap8x8[256][8];
extern const StrokeFontData triplexStrokes;
extern const StrokeFontData smallStrokes;
extern const StrokeFontData sansSerifStrokes;
extern const StrokeFontData gothicStrokes;
}  // namespace fontdata

// A stroked font with its metrics: the cell runs from `top` to `bottom` font units, and at
// size 4 one font unit is scaleX / 1000 pixels across and scaleY / 1000 pixels down.
// Other sizes scale this by the classic ratios (size 7 twice, size 10 four times).
struct StrokeFont {
    const StrokeFontData* data;
    int top;
    int bottom;
    int scaleX;
    int scaleY;
};

// The stroked font of a font number (1 triplex, 2 small, 3 sans serif, 4 gothic); nullptr for
// the bitmap font 0 and for numbers that name no font.
const StrokeFont* strokeFont(int font);

// Pixel scale of a stroked font at a text size, in thousandths of a pixel per font unit.
struct StrokeScale {
    int x;
    int y;
};
StrokeScale strokeScale(const StrokeFont& font, int size);

// Whether a stroked font holds glyphs for all of printable ASCII whose strokes lie within
// its point table.
bool strokeFontUsable(const StrokeFontData& font);

// Checks that every embedded font table is present and holds glyphs; start-up ends the
// program when this fails.
bool registerFonts();
