// Pixel tests of the graphics primitives: the exact pixels the screens rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/backend/png_snapshot.h"
#include "platform/graphics.h"

namespace {

// Renders a window of the screen as rows of hex colour digits, for readable failures.
std::vector<std::string> window(const Graphics& g, int x, int y, int w, int h) {
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        // The colour indexes the string, so it must lie between 0 and 15: colour 4 gives "4" and
        // 14 gives "E". Reads outside the screen give Black and show as "0".
        for (int c = 0; c < w; ++c) row += "0123456789ABCDEF"[g.getPixel(x + c, y + r)];
        rows.push_back(row);
    }
    return rows;
}

// Scans the whole screen, so an exact count also catches pixels set anywhere they should not be.
// It relies on pixels() being width * height values with no gap between rows.
int countColour(const Graphics& g, int colour) {
    int n = 0;
    for (int i = 0; i < Graphics::width * Graphics::height; ++i) n += g.pixels()[i] == colour;
    return n;
}

TEST(Graphics, ClearPaintsBlackAndHomesThePen) {
    Graphics g;
    // The screen is filled and the pen moved first, so that black pixels and a pen at 0,0 can only
    // come from clear().
    g.setFillStyle(SolidFill, White);
    g.bar(0, 0, 639, 479);
    g.moveTo(100, 200);
    g.clear();
    EXPECT_EQ(countColour(g, Black), Graphics::width * Graphics::height);
    EXPECT_EQ(g.penX(), 0);
    EXPECT_EQ(g.penY(), 0);
}

TEST(Graphics, PixelsOutsideTheScreenAreIgnored) {
    Graphics g;
    g.putPixel(-1, 0, White);
    // Column 640 is one past the right edge. Without a bounds check a linear buffer would take
    // this as the first pixel of row 11, which the count of white pixels would show.
    g.putPixel(640, 10, White);
    g.putPixel(10, 480, White);
    // The last valid pixel, to show that the limit is not one too tight.
    g.putPixel(639, 479, Yellow);
    EXPECT_EQ(countColour(g, White), 0);
    EXPECT_EQ(g.getPixel(639, 479), Yellow);
    EXPECT_EQ(g.getPixel(-5, -5), Black);
}

TEST(Graphics, BarFillsCornersInclusiveInAnyOrderWithoutOutline) {
    Graphics g;
    g.setColor(White);  // the current colour must not show: a bar has no outline
    g.setFillStyle(SolidFill, Red);
    // Both coordinates run backwards here. The bar must still cover columns 10 to 13 and rows 10
    // to 12, four by three pixels, and the window leaves a black margin of one pixel around it.
    g.bar(13, 12, 10, 10);
    EXPECT_EQ(window(g, 9, 9, 6, 5), (std::vector<std::string>{
        "000000",
        "044440",
        "044440",
        "044440",
        "000000",
    }));
}

TEST(Graphics, EmptyFillPaintsBlackWhateverItsColour) {
    Graphics g;
    g.setFillStyle(SolidFill, Yellow);
    g.bar(0, 0, 20, 20);
    g.setFillStyle(EmptyFill, White);
    g.bar(5, 5, 15, 15);
    EXPECT_EQ(g.getPixel(5, 5), Black);
    EXPECT_EQ(g.getPixel(15, 15), Black);
    EXPECT_EQ(g.getPixel(4, 5), Yellow);
    EXPECT_EQ(g.getPixel(16, 15), Yellow);
    // Both corners count, so the yellow square is 21 pixels wide and the black one 11: 441 - 121 =
    // 320 yellow pixels remain.
    EXPECT_EQ(countColour(g, Yellow), 21 * 21 - 11 * 11);
}

TEST(Graphics, BarReachingOffTheScreenFillsTheVisiblePart) {
    Graphics g;
    g.setFillStyle(SolidFill, Green);
    g.bar(-50, 470, 700, 900);
    // Rows 470 to 479 and columns 0 to 639 are what is left of the bar after clipping, 6400
    // pixels.
    EXPECT_EQ(countColour(g, Green), 640 * 10);
}

