// The parts of the diagram that never change: drawn once after the layout is loaded.
#include "layout/diagram.h"
#include "platform/platform.h"

namespace {

struct Point {
    int x, y;
};

struct Text {
    int x, y;
    const char* text;
};

// Opposite corners in screen pixels, absolute rather than a width and height.
struct Box {
    int x1, y1, x2, y2;
};

// The buffer stops at the ends of the dead-end tracks.
const Point tickMarks[] = {
    {615, 260}, {615, 248}, {573, 332}, {375, 356}, {363, 284}, {363, 272}, {183, 356}, {183, 368}, {537, 152},
    {423, 128}, {123, 128}, {123, 176}, {171, 200}, {69, 140},  {69, 152},  {177, 248}, {177, 260},
};

const Text stationLabels[] = {
    {515, 214, "LIPOVEC-HORY"}, {472, 306, "N.JARABOV"}, {287, 316, "ZA HORKOU"},    {310, 250, "H.KOTLINA"},
    {83, 294, "B.JEDLINEC"},    {518, 102, "H.ROVIENKA"}, {344, 118, "K.LUKA"},      {90, 106, "ORLIE JAZERO"},
    {135, 226, "KOSNO"},        {620, 232, "RD"},         {45, 219, "RD"},
};

const Box brownBoxes[] = {
    {85, 124, 105, 134}, {355, 164, 363, 169}, {541, 116, 549, 121}, {147, 270, 155, 275},
    {332, 296, 340, 301}, {620, 248, 630, 263}, {307, 330, 315, 335}, {493, 320, 501, 325},
};

// The traffic control centre at Biely Jedlinec.
constexpr Box controlCentre = {102, 308, 117, 313};

// Each point is where the upper of a mark's two characters is put, not the mark's centre.
const Point endMarks[] = {
    {15, 235}, {250, 127}, {440, 127}, {464, 127}, {622, 127}, {12, 331}, {20, 331},
    {226, 331}, {393, 331}, {195, 315}, {195, 304}, {208, 271}, {218, 271},
};

// The outline repeats the fill's colour, so the hatching gets a solid edge on the same corners.
// The colour and fill style stay set afterwards.
void hatchedBox(Graphics& g, const Box& b, int colour) {
    g.setFillStyle(InterleaveFill, colour);
    g.bar(b.x1, b.y1, b.x2, b.y2);
    g.setColor(colour);
    g.rectangle(b.x1, b.y1, b.x2, b.y2);
}

}  // namespace

// Draws straight onto the screen without clearing it first, with the pointer hidden from the first
// stroke to the last. Graphics settings carry over from step to step, so a block that is moved
// must take its colour and font calls along.
void drawStaticDiagram(DiagramView d) {
    Graphics& g = d.gfx();
    d.pc->hidePointer();
    g.setLineStyle(SolidLine);

    g.setColor(DarkGray);
    // Each tick runs four pixels down from its table point: {615, 260} ends at (615, 264).
    for (const Point& p : tickMarks) g.line(p.x, p.y, p.x, p.y + 4);

    g.setColor(LightGray);
    g.setTextStyle(SmallFont, 4);
    for (const Text& t : stationLabels) g.outText(t.x, t.y, t.text);

    g.setColor(DarkGray);
    g.setTextStyle(DefaultFont, 1);
    g.outText(18, 405, "RVC");

    for (const Box& b : brownBoxes) hatchedBox(g, b, Brown);
    hatchedBox(g, controlCentre, Yellow);

    // Colour and font are set again because the boxes left yellow behind and "RVC" left the
    // default font.
    g.setColor(DarkGray);
    g.setTextStyle(SmallFont, 4);
    for (const Point& p : endMarks) {
        g.outText(p.x, p.y, "_");
        // The caret goes two pixels below the underscore so that the two characters join into one
        // mark.
        g.outText(p.x, p.y + 2, "^");
    }
    d.pc->showPointer();
}
