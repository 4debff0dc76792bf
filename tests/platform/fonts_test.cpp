// The embedded fonts: the code page 437 glyphs the screens draw, where text lands, and that
// the stroked fonts' sizes let the screens' texts fit their boxes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/fonts.h"
#include "platform/graphics.h"

namespace {

// Checks the embedded bitmap and stroked fonts, and the generator program that builds their data.
// Most tests draw text on a fresh black Graphics and then either compare single pixels with the
// glyph table or let a full-screen scan find the box of pixels in the text colour. That box is
// held against textWidth, textHeight or the limits of the screens' own layout. The last part runs
// the generator as a separate process with good and damaged sources and looks at its exit status
// and output file.
struct Extent {
    // The start values lie outside the screen on the wrong side, so the first pixel found replaces
    // all four. If none is found, right stays -1, which is what empty tests.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    bool empty() const { return right < 0; }
};

// Finds the text by its colour alone, so nothing else on the screen may be drawn in that colour.
Extent inked(const Graphics& g, int colour) {
    Extent e;
    for (int y = 0; y < Graphics::height; ++y)
        for (int x = 0; x < Graphics::width; ++x)
            if (g.getPixel(x, y) == colour) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST(Fonts, AllFontsRegister) { EXPECT_TRUE(registerFonts()); }

TEST(Fonts, AStrokedFontThatCannotBeDrawnIsRefused) {
    const StrokePoint points[] = {{0, 0}, {1, 1}};
    // Zeroed glyphs have no strokes, so they cannot reach beyond the two points and serve as the
    // valid table.
    const StrokeGlyph glyphs[95] = {};
    StrokeGlyph pastTheEnd[95] = {};
    // Two points starting at index 1 would be points 1 and 2, but the table ends at 1. One bad
    // glyph among the 95 is enough to refuse the font.
    pastTheEnd[33] = {-5, 5, 2, 1};  // its second point lies beyond the table
    // A usable font must cover codes 32 to 126. From 32, 95 glyphs end exactly at the tilde, 126,
    // while 94 end at 125; a font starting at 33 has no space.
    const struct { const char* what; StrokeFontData font; bool usable; } cases[] = {
        {"complete", {"t", 32, 95, glyphs, points, 2}, true},
        {"no glyphs", {"t", 32, 0, glyphs, points, 2}, false},
        {"no glyph table", {"t", 32, 95, nullptr, points, 2}, false},
        {"no points", {"t", 32, 95, glyphs, points, 0}, false},
        {"lacks the tilde", {"t", 32, 94, glyphs, points, 2}, false},
        {"starts after the space", {"t", 33, 95, glyphs, points, 2}, false},
        {"stroke beyond the points", {"t", 32, 95, pastTheEnd, points, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(strokeFontUsable(c.font), c.usable) << c.what;
}

// The glyphs of the VGA console font under their code page 437 codes, as the screens use them.
TEST(Fonts, CodePage437GlyphsTheScreensDraw) {
    // Each byte is one row from the top, its highest bit the leftmost pixel: 0x38 sets columns 2,
    // 3 and 4.
    const struct { int code; std::array<uint8_t, 8> rows; } cases[] = {
        {'A', {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}},
        {'0', {0x38, 0x6C, 0xC6, 0xD6, 0xC6, 0x6C, 0x38, 0x00}},   // dotted zero
        {14, {0x7F, 0x63, 0x7F, 0x63, 0x63, 0x67, 0xE6, 0xC0}},   // double musical note
        {24, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},   // up arrow
        {25, {0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00}},   // down arrow
        {26, {0x00, 0x18, 0x0C, 0xFE, 0x0C, 0x18, 0x00, 0x00}},   // right arrow
        {27, {0x00, 0x30, 0x60, 0xFE, 0x60, 0x30, 0x00, 0x00}},   // left arrow
        {220, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // lower half block
        {' ', {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(fontdata::bitmap8x8[c.code][row], c.rows[row]) << "code " << c.code << " row " << row;
}

TEST(Fonts, BitmapTextSitsAtItsTopLeftCornerAndLeavesTheBackground) {
    Graphics g;
    g.setFillStyle(SolidFill, Blue);
    g.bar(0, 0, 100, 100);
    g.setTextStyle(DefaultFont, 1);
    g.setColor(White);
    g.outText(21, 13, "A");
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // Column 0 is bit 7, hence the shift by 7 - col. Clear bits must still show the blue
            // drawn beforehand.
            bool set = (fontdata::bitmap8x8['A'][row] >> (7 - col)) & 1;
            EXPECT_EQ(g.getPixel(21 + col, 13 + row), set ? White : Blue) << col << "," << row;
        }
    // The A has ink in row 0 and, from row 2 on, in column 0, so its box starts exactly at the
    // text position.
    Extent e = inked(g, White);
    EXPECT_EQ(e.top, 13);
    EXPECT_EQ(e.left, 21);
}

TEST(Fonts, BitmapSizeTwoDoublesEveryPixel) {
    Graphics g;
    g.setTextStyle(DefaultFont, 2);
    g.setColor(Yellow);
    g.outText(40, 30, std::string(1, char(27)));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Halving x and y maps each 2 by 2 block to one glyph pixel. Row 3 of the left arrow
            // is 0xFE, so at y 6 and 7 the pixels 0 to 13 are yellow and 14 and 15 stay black.
            bool set = (fontdata::bitmap8x8[27][y / 2] >> (7 - x / 2)) & 1;
            EXPECT_EQ(g.getPixel(40 + x, 30 + y), set ? Yellow : Black) << x << "," << y;
        }
}

TEST(Fonts, BitmapTextWidthAndHeight) {
    // Size 0 measures the same as size 1.
    const struct { int size; int width, height; } cases[] = {{0, 8, 8}, {1, 8, 8}, {2, 16, 16}, {3, 24, 24}};
    for (const auto& c : cases) {
        Graphics g;
        g.setTextStyle(DefaultFont, c.size);
        EXPECT_EQ(g.textWidth("KONIEC"), 6 * c.width) << "size " << c.size;
        EXPECT_EQ(g.textHeight("KONIEC"), c.height) << "size " << c.size;
    }
}

// The diagram right-aligns train numbers at 6 pixels a character in the small font.
TEST(Fonts, SmallFontDigitsAdvanceSixPixels) {
    Graphics g;
    g.setTextStyle(SmallFont, 4);
    for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(g.textWidth(std::string(1, d)), 6) << d;
    EXPECT_EQ(g.textWidth("8102"), 24);
    int n = g.textWidth("N8102");
    // The four digits take 24 pixels, which leaves 4 to 8 for the N.
    EXPECT_GE(n, 28);
    EXPECT_LE(n, 32);
}

TEST(Fonts, SmallFontCapitalsAreSevenToEightPixelsTall) {
    Graphics g;
    g.setTextStyle(SmallFont, 4);
    g.setColor(White);
    g.outText(100, 100, "HE");
    Extent e = inked(g, White);
    // Both edges are inked rows, so the count is one more than their difference.
    int rows = e.bottom - e.top + 1;
    EXPECT_GE(rows, 7);
    EXPECT_LE(rows, 8);
    // A track number written 6 pixels above a track's row lands inside the 9-pixel box
    // cleared around the row.
    EXPECT_GE(e.top, 100 + 6 - 4);
    // Text written at y 100 belongs to a track row at 106, whose box covers 102 to 110.
    EXPECT_LE(e.bottom, 100 + 6 + 4);
}

// Whatever the font and size, the ink lies inside the cell that textWidth and textHeight
// give from the top left corner, and starts within the first character.
TEST(Fonts, StrokedTextStaysInsideItsCell) {
    const struct { int font, size; const char* text; } cases[] = {
        {SmallFont, 4, "Vlak N8102 nema postaveny vchod_^"}, {SmallFont, 5, "Datum musi v rozmedzi"},
        {SmallFont, 6, "10.06.2001, PONDELOK"}, {SmallFont, 7, "ZACIATOCNY CAS"},
        {SmallFont, 10, "PARAMETRE SIMULACIE"}, {GothicFont, 7, "Elektronicke stavadlo"},
        {TriplexFont, 3, "Triplex (gjpqy)"}, {SansSerifFont, 3, "Sans serif [gjpqy]"},
    };
    for (const auto& c : cases) {
        Graphics g;
        g.setTextStyle(c.font, c.size);
        g.setColor(White);
        const int x = 10, y = 20;
        g.outText(x, y, c.text);
        Extent e = inked(g, White);
        // Must come before the edge checks: without ink, right and bottom are -1 and would pass
        // the upper bounds.
        ASSERT_FALSE(e.empty()) << c.text;
        EXPECT_GE(e.left, x) << c.text;
        // The ink has to begin in the left half of the first character's cell.
        EXPECT_LT(e.left, x + g.textWidth(std::string(1, c.text[0])) / 2) << c.text;
        // The cell covers x to x + width - 1, so the comparison is strict.
        EXPECT_LT(e.right, x + g.textWidth(c.text)) << c.text;
        EXPECT_GE(e.top, y) << c.text;
        EXPECT_LT(e.bottom, y + g.textHeight(c.text)) << c.text;
    }
}

TEST(Fonts, StrokedTextIsSolidWhateverTheLineStyle) {
    Graphics solid, dotted;
    for (Graphics* g : {&solid, &dotted}) {
        g->setTextStyle(GothicFont, 7);
        g->setColor(White);
    }
    // Only this screen gets the dotted style; font, colour, text and position are the same on
    // both, so a gap in a stroke would show as a difference.
    dotted.setLineStyle(DottedLine);
    solid.outText(30, 100, "Elektronicke");
    dotted.outText(30, 100, "Elektronicke");
    EXPECT_TRUE(std::equal(solid.pixels(), solid.pixels() + Graphics::width * Graphics::height, dotted.pixels()));
}

// The texts of the screens in the boxes they are drawn into: right edge of the ink at most
// the given x.
TEST(Fonts, ScreenTextsFitTheirBoxes) {
    // Each limit is the last column the ink may touch, not a width: text starting at 30 with limit
    // 249 has 220 columns.
    const struct { int font, size, x; const char* text; int limit; } cases[] = {
        {SmallFont, 10, 92, "PARAMETRE SIMULACIE", 639},
        {SmallFont, 7, 30, "DATUM SIMULACIE", 249},         // the "PC" box starts at 250
        {SmallFont, 7, 30, "ZACIATOCNY CAS", 249},
        {SmallFont, 6, 380, "28.12.", 434},                 // the year follows at 435
        {SmallFont, 6, 380, "28", 400},                     // the day's hit area
        {SmallFont, 6, 435, "2002, PONDELOK", 590},         // inside the date bar
        {SmallFont, 6, 435, "2001, STVRTOK", 590},
        {SmallFont, 6, 415, "POZRIEM SI", 594},
        {SmallFont, 6, 420, "< KONIEC >", 594},
        {SmallFont, 5, 75, "Datum musi v rozmedzi platnosti GVD, od 10.06.2001 do 14.12.2002", 594},
        {SmallFont, 4, 592, "KONIEC", 635},
        {SmallFont, 4, 570, "OTV", 593},
        {SmallFont, 4, 7, "1,5 min.", 52},
        {SmallFont, 4, 245, "Dnes konci platnost GVD 2001/2002, preto konci aj program.", 636},
        {SmallFont, 4, 240, "Vyznam klaves F1 - F10 a pismen", 497},
        {SmallFont, 4, 125, "Zastavky Hrebenskych elektrickych zeleznic a Ozubnicovej zeleznice", 516},
        {SmallFont, 4, 230, "Suprava - zo zst - do depa -  od vlaku", 497},
        {SmallFont, 4, 10, "10.06.2001", 69},                // the date readout's bar
        {GothicFont, 7, 33, "Elektronicke stavadlo", 639},
        {DefaultFont, 2, 65, "HREBENSKE ELEKTRICKE ZELEZNICE", 542},  // its underline's end
    };
    for (const auto& c : cases) {
        Graphics g;
        g.setTextStyle(c.font, c.size);
        g.setColor(White);
        // Only the right edge matters here, so every text goes on the same arbitrary row.
        g.outText(c.x, 200, c.text);
        EXPECT_LE(inked(g, White).right, c.limit) << c.text;
    }
}

// The gothic title is a large heading across most of the screen.
TEST(Fonts, GothicTitleSpansTheScreen) {
    Graphics g;
    g.setTextStyle(GothicFont, 7);
    g.setColor(LightBlue);
    g.outText(30, 100, "Elektronicke stavadlo");
    Extent e = inked(g, LightBlue);
    EXPECT_GE(e.right - e.left, 500);
    EXPECT_GE(e.bottom - e.top, 55);
    EXPECT_LE(e.bottom - e.top, 75);
    EXPECT_LT(e.bottom, 250);  // clear of the subtitle below it
}

TEST(Fonts, SizesOfTheSmallFontGrowInProportion) {
    // The advance does not follow the size number itself: size 7 gives 12 pixels a digit, while
    // size 10 gives 24, twice as much.
    const struct { int size; int digitAdvance; } cases[] = {{4, 6}, {5, 8}, {6, 10}, {7, 12}, {10, 24}};
    for (const auto& c : cases) {
        Graphics g;
        g.setTextStyle(SmallFont, c.size);
        EXPECT_EQ(g.textWidth("0123456789"), 10 * c.digitAdvance) << "size " << c.size;
    }
}

TEST(Fonts, CharactersWithoutAStrokedGlyphTakeNoSpace) {
    Graphics g;
    g.setTextStyle(SmallFont, 4);
    g.setColor(White);
    // Codes 1 and 200 lie outside the stroked range of 32 to 126; they must neither draw nor move
    // the text on.
    g.outText(10, 10, std::string("\x01\xC8", 2));
    EXPECT_EQ(g.textWidth(std::string("\x01\xC8", 2)), 0);
    EXPECT_TRUE(inked(g, White).empty());
}

// --- the generator, run as the build runs it ---

const std::string consoleFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
const std::string hershey = "/usr/share/hershey-fonts/";

// The exit status is -1 if the process did not end normally; written tells whether an output file
// was left behind.
struct Generated {
    int status;
    bool written;
};

// Runs the generator with the given console font and small font; the other three stroked fonts are
// fixed, so a failure can be traced to the source a case has spoiled.
Generated runFontgen(const std::string& psf, const std::string& small) {
    const std::string out = ::testing::TempDir() + "font_data_test.cpp";
    // Removes any file left by an earlier run, which would otherwise count as written by this one.
    std::remove(out.c_str());
    std::string command = std::string(STAVADLO_BINARY_DIR) + "/fontgen --out " + out + " --psf " + psf +
                          " --stroke triplex=" + hershey + "timesr.jhf --stroke small=" + small +
                          " --stroke sansSerif=" + hershey + "futural.jhf --stroke gothic=" + hershey +
                          "gothiceng.jhf 2>/dev/null";
    int raw = std::system(command.c_str());
    // The file must be looked for here, before the next line deletes it.
    Generated g{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::ifstream(out).good()};
    std::remove(out.c_str());
    return g;
}

std::string writeTemp(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is handed to another process. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(FontGenerator, UnreadableOrIncompleteSourcesFailWithoutOutput) {
    if (!std::ifstream(consoleFont) || !std::ifstream(hershey + "rowmans.jhf")) GTEST_SKIP() << "font packages not installed";
    const std::string rowmans = hershey + "rowmans.jhf";
    // A PSF1 header for 256 glyphs of 8 rows without a Unicode table, then the glyphs.
    const std::string noTable = writeTemp("no_table.psf", std::string("\x36\x04\x00\x08", 4) + std::string(256 * 8, '\0'));
    // Glyphs of 8 rows need 256 * 8 = 2048 bytes, but only 100 follow the header.
    const std::string shortPsf = writeTemp("short.psf", std::string("\x36\x04\x02\x08", 4) + std::string(100, '\0'));
    // Two well-formed glyph records, far fewer than the 95 printable characters.
    const std::string fewGlyphs = writeTemp("few.jhf", "12345  1JZ\n12345  9MWRFRT RRYQZR[SZRY\n");
    // The record announces 9 coordinate pairs, that is 18 characters, but the line ends after 9.
    const std::string cutGlyph = writeTemp("cut.jhf", "12345  9MWRFRT RR\n");
    const struct { const char* what; std::string psf, small; } cases[] = {
        {"missing console font", ::testing::TempDir() + "no_such.psf.gz", rowmans},
        {"console font without a Unicode table", noTable, rowmans},
        {"console font cut short", shortPsf, rowmans},
        {"missing stroked font", consoleFont, ::testing::TempDir() + "no_such.jhf"},
        {"stroked font without all of ASCII", consoleFont, fewGlyphs},
        {"stroked glyph cut short", consoleFont, cutGlyph},
    };
    for (const auto& c : cases) {
        Generated g = runFontgen(c.psf, c.small);
        EXPECT_NE(g.status, 0) << c.what;
        EXPECT_FALSE(g.written) << c.what;
    }
    // The same command with both sources intact must succeed, which shows that the failures above
    // come from the spoiled source and not from the command line.
    Generated good = runFontgen(consoleFont, rowmans);
    EXPECT_EQ(good.status, 0);
    EXPECT_TRUE(good.written);
}

}  // namespace
