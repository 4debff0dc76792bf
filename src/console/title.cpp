// The title screen shown before the parameters screen.
#include "console/world.h"

namespace {

int secondOfDay(const RealTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

}  // namespace

// Stays until any key or until about five seconds of the real clock have passed. The wait is
// measured on the whole time of day so that a minute (or midnight) turning over during it
// does not cut it short.
void showTitle(World& w) {
    Graphics& g = w.gfx();
    g.setTextStyle(GothicFont, 7);
    g.setColor(Blue);
    g.outText(33, 97, "Elektronicke stavadlo");
    g.setColor(LightBlue);
    g.outText(30, 100, "Elektronicke stavadlo");

    g.setTextStyle(DefaultFont, 2);
    g.setColor(White);
    g.outText(65, 250, "HREBENSKE ELEKTRICKE ZELEZNICE");
    g.line(65, 270, 542, 270);
    g.outText(130, 280, "A OZUBNICOVA ZELEZNICA");
    g.line(130, 300, 480, 300);

    g.setTextStyle(DefaultFont, 1);
    g.setColor(LightGray);
    g.outText(100, 450, "* Verzia 1.64 *");

    const int start = secondOfDay(w.pc->now());
    for (;;) {
        w.pc->pass(false);
        if (w.pc->keyPressed()) {
            // An extended key arrives as two codes; both belong to the one key press.
            if (w.pc->readKey() == 0) w.pc->readKey();
            return;
        }
        int elapsed = (secondOfDay(w.pc->now()) - start + 86400) % 86400;
        if (elapsed > 4) return;
    }
}
