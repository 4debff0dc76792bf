// The line profile screen: a sketch map of the railway over the mountains, where pointing at
// a station or halt shows its kilometre position and altitude.
#include <cstdlib>

#include "console/world.h"

namespace {

struct ProfilePoint {
    int x, y;
    int colour;  // light red for stations, yellow for halts
};

// Point i belongs to place i; 23 and 24 are the two dots of the legend.
const ProfilePoint profilePoints[25] = {
    {0, 0, 0},
    {600, 380, LightRed}, {509, 379, LightRed}, {451, 354, Yellow}, {421, 331, LightRed},
    {405, 314, Yellow},   {365, 283, LightRed}, {354, 285, Yellow}, {347, 280, Yellow},
    {327, 280, Yellow},   {299, 285, LightRed}, {270, 282, Yellow}, {245, 268, Yellow},
    {200, 249, LightRed}, {109, 203, Yellow},   {80, 182, LightRed},  {383, 289, Yellow},
    {394, 294, Yellow},   {424, 306, Yellow},   {431, 320, Yellow},   {472, 326, LightRed},
    {45, 272, Yellow},    {70, 312, LightRed},  {23, 460, LightRed},  {43, 460, Yellow},
};

const int mountainLines[][4] = {
    {0, 50, 200, 170},   {200, 170, 400, 100}, {400, 100, 640, 190}, {400, 100, 450, 220},
    {450, 220, 640, 220}, {83, 100, 130, 70},   {130, 70, 144, 135},  {130, 70, 253, 150},
    {177, 100, 200, 90}, {200, 90, 230, 110},  {230, 110, 240, 100}, {240, 100, 320, 127},
    {240, 100, 281, 141}, {428, 110, 470, 105}, {470, 105, 570, 40},  {570, 40, 640, 80},
    {570, 40, 640, 110},
};

void polylineThrough(Graphics& g, std::initializer_list<int> places) {
    bool first = true;
    for (int p : places) {
        if (first) g.moveTo(profilePoints[p].x, profilePoints[p].y);
        else g.lineTo(profilePoints[p].x, profilePoints[p].y);
        first = false;
    }
}

void drawProfile(Graphics& g) {
    g.clear();
    g.setLineStyle(SolidLine);
    g.setColor(Blue);
    for (const auto& l : mountainLines) g.line(l[0], l[1], l[2], l[3]);
    g.setFillStyle(CloseDotFill, Blue);
    g.floodFill(200, 150, Blue);
    g.floodFill(270, 120, Blue);
    g.floodFill(630, 90, Blue);
    g.floodFill(600, 200, Blue);

    g.setColor(Cyan);
    polylineThrough(g, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    g.setLineStyle(CenterLine);  // the cog railway
    polylineThrough(g, {15, 21, 22});
    g.setLineStyle(SolidLine);
    polylineThrough(g, {6, 16, 17, 18, 19, 20});

    for (int p = 1; p <= 24; ++p) {
        const ProfilePoint& pt = profilePoints[p];
        g.setColor(pt.colour);
        g.setFillStyle(SolidFill, pt.colour);
        g.pieSlice(pt.x, pt.y, 0, 360, 2);
    }

    g.setTextStyle(SmallFont, 4);
    g.setColor(White);
    g.outText(560, 360, "Lipovec-Hory");
    g.outText(45, 160, "Orlie Jazero");
    g.outText(60, 320, "Kosno");
    g.outText(485, 320, "Hrebenska Kotlina");
    g.setColor(LightRed);
    g.outText(360, 260, "Biely Jedlinec");

    g.setColor(LightGray);
    g.outText(10, 400, "Legenda:");
    g.setColor(DarkGray);
    g.rectangle(1, 395, 62, 472);
    g.setColor(Cyan);
    g.line(10, 430, 53, 430);
    g.setLineStyle(CenterLine);
    g.line(8, 445, 53, 445);
    g.setLineStyle(SolidLine);
}

void showPlace(World& w, int place) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setLineStyle(SolidLine);
    g.setFillStyle(SolidFill, DarkGray);
    g.setColor(LightGray);
    g.rectangle(120, 450, 519, 472);
    g.bar(122, 452, 517, 470);
    g.setTextStyle(SmallFont, 4);
    g.setColor(White);
    g.outText(125, 456, describePlace(w, place));
    w.pc->showPointer();
}

// Whether the pointer is at place p: close to its dot, or for 25 to 27 over the legend lines
// and the control centre's label.
bool pointsAt(int p, int x, int y) {
    if (p <= 24) return std::abs(x - profilePoints[p].x) <= 2 && std::abs(y - profilePoints[p].y) <= 2;
    if (p == 25) return 10 < x && x < 53 && 427 < y && y <= 432;
    if (p == 26) return 8 < x && x < 53 && 442 < y && y < 448;
    return 360 < x && x < 445 && 260 < y && y < 272;
}

}  // namespace

// Called with the pointer hidden and returns with it hidden. A place is described once when
// the pointer arrives at it, not again while the pointer stays there.
void showLineProfile(World& w) {
    ConsoleState& c = w.console;
    drawProfile(w.gfx());
    w.pc->showPointer();
    c.shownPlace = 0;
    do {
        w.pc->pass(false);
        readMouse(w);
        for (int p = 1; p <= 27; ++p)
            if (pointsAt(p, c.pointerX, c.pointerY) && c.shownPlace != p) showPlace(w, p);
    } while (c.operatorMode == 0);
    w.pc->hidePointer();
}