// Pattern masks are aligned to the screen, so a pixel's colour depends only on where it is.
TEST(Graphics, FillPatternsAtKnownPixels) {
    // `set` tells whether the mask has a dot at x,y. With a mask eight pixels wide, x = 13 on row
    // 7 is the sixth pixel of 00110011, which is clear.
    struct Case { int pattern; int x, y; bool set; };
    const Case cases[] = {
        // interleaved lines: rows alternate 11001100 and 00110011
        {InterleaveFill, 0, 0, true}, {InterleaveFill, 1, 0, true}, {InterleaveFill, 2, 0, false},
        {InterleaveFill, 4, 0, true}, {InterleaveFill, 2, 1, true}, {InterleaveFill, 0, 1, false},
        {InterleaveFill, 8, 2, true}, {InterleaveFill, 11, 3, true}, {InterleaveFill, 13, 7, false},
        // close dots: one dot in four on every other row, the rows staggered by two pixels
        {CloseDotFill, 0, 0, true}, {CloseDotFill, 4, 0, true}, {CloseDotFill, 2, 0, false},
        {CloseDotFill, 0, 1, false}, {CloseDotFill, 4, 1, false}, {CloseDotFill, 2, 2, true},
        {CloseDotFill, 6, 2, true}, {CloseDotFill, 0, 2, false}, {CloseDotFill, 12, 8, true},
        {CloseDotFill, 1, 3, false},
    };
    for (const Case& c : cases) {
        Graphics g;
        // A white ground first: a clear bit of the mask has to paint Black, and on a fresh black
        // screen a fill that skipped those pixels would look the same.
        g.setFillStyle(SolidFill, White);
        g.bar(0, 0, 639, 479);
        g.setFillStyle(c.pattern, Blue);
        g.bar(0, 0, 639, 479);
        EXPECT_EQ(g.getPixel(c.x, c.y), c.set ? Blue : Black) << "pattern " << c.pattern << " at " << c.x << "," << c.y;
    }
}

TEST(Graphics, CloseDotsCoverOnePixelInEight) {
    Graphics g;
    g.setFillStyle(CloseDotFill, Blue);
    g.bar(0, 0, 639, 479);
    // One pixel in four on every second row makes one in eight, 38400 of the 307200 pixels.
    EXPECT_EQ(countColour(g, Blue), 640 * 480 / 8);
}

