// The software graphics library: every primitive writes colour numbers straight into the
// framebuffer, clipped pixel by pixel to the screen.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/fonts.h"

namespace {

constexpr uint8_t palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The classic fill masks, rows top to bottom, bit 7 the leftmost pixel of each 8-pixel cell.
constexpr uint8_t fillMasks[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // 5 backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // 6 light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleaved lines
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
};

// Line patterns, bit 15 the first pixel of a line.
constexpr uint16_t solidPattern = 0xFFFF;
uint16_t linePattern(LineStyle s) {
    switch (s) {
        case DottedLine: return 0xCCCC;
        case CenterLine: return 0xFC78;
        default: return solidPattern;
    }
}

// Font units times a scale in thousandths of a pixel, rounded to the nearest pixel.
int scaled(int units, int scale) {
    long v = long(units) * scale + 500;
    return int(v >= 0 ? v / 1000 : -((-v + 999) / 1000));
}

// The same, rounded down: glyphs drawn this way keep a column of space on their right,
// which at the small sizes keeps neighbouring letters such as "LI" apart.
int scaledDown(int units, int scale) {
    long v = long(units) * scale;
    return int(v >= 0 ? v / 1000 : -((-v + 999) / 1000));
}

// Offsets (dx, dy) of a circle's outline from its centre, by the midpoint algorithm, with the
// widest |dx| of each row for filling; row r is halfWidth[r + radius].
struct CircleShape {
    std::vector<std::pair<int, int>> outline;
    std::vector<int> halfWidth;
};

CircleShape circleShape(int radius) {
    CircleShape s;
    s.halfWidth.assign(2 * radius + 1, 0);
    auto add = [&](int dx, int dy) {
        s.outline.emplace_back(dx, dy);
        int& w = s.halfWidth[dy + radius];
        w = std::max(w, std::abs(dx));
    };
    int x = 0, y = radius, d = 1 - radius;
    while (x <= y) {
        add(x, y); add(-x, y); add(x, -y); add(-x, -y);
        add(y, x); add(-y, x); add(y, -x); add(-y, -x);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
    return s;
}

// Is the direction (dx, dy) from the centre within the sweep from `start` to `start + sweep`
// degrees, counted anticlockwise from the right with y growing downwards on the screen?
bool withinSweep(int dx, int dy, int start, int sweep) {
    if (sweep >= 360 || (dx == 0 && dy == 0)) return true;
    double a = std::atan2(double(-dy), double(dx)) * 180.0 / 3.14159265358979323846;
    double from = std::fmod(a - start, 360.0);
    if (from < 0) from += 360.0;
    return from <= sweep;
}

}  // namespace

const uint8_t (*egaPalette())[3] { return palette; }

Graphics::Graphics() = default;

void Graphics::clear() {
    for (Readout& r : readouts_) r.kept = false;
    deferred_ = false;
    pixels_.fill(Black);
    penX_ = penY_ = 0;
}

void Graphics::setLineStyle(LineStyle s) { lineStyle_ = s; }

void Graphics::setTextStyle(int font, int size) {
    font_ = font != DefaultFont && strokeFont(font) ? font : DefaultFont;
    fontSize_ = size;
}

void Graphics::putPixel(int x, int y, int c) {
    touch(x, y, x, y);
    plot(x, y, c & 15);
}

int Graphics::getPixel(int x, int y) const {
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height)) return Black;
    if (deferred_) const_cast<Graphics*>(this)->touchKept(x, y, x, y);
    return pixels_[y * width + x];
}

int Graphics::patternColour(int x, int y) const {
    return (fillMasks[fillPattern_][y & 7] >> (7 - (x & 7))) & 1 ? fillColour_ : Black;
}

