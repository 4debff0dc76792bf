// testcard OUT.png: draws every colour, fill pattern, line style and the fonts at the sizes
// the screens use on one screen and writes it as a PNG, to be checked by eye.
#include <cstdio>
#include <string>

#include "platform/backend/png_snapshot.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace {

// Leaves DefaultFont size 1 and LightGray set, so a caller must choose its own colour and, for
// another font, its own style afterwards. Some callers rely on the font left here.
void label(Graphics& g, int x, int y, const std::string& text) {
    g.setTextStyle(DefaultFont, 1);
    g.setColor(LightGray);
    g.outText(x, y, text);
}

void colours(Graphics& g, int y) {
    label(g, 4, y, "colours");
    for (int c = 0; c < 16; ++c) {
        int x = 72 + c * 35;
        g.setFillStyle(SolidFill, c);
        g.bar(x, y - 2, x + 30, y + 16);
        // The white swatch gets a grey outline, since a white one would not show against its fill.
        g.setColor(c == White ? DarkGray : White);
        g.rectangle(x, y - 2, x + 30, y + 16);
        g.setColor(c >= LightGray ? Black : White);
        g.outText(x + 8, y + 3, std::to_string(c));
    }
}

void patterns(Graphics& g, int y) {
    label(g, 4, y + 8, "fill");
    for (int p = 0; p < 12; ++p) {
        int x = 72 + p * 47;
        g.setColor(DarkGray);
        g.setFillStyle(SolidFill, Blue);
        g.bar(x - 2, y - 2, x + 40, y + 26);  // a background that the empty fill must blank
        g.setFillStyle(p, Yellow);
        // The patterned bar is inset in the blue one, so blue stays visible on all four sides for
        // comparison.
        g.bar(x + 4, y + 1, x + 36, y + 17);
        g.setColor(White);
        g.setTextStyle(SmallFont, 4);
        // x + 20 is the middle of the patterned bar, which runs from x + 4 to x + 36. The width
        // depends on the current font, so the style has to be set before measuring.
        g.outText(x + 20 - g.textWidth(std::to_string(p)) / 2, y + 16, std::to_string(p));
    }
}

void lines(Graphics& g, int y) {
    const struct { LineStyle style; const char* name; } styles[] = {
        {SolidLine, "solid"}, {DottedLine, "dotted"}, {CenterLine, "centre"}};
    int x = 4;
    for (const auto& s : styles) {
        label(g, x, y, s.name);
        g.setColor(LightCyan);
        g.setLineStyle(s.style);
        g.line(x + 56, y + 4, x + 150, y + 4);
        g.rectangle(x + 56, y + 9, x + 150, y + 17);
        // The line style persists between calls; without this reset the circle and lines after the
        // loop would inherit the last sample's style.
        g.setLineStyle(SolidLine);
        x += 160;
    }
    // Circles, the radius-2 departure dots in their colours, a sector, and a flood fill.
    g.setColor(LightGreen);
    g.circle(496, y + 8, 8);
    const int dots[] = {Red, DarkGray, Yellow, LightRed};
    for (int i = 0; i < 4; ++i) {
        g.setColor(dots[i]);
        // Outline and fill are set to the same colour so that the tiny full-circle slice reads as
        // one solid dot.
        g.setFillStyle(SolidFill, dots[i]);
        g.pieSlice(516 + 8 * i, y + 8, 0, 360, 2);
    }
    g.setColor(White);
    g.setFillStyle(InterleaveFill, LightMagenta);
    g.pieSlice(570, y + 14, 30, 150, 14);
    g.setColor(LightBlue);
    g.line(596, y - 2, 636, y + 18);
    g.line(596, y + 18, 636, y - 2);
    // This side closes a triangle with the two diagonals, which cross at (616, y + 8). The fill
    // starts inside it at x = 600 and stops at LightBlue, so all three lines must be in that
    // colour or it would leak out.
    g.line(596, y - 2, 596, y + 18);
    g.setFillStyle(CloseDotFill, LightBlue);
    g.floodFill(600, y + 8, LightBlue);
}