TEST(Graphics, LineIncludesBothEndPointsInEitherDirection) {
    const struct { int x1, y1, x2, y2; } cases[] = {
        {10, 10, 20, 14}, {20, 14, 10, 10}, {5, 30, 5, 20}, {7, 7, 7, 7}, {0, 0, 9, 9},
    };
    for (const auto& c : cases) {
        Graphics g;
        g.setColor(LightGreen);
        g.line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(g.getPixel(c.x1, c.y1), LightGreen);
        EXPECT_EQ(g.getPixel(c.x2, c.y2), LightGreen);
        // A line takes one step at a time along its longer axis and sets one pixel per step, both
        // ends included. From 10,10 to 20,14 that is max(10, 4) + 1 = 11 pixels, and the single
        // point 7,7 gives 1.
        int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
        EXPECT_EQ(countColour(g, LightGreen), std::max(dx, dy) + 1) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
}

TEST(Graphics, LineToDrawsFromThePenAndMovesIt) {
    Graphics g;
    g.setColor(Red);
    g.moveTo(10, 10);
    g.lineTo(20, 10);
    g.lineTo(20, 15);
    EXPECT_EQ(g.penX(), 20);
    EXPECT_EQ(g.penY(), 15);
    // The first stretch covers 11 pixels, x from 10 to 20. The second covers rows 10 to 15, but
    // its first pixel is the corner already set, so it adds only 5.
    EXPECT_EQ(countColour(g, Red), 11 + 5);
    g.line(0, 0, 5, 0);  // line() leaves the pen alone
    EXPECT_EQ(g.penX(), 20);
}

// The styles as the pixels of a 32-pixel horizontal line, the pattern starting at its first pixel.
TEST(Graphics, LineStylesRepeatTheirPatternFromTheStart) {
    // The dotted pattern repeats after 4 pixels and the centre line after 16, so 32 pixels show at
    // least two full periods of each and prove that the pattern wraps.
    const struct { LineStyle style; const char* pixels; } cases[] = {
        {SolidLine, "11111111111111111111111111111111"},
        {DottedLine, "11001100110011001100110011001100"},
        {CenterLine, "11111100011110001111110001111000"},
    };
    for (const auto& c : cases) {
        Graphics g;
        g.setColor(White);
        g.setLineStyle(c.style);
        g.line(100, 50, 131, 50);
        std::string drawn;
        for (int x = 100; x <= 131; ++x) drawn += g.getPixel(x, 50) == White ? '1' : '0';
        EXPECT_EQ(drawn, c.pixels) << "style " << int(c.style);
        // Drawn the other way, the pattern starts at the other end.
        Graphics back;
        back.setColor(White);
        back.setLineStyle(c.style);
        back.line(131, 60, 100, 60);
        std::string reversed;
        for (int x = 131; x >= 100; --x) reversed += back.getPixel(x, 60) == White ? '1' : '0';
        EXPECT_EQ(reversed, c.pixels) << "style " << int(c.style) << " reversed";
    }
}

TEST(Graphics, RectangleOutlinesItsCornersOnlyInTheCurrentColour) {
    Graphics g;
    g.setFillStyle(SolidFill, Red);  // must not be used
    g.setColor(LightGray);
    // Corners are inclusive: columns 2 to 6 and rows 1 to 4. The zeros inside the frame show that
    // the red fill style was left out.
    g.rectangle(2, 1, 6, 4);
    EXPECT_EQ(window(g, 1, 0, 7, 6), (std::vector<std::string>{
        "0000000",
        "0777770",
        "0700070",
        "0700070",
        "0777770",
        "0000000",
    }));
}

TEST(Graphics, RectangleFollowsTheLineStyle) {
    Graphics g;
    g.setColor(White);
    g.setLineStyle(DottedLine);
    g.rectangle(0, 0, 31, 31);
    EXPECT_EQ(g.getPixel(0, 0), White);
    // The dotted pattern is 1100, so the third pixel of the top side falls into a gap.
    EXPECT_EQ(g.getPixel(2, 0), Black);
    // A solid outline of a square with 32 pixels a side has 4 * 31 = 124 pixels, as the corners
    // are shared. The gaps must bring the count below that.
    EXPECT_LT(countColour(g, White), 4 * 31);
}

TEST(Graphics, CircleIsSolidWhateverTheLineStyle) {
    Graphics g;
    g.setColor(White);
    // The line style is set only to be ignored: a dotted ring would lose some of the 12 pixels
    // expected below.
    g.setLineStyle(DottedLine);
    g.circle(50, 50, 2);
    EXPECT_EQ(window(g, 47, 47, 7, 7), (std::vector<std::string>{
        "0000000",
        "00FFF00",
        "0F000F0",
        "0F000F0",
        "0F000F0",
        "00FFF00",
        "0000000",
    }));
}

TEST(Graphics, PieSliceOfRadiusTwoIsARoundDot) {
    Graphics g;
    g.setColor(Yellow);
    g.setFillStyle(SolidFill, Red);
    // A full turn must show no radius lines: the outline colour E appears only on the rim, and the
    // inside is entirely the fill colour 4.
    g.pieSlice(20, 20, 0, 360, 2);
    EXPECT_EQ(window(g, 17, 17, 7, 7), (std::vector<std::string>{
        "0000000",
        "00EEE00",
        "0E444E0",
        "0E444E0",
        "0E444E0",
        "00EEE00",
        "0000000",
    }));
}

TEST(Graphics, PieSliceInBlackWithEmptyFillErasesTheDot) {
    Graphics g;
    g.setFillStyle(SolidFill, White);
    g.bar(10, 10, 30, 30);
    g.setColor(Black);
    g.setFillStyle(EmptyFill, Black);
    // The same call as for the coloured dot, so it must cover the same 21 pixels. The corners of
    // the 5 by 5 box stay white, which shows that the slice is not erased as a square.
    g.pieSlice(20, 20, 0, 360, 2);
    EXPECT_EQ(window(g, 17, 17, 7, 7), (std::vector<std::string>{
        "FFFFFFF",
        "FF000FF",
        "F00000F",
        "F00000F",
        "F00000F",
        "FF000FF",
        "FFFFFFF",
    }));
}

TEST(Graphics, PartialPieSliceStaysInItsQuarter) {
    Graphics g;
    g.setColor(White);
    g.setFillStyle(SolidFill, Green);
    g.pieSlice(100, 100, 0, 90, 10);  // upper right quarter, y grows downwards
    int outside = 0;
    // The box reaches five pixels beyond the radius on each side. Column 100 and row 100 belong to
    // the slice, since its two radii run along them, so only pixels left of the centre or below it
    // count as outside.
    for (int y = 85; y <= 115; ++y)
        for (int x = 85; x <= 115; ++x)
            if (g.getPixel(x, y) != Black && (x < 100 || y > 100)) ++outside;
    EXPECT_EQ(outside, 0);
    // Four right and four up is about 5.7 pixels from the centre, well within the radius of 10, so
    // the fill shows there. The next two points are where the arc meets the radii at 0 and 90
    // degrees.
    EXPECT_EQ(g.getPixel(104, 96), Green);
    EXPECT_EQ(g.getPixel(110, 100), White);
    EXPECT_EQ(g.getPixel(100, 90), White);
}

TEST(Graphics, FloodFillStopsAtTheBorderColour) {
    Graphics g;
    g.setColor(Red);
    g.rectangle(10, 10, 30, 30);
    g.setColor(Blue);  // another colour inside is filled over, not a border
    g.line(15, 20, 25, 20);
    g.setFillStyle(SolidFill, Yellow);
    // The seed lies above the blue line. Only Red stops the fill, so it paints over the line and
    // goes on below it.
    g.floodFill(20, 15, Red);
    EXPECT_EQ(g.getPixel(11, 11), Yellow);
    EXPECT_EQ(g.getPixel(29, 29), Yellow);
    EXPECT_EQ(g.getPixel(20, 20), Yellow);
    EXPECT_EQ(g.getPixel(10, 20), Red);
    EXPECT_EQ(g.getPixel(9, 20), Black);
    EXPECT_EQ(g.getPixel(31, 31), Black);
    // The frame's inside runs from 11 to 29 both ways, 19 by 19 pixels, and includes the 11 that
    // were blue.
    EXPECT_EQ(countColour(g, Yellow), 19 * 19);
}

TEST(Graphics, FloodFillGoesAroundTheEndOfALine) {
    Graphics g;
    g.setColor(LightBlue);
    g.line(0, 0, 100, 100);  // cuts the screen's upper left corner into two regions
    g.setFillStyle(SolidFill, Green);
    g.floodFill(50, 10, LightBlue);  // above the diagonal
    EXPECT_EQ(g.getPixel(1, 0), Green);
    EXPECT_EQ(g.getPixel(0, 1), Green);  // below the diagonal, reached past its lower end
    EXPECT_EQ(g.getPixel(99, 100), Green);
    // The diagonal has 101 pixels, from 0,0 to 100,100. Everything else must be green, so the two
    // sides of the line are one region once the fill has passed its end.
    EXPECT_EQ(countColour(g, Green), 640 * 480 - 101);
}

// The pixels of a diagonal line touch only at their corners. The fill may therefore step only up,
// down, left and right; a diagonal step would slip between them and flood the rest of the screen.
TEST(Graphics, FloodFillDoesNotLeakThroughADiagonalLine) {
    Graphics g;
    g.setColor(LightBlue);
    g.line(10, 10, 40, 40);
    g.line(10, 10, 10, 40);
    g.line(10, 40, 40, 40);
    g.setFillStyle(SolidFill, Green);
    g.floodFill(12, 30, LightBlue);
    EXPECT_EQ(g.getPixel(11, 39), Green);
    EXPECT_EQ(g.getPixel(12, 11), Black);  // just above the diagonal, outside the triangle
    EXPECT_EQ(g.getPixel(5, 5), Black);
}

// The profile screen fills its mountains with close dots in the colour of their outline:
// filled pixels then take the border colour, and the fill must still end and fill everything.
TEST(Graphics, FloodFillWithPatternInTheBorderColour) {
    Graphics g;
    g.setColor(Blue);
    g.rectangle(0, 0, 63, 31);
    g.setFillStyle(CloseDotFill, Blue);
    // Each dot this fill sets looks like border, and each clear bit stays black like unfilled
    // ground. Pixel colours alone cannot tell what has been visited, so a fill relying on them
    // could stop early or never end.
    g.floodFill(1, 1, Blue);
    EXPECT_EQ(g.getPixel(4, 2), Black);   // a clear bit of the mask
    EXPECT_EQ(g.getPixel(4, 4), Blue);    // row 4 is 10001000
    EXPECT_EQ(g.getPixel(60, 4), Blue);   // beyond the first dots: the fill went on past them
    EXPECT_EQ(g.getPixel(58, 26), Blue);  // row 26 is 00100010
    EXPECT_EQ(g.getPixel(70, 4), Black);  // outside the frame
}

TEST(Graphics, FloodFillFromABorderPixelOrOffScreenDoesNothing) {
    Graphics g;
    g.setColor(Red);
    g.rectangle(10, 10, 30, 30);
    g.setFillStyle(SolidFill, Yellow);
    // Three seeds that must paint nothing: one on the frame itself, one left of the screen and one
    // on row 480, just below it.
    g.floodFill(10, 10, Red);
    g.floodFill(-1, 5, Red);
    g.floodFill(5, 480, Red);
    EXPECT_EQ(countColour(g, Yellow), 0);
}

// --- readouts drawn when looked at ---

// Drawing that follows a readout, each touching its bar somewhere (or the whole screen).
struct AfterReadout {
    // Becomes part of the test's name, so it must be unique in the list and use only letters,
    // digits and underscores.
    const char* name;
    // May be null, meaning that nothing is drawn after the readouts. A plain function pointer is
    // enough because the lambdas in the list capture nothing.
    void (*draw)(Graphics& g);
};

// Two readouts as the clock keeps them, in the styles it draws them in, and `after` drawn
// over them in a style of its own. With `deferred` the readouts are kept.
void readoutsThen(Graphics& g, bool deferred, void (*after)(Graphics&)) {
    g.setTextStyle(DefaultFont, 1);
    g.setFillStyle(SolidFill, DarkGray);
    g.setColor(LightGreen);
    // Two times go to the same place and the same slot, 0. Drawn at once, the second bar wipes out
    // the first text, so the kept version must end up showing only 05:00:01.
    for (const char* text : {"05:00:00", "05:00:01"}) {
        if (deferred) {
            g.deferReadout(0, 3, 3, 70, 15, 6, 6, text);
        } else {
            g.bar(3, 3, 70, 15);
            g.outText(6, 6, text);
        }
    }
    // The colour changes between the two readouts, so each kept one has to remember the style of
    // its own call: green for the time above, white for the one below.
    g.setColor(White);
    if (deferred)
        g.deferReadout(1, 3, 16, 70, 35, 18, 23, "00:00");
    else {
        g.bar(3, 16, 70, 35);
        g.outText(18, 23, "00:00");
    }
    // A colour, fill and font that neither readout uses. If a kept readout were drawn in the style
    // current when it is looked at, the pictures would differ.
    g.setColor(Yellow);
    g.setFillStyle(InterleaveFill, Red);
    g.setTextStyle(SmallFont, 4);
    if (after) after(g);
}

// Has no state of its own; it only ties the tests to their parameter, the drawing that follows the
// readouts.
class Readout : public testing::TestWithParam<AfterReadout> {};

TEST_P(Readout, KeptUntilLookedAtGivesThePictureOfDrawingItAtOnce) {
    Graphics now, kept;
    readoutsThen(now, false, GetParam().draw);
    readoutsThen(kept, true, GetParam().draw);
    // The drawing style after it is the caller's, as if the readouts had been drawn.
    EXPECT_EQ(kept.color(), now.color());
    // The style is compared before any pixel is read here, and the window before the whole screen:
    // its rows of digits show where a picture differs, while the full comparison only says that it
    // does.
    EXPECT_EQ(kept.fillPattern(), now.fillPattern());
    EXPECT_EQ(kept.font(), now.font());
    EXPECT_EQ(window(kept, 0, 0, 80, 40), window(now, 0, 0, 80, 40));
    EXPECT_TRUE(std::equal(kept.pixels(), kept.pixels() + Graphics::width * Graphics::height, now.pixels()));
}

// The cases reach the kept readouts in different ways: over both bars, beside them, through them,
// by reading a pixel and by wiping the screen. The last one puts a new readout in slot 1 whose
// bar, 3,3 to 70,35, covers the old bars of both slots. Each must give the picture of drawing in
// plain order.
INSTANTIATE_TEST_SUITE_P(Graphics, Readout, testing::Values(
    AfterReadout{"nothing", nullptr},
    AfterReadout{"bar_over_both", [](Graphics& g) { g.bar(10, 10, 30, 20); }},
    AfterReadout{"bar_beside", [](Graphics& g) { g.bar(100, 10, 130, 20); }},
    AfterReadout{"pixel_on_a_digit", [](Graphics& g) { g.putPixel(8, 8, Blue); }},
    AfterReadout{"line_through", [](Graphics& g) { g.line(0, 0, 79, 39); }},
    AfterReadout{"rectangle_round", [](Graphics& g) { g.rectangle(1, 1, 72, 67); }},
    AfterReadout{"circle", [](Graphics& g) { g.circle(40, 20, 6); }},
    AfterReadout{"pie_slice", [](Graphics& g) { g.pieSlice(20, 10, 0, 360, 4); }},
    AfterReadout{"bitmap_text", [](Graphics& g) { g.setTextStyle(DefaultFont, 1); g.outText(30, 8, "ab"); }},
    AfterReadout{"stroked_text", [](Graphics& g) { g.outText(10, 5, "Vlak"); }},
    AfterReadout{"flood_fill", [](Graphics& g) { g.floodFill(75, 5, White); }},
    AfterReadout{"read_then_bar", [](Graphics& g) { g.setColor(g.getPixel(9, 9)); g.bar(9, 9, 12, 12); }},
    AfterReadout{"clear", [](Graphics& g) { g.clear(); }},
    AfterReadout{"another_readout_over_it", [](Graphics& g) { g.deferReadout(1, 3, 3, 70, 35, 10, 10, "x"); }}),
    [](const testing::TestParamInfo<AfterReadout>& i) { return std::string(i.param.name); });

TEST(Graphics, ReadoutLeavingItsBarIsDrawnAtOnce) {
    Graphics g;
    g.setFillStyle(SolidFill, DarkGray);
    g.setColor(White);
    g.deferReadout(1, 3, 16, 70, 35, 18, 23, "100:00:00");  // longer than the bar
    // Changed after the call, so that white text found below shows the colour that was current
    // when the readout was given.
    g.setColor(Black);
    EXPECT_EQ(g.getPixel(69, 23 + 3), DarkGray);
    // Past the bar's right edge the text stands on the black screen.
    int white = 0;
    // Looks for some white rather than exact pixels: the test needs to know only that the text
    // runs on past column 70, not the shape of its digits.
    for (int x = 71; x < 100; ++x)
        for (int y = 23; y < 31; ++y) white += g.getPixel(x, y) == White;
    EXPECT_GT(white, 0);
}

// Solid lines along a column are set four pixels at a time: every length, either way round,
// and cut off at the screen's bottom edge.
TEST(Graphics, ColumnLineSetsEveryPixelBetweenItsEnds) {
    // The column starts at row 470 and the screen ends at 479, so length 10 just fits and lengths
    // 11 and 12 are cut off. Lengths up to 12 also give every remainder after groups of four.
    for (int length = 1; length <= 12; ++length) {
        for (bool upwards : {false, true}) {
            Graphics g;
            g.setColor(Cyan);
            const int top = 470;
            if (upwards) g.line(7, top + length - 1, 7, top);
            else g.line(7, top, 7, top + length - 1);
            // Starts two rows above the line, to catch a pixel set before its upper end.
            for (int y = top - 2; y < Graphics::height; ++y)
                EXPECT_EQ(g.getPixel(7, y), y >= top && y < top + length ? Cyan : Black) << length << " at " << y;
            EXPECT_EQ(g.getPixel(6, top), Black);
            EXPECT_EQ(g.getPixel(8, top), Black);
        }
    }
}

// --- kept areas ---

// Narrow areas are compared sixteen pixels to a row, wide ones row by row; one in the screen's
// last corner cannot be read past its right edge.
TEST(Graphics, KeptAreaIsShownUntilAPixelOfItChanges) {
    struct Area { int x1, y1, x2, y2; };
    // The sizes sit around the limits of the comparison: 11 by 11, 400 columns wide, the last
    // corner, a single pixel, and 16 columns by exactly 16 and then 17 rows.
    for (const Area a : {Area{528, 283, 538, 293}, Area{240, 0, 639, 76}, Area{629, 469, 639, 479}, Area{5, 5, 5, 5},
                         Area{100, 100, 115, 115}, Area{100, 100, 115, 116}}) {
        SCOPED_TRACE(std::to_string(a.x1) + "," + std::to_string(a.y1) + " " + std::to_string(a.x2) + "," + std::to_string(a.y2));
        Graphics g;
        g.setFillStyle(CloseDotFill, Blue);
        // A patterned ground gives most areas both blue and black pixels, so the comparison works
        // on more than one plain colour.
        g.bar(0, 0, 639, 479);
        // Keeps the area's present pixels in slot 3 under the caller's number 7, which keptLook()
        // hands back while slot and corners match.
        g.keepArea(3, a.x1, a.y1, a.x2, a.y2, 7);
        ASSERT_NE(g.keptLook(3, a.x1, a.y1, a.x2, a.y2), nullptr);
        EXPECT_EQ(*g.keptLook(3, a.x1, a.y1, a.x2, a.y2), 7u);
        EXPECT_EQ(g.keptLook(3, a.x1, a.y1, a.x2 + 1, a.y2), nullptr) << "another area";
        const uint64_t look = 7, other = 8;
        EXPECT_TRUE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 1u);
        // The pixels are unchanged, but the number asked for is not the one kept, so the area does
        // not count as shown.
        EXPECT_EQ(g.keptAreasShown(3, 1, &other), 0u);
        // Beside the area, nothing counts.
        g.putPixel(a.x1 - 1, a.y1, Red);
        // For areas that touch the right or bottom edge these writes fall off the screen and
        // putPixel() drops them, so the check holds there too.
        g.putPixel(a.x2 + 1, a.y2, Red);
        g.putPixel(a.x1, a.y2 + 1, Red);
        EXPECT_TRUE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 1u);
        // Its last pixel, then its first.
        g.putPixel(a.x2, a.y2, Red);
        EXPECT_FALSE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 0u);
        // stillShows() accepts fewer rows than were kept, unlike keptLook(), which wants the exact
        // corners. For the single pixel 5,5 this asks about rows 5 to 4, an empty range, which
        // counts as shown.
        EXPECT_TRUE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2 - 1)) << "the rows above it";
        // Keeping the area again takes the red pixel as its new reference, so the next change is
        // detected on its own.
        g.keepArea(3, a.x1, a.y1, a.x2, a.y2, 7);
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 1u);
        // Green differs from the ground and from the red set before. In the single-pixel area the
        // first and last pixel are the same, so red again would change nothing.
        g.putPixel(a.x1, a.y1, Green);
        EXPECT_FALSE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 0u);
        // Kept afresh, so that the refusals below can come only from trustKeptAreas(false) and not
        // from a changed pixel.
        g.keepArea(3, a.x1, a.y1, a.x2, a.y2, 7);
        EXPECT_TRUE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        // The reference run trusts nothing kept.
        g.trustKeptAreas(false);
        EXPECT_FALSE(g.stillShows(3, a.x1, a.y1, a.x2, a.y2));
        EXPECT_EQ(g.keptLook(3, a.x1, a.y1, a.x2, a.y2), nullptr);
        EXPECT_EQ(g.keptAreasShown(3, 1, &look), 0u);
    }
}