void Graphics::fillSpan(int y, int x1, int x2) {
    if (unsigned(y) >= unsigned(height)) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width - 1);
    if (x1 > x2) return;
    uint8_t* row = &pixels_[y * width];
    uint8_t mask = fillMasks[fillPattern_][y & 7];
    if (mask == 0x00 || mask == 0xFF) {
        std::fill(row + x1, row + x2 + 1, uint8_t(mask ? fillColour_ : Black));
        return;
    }
    // The pattern repeats every eight pixels of the screen: the row is made whole once, in
    // cells of eight, and copied from there.
    PatternRow& p = patternRows_[std::size_t(y & 7)];
    if (p.pattern != fillPattern_ || p.colour != fillColour_) {
        uint8_t cell[8];
        for (int i = 0; i < 8; ++i) cell[i] = (mask >> (7 - i)) & 1 ? uint8_t(fillColour_) : uint8_t(Black);
        for (int x = 0; x < width; x += 8) std::memcpy(p.pixels.data() + x, cell, 8);
        p.pattern = fillPattern_;
        p.colour = fillColour_;
    }
    std::memcpy(row + x1, p.pixels.data() + x1, std::size_t(x2 - x1 + 1));
}

void Graphics::drawLine(int x1, int y1, int x2, int y2, int colour, uint16_t pattern) {
    // A solid line along a row or a column sets every pixel between its ends.
    if (pattern == solidPattern && y1 == y2) {
        if (unsigned(y1) >= unsigned(height)) return;
        const int from = std::max(std::min(x1, x2), 0), to = std::min(std::max(x1, x2), width - 1);
        if (from <= to) std::fill(&pixels_[y1 * width + from], &pixels_[y1 * width + to] + 1, uint8_t(colour));
        return;
    }
    if (pattern == solidPattern && x1 == x2) {
        if (unsigned(x1) >= unsigned(width)) return;
        const int from = std::max(std::min(y1, y2), 0), to = std::min(std::max(y1, y2), height - 1);
        const uint8_t c = uint8_t(colour);
        uint8_t* p = pixels_.data() + std::size_t(from) * width + std::size_t(x1);
        int n = to - from + 1;
        for (; n >= 4; n -= 4, p += 4 * width) {
            p[0] = c;
            p[width] = c;
            p[2 * width] = c;
            p[3 * width] = c;
        }
        for (; n > 0; --n, p += width) *p = c;
        return;
    }
    forEachLinePixel(x1, y1, x2, y2, [&](int x, int y, int i) {
        if ((pattern >> (15 - (i & 15))) & 1) plot(x, y, colour);
    });
}