void bitmapFont(Graphics& g, int y) {
    label(g, 4, y, "font 0/1");
    g.setColor(White);
    g.outText(80, y, "Verzia 1.64 ABCXYZ abcxyz 0123456789 +-?:.,*<>");
    label(g, 4, y + 12, "glyphs");
    const struct { int code; const char* name; } glyphs[] = {{24, "24"}, {25, "25"}, {26, "26"}, {27, "27"}, {14, "14"}, {220, "220"}};
    int x = 80;
    for (const auto& gl : glyphs) {
        label(g, x, y + 12, gl.name);
        // Measured while the font set by label is still active; after the switch to size 2 below,
        // the width would be wrong.
        x += g.textWidth(gl.name) + 3;
        g.setColor(LightGreen);
        g.setTextStyle(DefaultFont, 1);
        g.outText(x, y + 12, std::string(1, char(gl.code)));
        g.setTextStyle(DefaultFont, 2);
        // Starts 4 pixels higher than the size 1 copy, so the doubled 8-pixel glyph is centred on
        // the same row: y + 8 to y + 24 against y + 12 to y + 20.
        g.outText(x + 10, y + 8, std::string(1, char(gl.code)));
        x += 34;
    }
    // Also brings back size 1 for the blocks below, as the glyph loop ends in size 2.
    label(g, x + 4, y + 12, "speed");
    for (int i = 0; i < 5; ++i) {
        g.setColor(i < 3 ? Yellow : DarkGray);
        g.outText(x + 56 + 9 * i, y + 12, std::string(1, char(220)));
    }
    label(g, 4, y + 30, "font 0/2");
    g.setTextStyle(DefaultFont, 2);
    g.setColor(White);
    g.outText(80, y + 26, "HREBENSKE ZELEZNICE");
}

void smallFont(Graphics& g, int y) {
    // Size 4 with a ruler of 6-pixel ticks: right-aligned train numbers rely on that advance.
    label(g, 4, y + 2, "font 2/4");
    g.setColor(DarkGray);
    // Ticks run from 80 to 200, one at the start of each of the 20 digits and one after the last,
    // so any drift in the advance adds up visibly to the right.
    for (int x = 80; x <= 80 + 6 * 20; x += 6) g.line(x, y - 2, x, y - 1);
    g.setTextStyle(SmallFont, 4);
    g.setColor(White);
    g.outText(80, y - 2, "01234567890123456789");
    g.setColor(Red);
    g.outText(214, y - 2, "N8102");
    g.setColor(LightGray);
    g.outText(250, y - 2, "LIPOVEC-HORY  KONIEC  Vlak 8102 nema postaveny vchod _^");

    label(g, 4, y + 17, "font 2/5");
    g.setTextStyle(SmallFont, 5);
    g.setColor(White);
    g.outText(80, y + 12, "Datum musi v rozmedzi platnosti GVD, od 10.06.2001 do 14.12.2002");

    label(g, 4, y + 37, "font 2/6");
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(80, y + 32, 300, y + 52);
    g.setTextStyle(SmallFont, 6);
    g.setColor(White);
    g.outText(90, y + 32, "10.06.");
    g.outText(145, y + 32, "2001, Pondelok");
    // Still uses the DarkGray fill set for the first bar, so white and black text can be compared
    // on the same ground.
    g.bar(310, y + 32, 600, y + 52);
    g.setColor(Black);
    g.outText(320, y + 32, "POZRIEM SI");
    g.setColor(LightGreen);
    g.outText(440, y + 32, "< START >");

    label(g, 4, y + 62, "font 2/7");
    g.setTextStyle(SmallFont, 7);
    g.setColor(Yellow);
    g.outText(80, y + 56, "DATUM SIMULACIE");
    g.setColor(LightGreen);
    g.outText(300, y + 56, "ZACIATOCNY CAS");
}