TEST(Graphics, KeptAreaIsComparedWithTheReadoutKeptOverIt) {
    Graphics g;
    g.keepArea(0, 0, 0, 15, 15, 0);
    g.setFillStyle(SolidFill, DarkGray);
    // The bar covers columns 3 to 70 and rows 3 to 15, inside the kept square. Nothing has read
    // the screen since, so the comparison itself must take the waiting readout into account.
    g.deferReadout(0, 3, 3, 70, 15, 6, 6, "05:00:00");
    EXPECT_FALSE(g.stillShows(0, 0, 0, 15, 15));
    const uint64_t look = 0;
    // Begins at row 16, directly below the bar's last row, so the first readout does not touch it.
    // The second one, from row 20, does.
    g.keepArea(1, 0, 16, 15, 31, 0);
    EXPECT_EQ(g.keptAreasShown(1, 1, &look), 1u) << "below the readout";
    g.deferReadout(1, 3, 20, 70, 35, 6, 22, "12");
    EXPECT_EQ(g.keptAreasShown(1, 1, &look), 0u);
}

TEST(Graphics, KeptAreaOffTheScreenIsNotKept) {
    Graphics g;
    // Column 640 is one past the screen. The area is refused as a whole rather than clipped to the
    // part that fits.
    g.keepArea(2, 630, 470, 640, 479, 1);
    EXPECT_EQ(g.keptLook(2, 630, 470, 640, 479), nullptr);
    EXPECT_FALSE(g.stillShows(2, 630, 470, 640, 479));
    // The corners are fine here; it is the slot number, equal to keptSlots, that is out of range
    // and must be refused without effect.
    g.keepArea(Graphics::keptSlots, 0, 0, 1, 1, 1);
    EXPECT_EQ(g.keptLook(Graphics::keptSlots, 0, 0, 1, 1), nullptr);
}

