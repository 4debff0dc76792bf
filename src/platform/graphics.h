// Software graphics over one 640 x 480 framebuffer of colour numbers 0..15, with the state
// and primitives of the classic PC graphics library the screens are described in: a current
// colour, fill style, line style, text style and pen position shared by every drawing.
// Backends only present the framebuffer; nothing here knows about windows or files.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

enum Colour : uint8_t {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGray = 7,
    DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
    LightMagenta = 13, Yellow = 14, White = 15
};

enum FillPattern : uint8_t { EmptyFill = 0, SolidFill = 1, InterleaveFill = 9, CloseDotFill = 11 };
enum LineStyle : uint8_t { SolidLine = 0, DottedLine = 1, CenterLine = 2 };
enum FontId : uint8_t { DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3, GothicFont = 4 };

// The red, green and blue of colours 0..15 as the EGA/VGA palette shows them.
const uint8_t (*egaPalette())[3];

// Every pixel of the line from (x1, y1) to (x2, y2), on the screen or not, in the order the
// line is drawn: `visit(x, y, i)` for the i-th. The data compiler asks for the same pixels to
// see where a section will stand.
template <class Visit>
void forEachLinePixel(int x1, int y1, int x2, int y2, Visit&& visit) {
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int i = 0;; ++i) {
        visit(x1, y1, i);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

class Graphics {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;

    Graphics();

    int maxX() const { return width - 1; }
    int maxY() const { return height - 1; }

    // Paints the whole screen black and puts the pen at (0, 0).
    void clear();

    void setColor(int colour) { colour_ = colour & 15; }
    int color() const { return colour_; }
    int fillPattern() const { return fillPattern_; }
    int fillColor() const { return fillColour_; }
    LineStyle lineStyle() const { return lineStyle_; }
    int font() const { return font_; }
    int fontSize() const { return fontSize_; }
    int penX() const { return penX_; }
    int penY() const { return penY_; }
    // Patterns are the classic 8 x 8 masks 0..11, aligned to the screen: set bits take the
    // fill colour, clear bits black; empty fill (0) paints black whatever colour is given.
    void setFillStyle(int pattern, int colour) {
        fillPattern_ = (pattern >= 0 && pattern < 12) ? pattern : SolidFill;
        fillColour_ = colour & 15;
    }
    // Solid, dotted (2 on, 2 off) or centre line (dash-dot); each line starts its pattern anew.
    void setLineStyle(LineStyle style);
    // size 0 and 1 are the normal size of the bitmap font, n is n times; stroked fonts are
    // normal at size 4, twice as large at 7 and four times at 10. Unknown fonts draw as font 0.
    void setTextStyle(int font, int size);

    void putPixel(int x, int y, int colour);
    int getPixel(int x, int y) const;

    void moveTo(int x, int y);
    void lineTo(int x, int y);               // from the pen, in the line style; moves the pen
    void line(int x1, int y1, int x2, int y2);  // in the line style; pen unchanged
    void rectangle(int x1, int y1, int x2, int y2);  // outline in the current colour and style
    void bar(int x1, int y1, int x2, int y2);        // filled with the fill style, corners inclusive, no outline
    void circle(int x, int y, int radius);           // outline in the current colour, always solid
    // Filled sector from startAngle to endAngle degrees (0..360 gives a disc), outlined in the
    // current colour and filled with the fill style.
    void pieSlice(int x, int y, int startAngle, int endAngle, int radius);
    // Fills with the fill style the region around (x, y) that pixels of the border colour
    // enclose (neighbours left, right, up and down, so a diagonal line holds); the screen's
    // edges bound it too. Nothing happens on a seed of the border colour.
    void floodFill(int x, int y, int borderColour);

    // Text with its top left corner at (x, y) in the current colour and text style; only the
    // strokes or set glyph bits are drawn, always solid. The pen does not move.
    void outText(int x, int y, std::string_view text);
    int textWidth(std::string_view text) const;
    int textHeight(std::string_view text) const;

    const uint8_t* pixels() const {
        if (deferred_) drawDeferred();
        return pixels_.data();
    }

    // A readout that changes far more often than anyone looks at it (the clock, ten times a
    // second at the highest speed): `bar(x1, y1, x2, y2)` in the fill style and `outText(textX,
    // textY, text)` in the colour and text style set now, kept in `slot` (0..1) and drawn only
    // when the framebuffer is next read, or drawn on where the bar lies; a later readout in
    // the slot, which covers it whole, replaces it. The picture is at every moment the one the
    // two calls made at once would give. Text that would leave the bar is drawn at once.
    void deferReadout(int slot, int x1, int y1, int x2, int y2, int textX, int textY, std::string_view text) {
        // The readout of the last tick in the same place and style takes the new text only.
        if (slot >= 0 && slot < readoutSlots) {
            Readout& r = readouts_[slot];
            const ReadoutLook look{x1, y1, x2, y2, textX, textY, colour_, fillPattern_, fillColour_, font_, fontSize_};
            if (r.kept && text.size() == r.length && std::memcmp(&look, &r.look, sizeof look) == 0) {
                std::memcpy(r.text, text.data(), text.size());
                return;
            }
        }
        keepReadout(slot, x1, y1, x2, y2, textX, textY, text);
    }
    // The readout kept in `slot` takes new text of the same length, in the place and style it
    // was kept with; false when the slot keeps none (it has been drawn since, or never was), and
    // then nothing is done. For the one who owns the slot and always gives it the same look.
    bool retextReadout(int slot, std::string_view text) {
        if (slot < 0 || slot >= readoutSlots) return false;
        Readout& r = readouts_[slot];
        if (!r.kept || text.size() != r.length) return false;
        std::memcpy(r.text, text.data(), text.size());
        return true;
    }

    // Kept areas, for a drawing that is repeated often with little of it changed (the line
    // directions): it keeps a copy of the pixels it left in an area with a number that says
    // what it drew there, its look, and next time redraws only the areas whose look changed or
    // where the screen no longer shows the kept copy. Slots 0..keptSlots - 1 are shared out by
    // the drawings.
    static constexpr int keptSlots = 16;
    // The look kept in `slot` for exactly the area x1..x2 x y1..y2; nullptr when the slot keeps
    // another area or nothing, or kept areas are not trusted.
    const uint64_t* keptLook(int slot, int x1, int y1, int x2, int y2) const {
        if (!trustKept_ || unsigned(slot) >= unsigned(keptSlots)) return nullptr;
        const KeptArea& k = kept_[std::size_t(slot)];
        return k.kept && k.x1 == x1 && k.y1 == y1 && k.x2 == x2 && k.y2 == y2 ? &k.look : nullptr;
    }
    // Does the screen show, in the part x1..x2 x y1..y2 of the slot's area (the whole of it
    // when it reaches past the area), the pixels kept there?
    bool stillShows(int slot, int x1, int y1, int x2, int y2);
    // Of the kept areas of slots first..first + count - 1 (count <= 32), those that were kept
    // with looks[i] and still show their kept pixels: bit i for slot first + i.
    uint32_t keptAreasShown(int first, int count, const uint64_t* looks);
    // Keeps in `slot` the area x1..x2 x y1..y2 (on the screen) as the screen shows it now,
    // with its look.
    void keepArea(int slot, int x1, int y1, int x2, int y2, uint64_t look);
    // With false nothing kept is trusted and every drawing is done whole: the reference run.
    void trustKeptAreas(bool trust) { trustKept_ = trust; }

private:
    struct KeptArea {
        bool kept = false;
        int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
        uint64_t look = 0;
        // Row by row, `stride` apart: a narrow area (at most 16 x 16) has rows of 16 bytes,
        // read and compared whole, with a mask of the area's columns.
        std::vector<uint8_t> pixels;
        std::size_t stride = 0;
        bool narrow = false;
        uint8_t columns[16] = {};
    };
    bool stillShowsNarrow(const KeptArea& k);
    bool sameNarrow(const KeptArea& k) const;  // with nothing kept over it
    std::array<KeptArea, keptSlots> kept_{};
    bool trustKept_ = true;

    void keepReadout(int slot, int x1, int y1, int x2, int y2, int textX, int textY, std::string_view text);
    // Where a readout lies and how it is drawn: all ints, compared as one block.
    struct ReadoutLook {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0, textX = 0, textY = 0;
        int colour = 0, fillPattern = 0, fillColour = 0, font = 0, fontSize = 0;
    };
    struct Readout {
        bool kept = false;
        ReadoutLook look;
        uint8_t length = 0;
        char text[24] = {};
    };
    static constexpr int readoutSlots = 2;

    // The pixels a stroked glyph's strokes set, relative to where it is drawn: lines land on
    // the same pixels wherever they start, so each glyph at each size is worked out once.
    struct GlyphPixels {
        bool known = false;
        std::vector<std::pair<int16_t, int16_t>> pixels;
        int left = 0, top = 0, right = -1, bottom = -1;  // the box the pixels lie in
        // The same pixels as framebuffer offsets, for a glyph wholly on screen, each once but
        // the last repeated up to a multiple of four, which are set four at a time.
        std::vector<int32_t> offsets;
        int advance = 0;               // how far the next glyph begins to the right
    };
    struct StrokedSize {
        int font = 0, size = 0;
        std::vector<GlyphPixels> glyphs;  // by index in the font's glyph table
        int top = 0, bottom = -1;         // the rows every glyph's pixels lie in
    };
    // The glyphs of the current font and size; looked up once a text.
    StrokedSize& strokedSize();
    const GlyphPixels& glyphPixels(StrokedSize& sized, int index);

    // Draws the kept readouts that the area x1..x2 x y1..y2 (inclusive) overlaps, before
    // anything else is drawn there or read from there.
    void touch(int x1, int y1, int x2, int y2) {
        if (deferred_) touchKept(x1, y1, x2, y2);
    }
    void touchKept(int x1, int y1, int x2, int y2);
    bool rightOfReadouts(int x) const;  // no kept readout reaches column x or beyond
    void drawReadout(Readout& r);
    // Logically const: the picture does not change, it only gets into the framebuffer.
    void drawDeferred() const;

    void plot(int x, int y, int colour) {
        if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height)) pixels_[y * width + x] = uint8_t(colour);
    }
    int patternColour(int x, int y) const;
    void fillSpan(int y, int x1, int x2);  // x1 <= x2, in the fill style, clipped
    void drawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern);
    void outBitmapText(int x, int y, std::string_view text);
    void outStrokedText(int x, int y, std::string_view text);

    std::array<uint8_t, width * height> pixels_{};
    int colour_ = White;
    int fillPattern_ = SolidFill;
    int fillColour_ = White;
    LineStyle lineStyle_ = SolidLine;
    int font_ = DefaultFont;
    int fontSize_ = 1;
    int penX_ = 0;
    int penY_ = 0;
    Readout readouts_[readoutSlots];
    bool deferred_ = false;  // a readout is kept
    std::vector<StrokedSize> strokedSizes_;
    // One screen row of each row of the last patterns and colours filled, by y & 7, so that a
    // patterned span is copied whole: the board's background is redrawn at each departure.
    struct PatternRow {
        int pattern = -1, colour = -1;
        std::array<uint8_t, width> pixels{};
    };
    std::array<PatternRow, 8> patternRows_{};
};