// A station track as the diagram draws it: two standing trains with their departure dots,
// the numbers right-aligned to end 40 pixels along the track, and a track-number label.
void diagramSample(Graphics& g, int x, int y) {
    label(g, x, y - 16, "diagram");
    const struct { const char* number; int dot; } trains[] = {{"8102", Red}, {"N81020", Yellow}};
    for (int i = 0; i < 2; ++i) {
        int x1 = x + 10, y1 = y + 12 * i, n = int(std::string(trains[i].number).size());
        g.setColor(Red);
        g.line(x1, y1, x1 + 80, y1);
        g.setColor(trains[i].dot);
        g.setFillStyle(SolidFill, trains[i].dot);
        // The dot sits just left of the box blanked for the number. With four characters its
        // centre is x1 + 11 and the box starts at x1 + 14; with six they are x1 - 1 and x1 + 2.
        g.pieSlice(x1 + 35 - 6 * n, y1, 0, 360, 2);
        g.setFillStyle(EmptyFill, Black);
        // Cuts a gap in the track for the number, so it must come after the line and before the
        // text. The box is 2 pixels wider than the text on the left.
        g.bar(x1 + 40 - (6 * n + 2), y1 - 4, x1 + 40, y1 + 4);
        g.setTextStyle(SmallFont, 4);
        g.setColor(Red);
        // At 6 pixels a character, "8102" starts at x1 + 16 and "N81020" at x1 + 4, and both end
        // at x1 + 40.
        g.outText(x1 + 40 - 6 * n, y1 - 6, trains[i].number);
    }
    g.setColor(DarkGray);
    g.line(x + 10, y + 24, x + 90, y + 24);
    g.setFillStyle(EmptyFill, Black);
    // The same gap for the track number, whose digit is then drawn in the DarkGray still set from
    // the line.
    g.bar(x + 42, y + 20, x + 50, y + 28);
    g.setTextStyle(SmallFont, 4);
    g.outText(x + 44, y + 18, "3");
    g.setColor(LightGray);
    g.outText(x + 100, y - 6, "LIPOVEC-HORY");
    g.setColor(LightGreen);
    g.setTextStyle(DefaultFont, 1);
    g.outText(x + 100, y + 9, std::string(1, char(27)));
    g.setTextStyle(SmallFont, 4);
    g.outText(x + 108, y + 6, "8102");
    g.setColor(White);
    g.outText(x + 108 + g.textWidth("8102"), y + 6, " ,smer Kosno");
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the fonts cannot be registered or the picture
// cannot be written, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: testcard OUT.png\n");
        return 2;
    }
    if (!registerFonts()) return 1;
    Graphics g;
    g.clear();
    colours(g, 4);
    patterns(g, 28);
    lines(g, 62);
    bitmapFont(g, 88);
    smallFont(g, 146);

    label(g, 4, 240, "font 2/10");
    g.setTextStyle(SmallFont, 10);
    // The darker copy goes first, 2 pixels right and 2 up, so the lighter one drawn over it leaves
    // it showing as a shadow. The Gothic title below does the same with an offset of 3.
    g.setColor(Blue);
    g.outText(92, 222, "PARAMETRE SIMULACIE");
    g.setColor(LightBlue);
    g.outText(90, 224, "PARAMETRE SIMULACIE");

    label(g, 4, 262, "font 4/7");
    g.setTextStyle(GothicFont, 7);
    g.setColor(Blue);
    g.outText(33, 267, "Elektronicke stavadlo");
    g.setColor(LightBlue);
    g.outText(30, 270, "Elektronicke stavadlo");

    label(g, 4, 378, "font 3/3");
    g.setTextStyle(SansSerifFont, 3);
    g.setColor(LightCyan);
    g.outText(80, 364, "Sans serif 0123");
    label(g, 4, 420, "font 1/3");
    g.setTextStyle(TriplexFont, 3);
    g.setColor(LightRed);
    g.outText(80, 406, "Triplex Verzia 1.64");

    diagramSample(g, 380, 380);

    if (!writePalettePng(argv[1], g)) {
        std::fprintf(stderr, "testcard: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