// A bar of every width up to a few words, in the solid and the empty fill, sets its pixels and
// none beside them.
TEST(Graphics, NarrowBarsCoverExactlyTheirColumns) {
    for (int w = 1; w <= 20; ++w) {
        Graphics g;
        g.setFillStyle(SolidFill, Yellow);
        // The right edge is inclusive, so 99 + w gives w columns: w = 1 covers column 100 alone
        // and w = 20 columns 100 to 119. The scan from 96 to 124 leaves room on both sides for
        // stray pixels.
        g.bar(100, 10, 99 + w, 12);
        for (int x = 96; x < 125; ++x) EXPECT_EQ(g.getPixel(x, 11), x >= 100 && x < 100 + w ? Yellow : Black) << w << " at " << x;
        g.setFillStyle(EmptyFill, Yellow);
        g.bar(100, 11, 99 + w, 11);
        EXPECT_EQ(g.getPixel(100 + w - 1, 11), Black);
        // The black bar covered only row 11, so the last column of the row above must still be
        // yellow.
        EXPECT_EQ(g.getPixel(100 + w - 1, 10), Yellow);
    }
}

// --- snapshots ---

struct DecodedPng {
    // A width of 0 also stands for a file that could not be read, so a test must check the size
    // before it uses the rows.
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> rows;
};