void Graphics::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Graphics::lineTo(int x, int y) {
    line(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
}

void Graphics::line(int x1, int y1, int x2, int y2) {
    touch(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    drawLine(x1, y1, x2, y2, colour_, linePattern(lineStyle_));
}

void Graphics::rectangle(int x1, int y1, int x2, int y2) {
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
}

void Graphics::bar(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    touch(x1, y1, x2, y2);
    const int from = std::max(x1, 0), to = std::min(x2, width - 1);
    const int top = std::max(y1, 0), bottom = std::min(y2, height - 1);
    if (from > to || top > bottom) return;
    const std::size_t n = std::size_t(to - from + 1);
    const uint8_t* masks = fillMasks[fillPattern_];
    uint8_t* row = &pixels_[std::size_t(top) * width + std::size_t(from)];
    for (int y = top; y <= bottom; ++y, row += width) {
        // Rows of the empty and the solid fill take one colour throughout.
        const uint8_t mask = masks[y & 7];
        if (mask == 0x00 || mask == 0xFF) {
            const uint8_t colour = mask ? uint8_t(fillColour_) : uint8_t(Black);
            if (n >= 8 && n <= 16) {
                // A small box's row as two words that may overlap.
                uint64_t word;
                std::memset(&word, colour, sizeof word);
                std::memcpy(row, &word, sizeof word);
                std::memcpy(row + n - 8, &word, sizeof word);
            } else {
                std::memset(row, colour, n);
            }
            continue;
        }
        const PatternRow& p = patternRows_[std::size_t(y & 7)];
        if (p.pattern == fillPattern_ && p.colour == fillColour_)
            std::memcpy(row, p.pixels.data() + from, n);
        else
            fillSpan(y, from, to);
    }
}

namespace {

// Sixteen pixels at once, for the rows of a small area.
typedef uint8_t Pixels16 __attribute__((vector_size(16)));

Pixels16 load16(const uint8_t* p) {
    Pixels16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

bool Graphics::stillShows(int slot, int x1, int y1, int x2, int y2) {
    if (!trustKept_ || unsigned(slot) >= unsigned(keptSlots)) return false;
    const KeptArea& k = kept_[std::size_t(slot)];
    if (!k.kept) return false;
    if (x1 <= k.x1 && k.x2 <= x2 && y1 <= k.y1 && k.y2 <= y2 && k.narrow) return stillShowsNarrow(k);
    x1 = std::max(x1, k.x1), y1 = std::max(y1, k.y1);
    x2 = std::min(x2, k.x2), y2 = std::min(y2, k.y2);
    if (x1 > x2 || y1 > y2) return true;
    touch(x1, y1, x2, y2);
    const std::size_t n = std::size_t(x2 - x1 + 1);
    const uint8_t* kept = k.pixels.data() + std::size_t(y1 - k.y1) * k.stride + std::size_t(x1 - k.x1);
    const uint8_t* shown = pixels_.data() + std::size_t(y1) * width + std::size_t(x1);
    for (int y = y1; y <= y2; ++y, kept += k.stride, shown += width)
        if (std::memcmp(kept, shown, n) != 0) return false;
    return true;
}

bool Graphics::stillShowsNarrow(const KeptArea& k) {
    touch(k.x1, k.y1, k.x2, k.y2);
    return sameNarrow(k);
}

bool Graphics::sameNarrow(const KeptArea& k) const {
    // The 16 pixels from the area's left edge on every row, those right of it masked out.
    const uint8_t* kept = k.pixels.data();
    const uint8_t* shown = pixels_.data() + std::size_t(k.y1) * width + std::size_t(k.x1);
    Pixels16 differ{};
    switch (k.y2 - k.y1) {
#define STAVADLO_ROW(r) \
    case r: differ |= load16(shown + (r) * width) ^ load16(kept + 16 * (r)); [[fallthrough]];
        STAVADLO_ROW(15) STAVADLO_ROW(14) STAVADLO_ROW(13) STAVADLO_ROW(12) STAVADLO_ROW(11) STAVADLO_ROW(10)
        STAVADLO_ROW(9) STAVADLO_ROW(8) STAVADLO_ROW(7) STAVADLO_ROW(6) STAVADLO_ROW(5) STAVADLO_ROW(4)
        STAVADLO_ROW(3) STAVADLO_ROW(2) STAVADLO_ROW(1)
#undef STAVADLO_ROW
        default: differ |= load16(shown) ^ load16(kept);
    }
    differ &= load16(k.columns);
    uint64_t halves[2];
    std::memcpy(halves, &differ, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

uint32_t Graphics::keptAreasShown(int first, int count, const uint64_t* looks) {
    if (!trustKept_ || first < 0 || count < 0 || count > 32 || first + count > keptSlots) return 0;
    // What lies over any of them is got onto the screen first, once for all.
    if (deferred_) {
        int x1 = width, y1 = height, x2 = -1, y2 = -1;
        for (int i = 0; i < count; ++i) {
            const KeptArea& k = kept_[std::size_t(first + i)];
            if (!k.kept) continue;
            x1 = std::min(x1, k.x1), y1 = std::min(y1, k.y1);
            x2 = std::max(x2, k.x2), y2 = std::max(y2, k.y2);
        }
        if (x1 <= x2) touchKept(x1, y1, x2, y2);
    }
    uint32_t shown = 0;
    for (int i = 0; i < count; ++i) {
        const KeptArea& k = kept_[std::size_t(first + i)];
        if (!k.kept || k.look != looks[i]) continue;
        if (k.narrow ? sameNarrow(k) : stillShows(first + i, k.x1, k.y1, k.x2, k.y2)) shown |= uint32_t(1) << i;
    }
    return shown;
}

void Graphics::keepArea(int slot, int x1, int y1, int x2, int y2, uint64_t look) {
    if (unsigned(slot) >= unsigned(keptSlots)) return;
    KeptArea& k = kept_[std::size_t(slot)];
    k.kept = 0 <= x1 && x1 <= x2 && x2 < width && 0 <= y1 && y1 <= y2 && y2 < height;
    if (!k.kept) return;
    if (k.x1 != x1 || k.y1 != y1 || k.x2 != x2 || k.y2 != y2 || k.pixels.empty()) {
        k.x1 = x1, k.y1 = y1, k.x2 = x2, k.y2 = y2;
        // A narrow area is read 16 pixels to a row, which must not run past the framebuffer.
        k.narrow = x2 - x1 < 16 && y2 - y1 < 16 && std::size_t(y2) * width + std::size_t(x1) + 16 <= pixels_.size();
        k.stride = k.narrow ? 16 : std::size_t(x2 - x1 + 1);
        for (int i = 0; i < 16; ++i) k.columns[i] = i <= x2 - x1 ? 0xFF : 0;
        k.pixels.assign(k.stride * std::size_t(y2 - y1 + 1), 0);
    }
    k.look = look;
    touch(x1, y1, x2, y2);
    const std::size_t n = k.narrow ? 16 : std::size_t(x2 - x1 + 1);
    uint8_t* kept = k.pixels.data();
    const uint8_t* shown = pixels_.data() + std::size_t(y1) * width + std::size_t(x1);
    for (int y = y1; y <= y2; ++y, kept += k.stride, shown += width) std::memcpy(kept, shown, n);
}

void Graphics::circle(int x, int y, int radius) {
    if (radius < 0) return;
    touch(x - radius, y - radius, x + radius, y + radius);
    for (auto [dx, dy] : circleShape(radius).outline) plot(x + dx, y + dy, colour_);
}

void Graphics::pieSlice(int x, int y, int startAngle, int endAngle, int radius) {
    if (radius < 0) return;
    touch(x - radius, y - radius, x + radius, y + radius);
    int start = ((startAngle % 360) + 360) % 360;
    int sweep = endAngle - startAngle;
    if (sweep < 0) sweep = ((sweep % 360) + 360) % 360;
    CircleShape shape = circleShape(radius);

    // The inside first, then the outline over its edge pixels.
    for (int dy = -radius; dy <= radius; ++dy) {
        int w = shape.halfWidth[dy + radius];
        if (sweep >= 360) {
            fillSpan(y + dy, x - w, x + w);
            continue;
        }
        for (int dx = -w; dx <= w; ++dx)
            if (withinSweep(dx, dy, start, sweep) && unsigned(x + dx) < unsigned(width) && unsigned(y + dy) < unsigned(height))
                plot(x + dx, y + dy, patternColour(x + dx, y + dy));
    }
    for (auto [dx, dy] : shape.outline)
        if (withinSweep(dx, dy, start, sweep)) plot(x + dx, y + dy, colour_);
    if (sweep < 360) {
        const double toRadians = 3.14159265358979323846 / 180.0;
        for (int a : {start, start + sweep})
            drawLine(x, y, x + int(std::lround(radius * std::cos(a * toRadians))),
                     y - int(std::lround(radius * std::sin(a * toRadians))), colour_, solidPattern);
    }
}

void Graphics::floodFill(int x, int y, int borderColour) {
    borderColour &= 15;
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height)) return;
    touch(0, 0, width - 1, height - 1);
    if (pixels_[y * width + x] == borderColour) return;

    // A pattern may paint pixels in the border colour or leave them as they were, so the
    // region is judged on pixels not yet visited, which still hold their original colour.
    std::vector<uint8_t> visited(width * height, 0);
    auto inside = [&](int px, int py) {
        int i = py * width + px;
        return !visited[i] && pixels_[i] != borderColour;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        if (!inside(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && inside(left - 1, sy)) --left;
        while (right < width - 1 && inside(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) {
            visited[sy * width + px] = 1;
            pixels_[sy * width + px] = uint8_t(patternColour(px, sy));
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (unsigned(ny) >= unsigned(height)) continue;
            bool run = false;
            for (int px = left; px <= right; ++px) {
                bool in = inside(px, ny);
                if (in && !run) seeds.emplace_back(px, ny);
                run = in;
            }
        }
    }
}

namespace {

int bitmapScale(int size) { return size <= 1 ? 1 : std::min(size, 10); }

// The eight bits of a bitmap glyph's row as eight bytes in screen order, 0xFF where set.
struct BitBytes {
    uint8_t rows[256][8];
    constexpr BitBytes() : rows{} {
        for (int bits = 0; bits < 256; ++bits)
            for (int col = 0; col < 8; ++col) rows[bits][col] = (bits >> (7 - col)) & 1 ? 0xFF : 0x00;
    }
    const uint8_t* operator[](uint8_t bits) const { return rows[bits]; }
};
constexpr BitBytes bitBytes;

}  // namespace

void Graphics::outText(int x, int y, std::string_view text) {
    if (font_ == DefaultFont) {
        const int n = bitmapScale(fontSize_);
        touch(x, y, x + 8 * n * int(text.size()) - 1, y + 8 * n - 1);
        outBitmapText(x, y, text);
    } else {
        // Strokes may reach a little outside the text's width and height. A text that begins
        // right of every kept readout cannot reach one, whatever its width.
        if (deferred_) {
            const int h = textHeight(text);
            if (!rightOfReadouts(x - h)) touchKept(x - h, y - h, x + textWidth(text) + h, y + 2 * h);
        }
        outStrokedText(x, y, text);
    }
}

void Graphics::keepReadout(int slot, int x1, int y1, int x2, int y2, int textX, int textY, std::string_view text) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int n = bitmapScale(fontSize_);
    const bool inside = font_ == DefaultFont && textX >= x1 && textY >= y1 &&
                        textX + 8 * n * int(text.size()) - 1 <= x2 && textY + 8 * n - 1 <= y2;
    if (slot < 0 || slot >= readoutSlots || !inside || text.size() > sizeof Readout::text) {
        bar(x1, y1, x2, y2);
        outText(textX, textY, text);
        return;
    }
    Readout& r = readouts_[slot];
    ReadoutLook& k = r.look;
    // The new bar covers a kept readout of the slot with the same bar, text and all; nothing
    // has been drawn over that since, or it would have been drawn then.
    const bool sameBar = r.kept && k.x1 == x1 && k.y1 == y1 && k.x2 == x2 && k.y2 == y2;
    if (!sameBar) {
        if (r.kept) drawReadout(r);
        touch(x1, y1, x2, y2);
        k.x1 = x1, k.y1 = y1, k.x2 = x2, k.y2 = y2;
    }
    r.kept = true;
    k.textX = textX, k.textY = textY;
    k.colour = colour_, k.fillPattern = fillPattern_, k.fillColour = fillColour_;
    k.font = font_, k.fontSize = fontSize_;
    r.length = uint8_t(text.size());
    std::memcpy(r.text, text.data(), text.size());
    deferred_ = true;
}

bool Graphics::rightOfReadouts(int x) const {
    for (const Readout& r : readouts_)
        if (r.kept && x <= r.look.x2) return false;
    return true;
}

void Graphics::touchKept(int x1, int y1, int x2, int y2) {
    bool kept = false;
    for (Readout& r : readouts_) {
        if (r.kept && x1 <= r.look.x2 && r.look.x1 <= x2 && y1 <= r.look.y2 && r.look.y1 <= y2) drawReadout(r);
        kept = kept || r.kept;
    }
    deferred_ = kept;
}

void Graphics::drawReadout(Readout& r) {
    r.kept = false;
    const int colour = colour_, pattern = fillPattern_, fill = fillColour_, font = font_, size = fontSize_;
    const ReadoutLook& k = r.look;
    colour_ = k.colour;
    fillPattern_ = k.fillPattern;
    fillColour_ = k.fillColour;
    font_ = k.font;
    fontSize_ = k.fontSize;
    bar(k.x1, k.y1, k.x2, k.y2);
    outText(k.textX, k.textY, std::string_view(r.text, r.length));
    colour_ = colour;
    fillPattern_ = pattern;
    fillColour_ = fill;
    font_ = font;
    fontSize_ = size;
}

void Graphics::drawDeferred() const {
    Graphics& g = const_cast<Graphics&>(*this);
    for (Readout& r : g.readouts_)
        if (r.kept) g.drawReadout(r);
    g.deferred_ = false;
}

void Graphics::outBitmapText(int x, int y, std::string_view text) {
    const int n = bitmapScale(fontSize_);
    for (unsigned char c : text) {
        const uint8_t* glyph = fontdata::bitmap8x8[c];
        if (n == 1 && x >= 0 && x + 8 <= width && y >= 0 && y + 8 <= height) {
            // Wholly on the screen at its normal size: each row's eight pixels at once, the
            // set bits taking the colour.
            uint64_t colour;
            std::memset(&colour, colour_, sizeof colour);
            uint8_t* out = &pixels_[std::size_t(y) * width + std::size_t(x)];
            for (int row = 0; row < 8; ++row, out += width) {
                uint64_t set, old;
                std::memcpy(&set, bitBytes[glyph[row]], sizeof set);
                std::memcpy(&old, out, sizeof old);
                old = (old & ~set) | (colour & set);
                std::memcpy(out, &old, sizeof old);
            }
            x += 8;
            continue;
        }
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((glyph[row] >> (7 - col)) & 1)
                    for (int by = 0; by < n; ++by)
                        for (int bx = 0; bx < n; ++bx) plot(x + col * n + bx, y + row * n + by, colour_);
        x += 8 * n;
    }
}

Graphics::StrokedSize& Graphics::strokedSize() {
    for (StrokedSize& k : strokedSizes_)
        if (k.font == font_ && k.size == fontSize_) return k;
    strokedSizes_.push_back({font_, fontSize_, std::vector<GlyphPixels>(std::size_t(strokeFont(font_)->data->glyphCount))});
    // Every glyph at once, so that the rows a text can take are known before it is drawn.
    StrokedSize& sized = strokedSizes_.back();
    for (int index = 0; index < int(sized.glyphs.size()); ++index) {
        const GlyphPixels& g = glyphPixels(sized, index);
        if (g.pixels.empty()) continue;
        sized.top = sized.top > sized.bottom ? g.top : std::min(sized.top, g.top);
        sized.bottom = std::max(sized.bottom, g.bottom);
    }
    return sized;
}

const Graphics::GlyphPixels& Graphics::glyphPixels(StrokedSize& sized, int index) {
    const StrokeFont& f = *strokeFont(font_);
    const StrokeFontData& d = *f.data;
    GlyphPixels& cached = sized.glyphs[std::size_t(index)];
    if (cached.known) return cached;
    cached.known = true;
    // The strokes as they would be drawn at (0, 0), line by line.
    const StrokeScale s = strokeScale(f, fontSize_);
    const StrokeGlyph& g = d.glyphs[index];
    auto stroke = [&](int x1, int y1, int x2, int y2) {
        forEachLinePixel(x1, y1, x2, y2, [&](int x, int y, int) { cached.pixels.emplace_back(int16_t(x), int16_t(y)); });
    };
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (uint32_t p = g.firstPoint; p < g.firstPoint + g.pointCount; ++p) {
        const StrokePoint& v = d.points[p];
        if (v.x == StrokePoint::penUp) {
            penDown = false;
            continue;
        }
        int px = scaledDown(v.x - g.left, s.x), py = scaled(v.y - f.top, s.y);
        stroke(penDown ? lastX : px, penDown ? lastY : py, px, py);
        lastX = px;
        lastY = py;
        penDown = true;
    }
    if (!cached.pixels.empty()) {
        cached.left = cached.right = cached.pixels[0].first;
        cached.top = cached.bottom = cached.pixels[0].second;
    }
    for (auto [dx, dy] : cached.pixels) {
        cached.left = std::min(cached.left, int(dx));
        cached.right = std::max(cached.right, int(dx));
        cached.top = std::min(cached.top, int(dy));
        cached.bottom = std::max(cached.bottom, int(dy));
        cached.offsets.push_back(int32_t(dy) * width + dx);
    }
    // Strokes meet and cross: a pixel two of them set is set once, in one colour either way.
    std::sort(cached.offsets.begin(), cached.offsets.end());
    cached.offsets.erase(std::unique(cached.offsets.begin(), cached.offsets.end()), cached.offsets.end());
    while (cached.offsets.size() % 4 != 0) cached.offsets.push_back(cached.offsets.back());
    cached.advance = scaled(g.right - g.left, s.x);
    return cached;
}

void Graphics::outStrokedText(int x, int y, std::string_view text) {
    const StrokeFontData& d = *strokeFont(font_)->data;
    StrokedSize& sized = strokedSize();
    // In a local: a store through the framebuffer's bytes could be the colour's for all the
    // compiler knows, which would have it read again for every pixel.
    const uint8_t colour = uint8_t(colour_);
    const bool rowsOnScreen = y + sized.top >= 0 && y + sized.bottom < height;
    for (unsigned char c : text) {
        int index = int(c) - d.firstChar;
        if (index < 0 || index >= d.glyphCount) continue;
        const GlyphPixels& known = sized.glyphs[std::size_t(index)];
        const GlyphPixels& glyph = known.known ? known : glyphPixels(sized, index);
        if (x + glyph.left >= 0 && x + glyph.right < width && (rowsOnScreen || (y + glyph.top >= 0 && y + glyph.bottom < height))) {
            uint8_t* origin = pixels_.data() + y * width + x;
            const int32_t* o = glyph.offsets.data();
            for (const int32_t* const end = o + glyph.offsets.size(); o != end; o += 4) {
                origin[o[0]] = colour;
                origin[o[1]] = colour;
                origin[o[2]] = colour;
                origin[o[3]] = colour;
            }
        } else {
            for (auto [dx, dy] : glyph.pixels) plot(x + dx, y + dy, colour_);
        }
        x += glyph.advance;
    }
}

int Graphics::textWidth(std::string_view text) const {
    if (font_ == DefaultFont) return int(text.size()) * 8 * bitmapScale(fontSize_);
    const StrokeFont& f = *strokeFont(font_);
    const StrokeFontData& d = *f.data;
    const int sx = strokeScale(f, fontSize_).x;
    int w = 0;
    for (unsigned char c : text) {
        int index = int(c) - d.firstChar;
        if (index >= 0 && index < d.glyphCount) w += scaled(d.glyphs[index].right - d.glyphs[index].left, sx);
    }
    return w;
}

int Graphics::textHeight(std::string_view) const {
    if (font_ == DefaultFont) return 8 * bitmapScale(fontSize_);
    const StrokeFont& f = *strokeFont(font_);
    return scaled(f.bottom - f.top, strokeScale(f, fontSize_).y) + 1;
}