// libpng reports errors by long jump; the file is opened and closed outside its reach.
bool decodePng(std::FILE* f, DecodedPng& d) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp() returns 0 when called and a nonzero value when libpng jumps back here after an
    // error. The decoder is then freed, and d may be left partly filled for the caller to discard.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, f);
    // The identity transform leaves the pixels as palette indices. Expanding them to RGB would
    // hide which index each pixel holds, which is what the test compares.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_get_IHDR(png, info, &d.width, &d.height, &d.bitDepth, &d.colourType, nullptr, nullptr, nullptr);
    png_colorp colours = nullptr;
    int n = 0;
    // The palette and the rows belong to libpng's structures, so both are copied out before those
    // are destroyed.
    if (png_get_PLTE(png, info, &colours, &n)) d.palette.assign(colours, colours + n);
    png_bytepp rows = png_get_rows(png, info);
    // Copies one byte per pixel, which matches the 8-bit palette images these tests write.
    for (png_uint_32 y = 0; y < d.height; ++y) d.rows.emplace_back(rows[y], rows[y] + d.width);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

DecodedPng readPng(const std::string& path) {
    DecodedPng d;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    // Drops whatever was decoded before the error, so a damaged file gives the same empty result
    // as a missing one. The file is closed either way.
    if (!decodePng(f, d)) d = DecodedPng{};
    std::fclose(f);
    return d;
}

// A file that cannot be opened gives an empty string, so a comparison of two files means something
// only once one is known not to be empty.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Snapshot, PaletteIndicesAreTheScreenColours) {
    Graphics g;
    // Sixteen stripes of 40 pixels fill the 640 columns exactly, so every colour index appears in
    // the picture.
    for (int c = 0; c < 16; ++c) {
        g.setFillStyle(SolidFill, c);
        g.bar(c * 40, 0, c * 40 + 39, 479);
    }
    g.setColor(White);
    // The stripes alone make all rows alike. The slanted line makes them differ, so rows written
    // upside down or shifted would be noticed.
    g.line(0, 479, 639, 0);
    const std::string path = ::testing::TempDir() + "snapshot_colours.png";
    ASSERT_TRUE(writePalettePng(path, g));

    DecodedPng d = readPng(path);
    ASSERT_EQ(d.width, 640u);
    ASSERT_EQ(d.height, 480u);
    EXPECT_EQ(d.bitDepth, 8);
    EXPECT_EQ(d.colourType, PNG_COLOR_TYPE_PALETTE);
    // Red, green and blue for each index. Colour 6 has 0x55 for green, not 0xAA as the other dark
    // colours would suggest: it is the brown of the EGA palette.
    const uint8_t expected[16][3] = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    ASSERT_EQ(d.palette.size(), 16u);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(d.palette[c].red, expected[c][0]) << c;
        EXPECT_EQ(d.palette[c].green, expected[c][1]) << c;
        EXPECT_EQ(d.palette[c].blue, expected[c][2]) << c;
    }
    // Counted and checked once, so that a wrong picture gives one failure rather than up to
    // 307200.
    int mismatches = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) mismatches += d.rows[y][x] != g.getPixel(x, y);
    EXPECT_EQ(mismatches, 0);
    std::remove(path.c_str());
}

TEST(Snapshot, EqualScreensGiveEqualFiles) {
    Graphics g;
    g.setFillStyle(CloseDotFill, Blue);
    g.bar(0, 0, 639, 479);
    const std::string a = ::testing::TempDir() + "snapshot_a.png", b = ::testing::TempDir() + "snapshot_b.png";
    ASSERT_TRUE(writePalettePng(a, g));
    ASSERT_TRUE(writePalettePng(b, g));
    std::string bytes = fileBytes(a);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, fileBytes(b));
    // tIME is the PNG chunk for the modification time. With it, two snapshots of the same screen
    // taken at different times would no longer be equal files.
    EXPECT_EQ(bytes.find("tIME"), std::string::npos);
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(Snapshot, UnwritablePathIsReported) {
    Graphics g;
    // The directory does not exist, so the file cannot be created, and the failure must come back
    // as false.
    EXPECT_FALSE(writePalettePng(::testing::TempDir() + "no_such_directory/screen.png", g));
}

}  // namespace
