/*
 * Draws warnings, information lines and the information box's frame, and wipes each area once its
 * time has run out. Showing a text stores a due time in the shared MessageState, and
 * scanClearTimers, which has to be called regularly, compares it with the run's clock. The begin
 * functions leave the pointer hidden for the caller's own text, so each needs its closing step.
 */
#include "messages/message_bar.h"

#include "common/screen.h"
#include "platform/platform.h"

namespace {

// A text stays a simulated minute.
constexpr SimTime clearDelay = 600;

// The longest text the message bar takes.
constexpr std::size_t messageCapacity = 255;

// The fill starts two pixels inside the border, so the one-pixel ring between them keeps what was
// there. Light gray and the small font stay set for the text that follows.
void drawMessageFrame(Graphics& g, Colour fill) {
    g.setLineStyle(SolidLine);
    g.setFillStyle(SolidFill, fill);
    g.setColor(LightGray);
    g.rectangle(240, 78, 639, 100);
    g.bar(242, 80, 637, 98);
    g.setTextStyle(SmallFont, 4);
}

}  // namespace

void MessageBar::blankArea(MessageArea area) {
    Graphics& g = pc_.gfx();
    pc_.hidePointer();
    g.setFillStyle(EmptyFill, Black);
    if (area == MessageArea::Bar)
        g.bar(240, 78, 639, 100);
    else
        g.bar(infoBoxX1, infoBoxY1, infoBoxX2, infoBoxY2);
    pc_.showPointer();
    if (area == MessageArea::InfoBox) state_.keyHelpPage = 0;
}

// Text beyond 255 characters is cut off. A new warning replaces the due time of the one before it,
// so it gets its full minute.
void MessageBar::show(std::string_view text) {
    Graphics& g = pc_.gfx();
    pc_.hidePointer();
    drawMessageFrame(g, Red);
    g.setColor(White);
    g.outText(messageTextX, messageTextY, text.substr(0, messageCapacity));
    if (state_.soundEnabled) beep(BeepKind::High);
    pc_.showPointer();
    armClearTimer(MessageArea::Bar);
}

// If the caller leaves before endInformationLine, the pointer stays hidden and an earlier text's
// due time still applies.
void MessageBar::beginInformationLine() {
    pc_.hidePointer();
    drawMessageFrame(pc_.gfx(), DarkGray);
}

void MessageBar::endInformationLine() {
    pc_.showPointer();
    armClearTimer(MessageArea::Bar);
}

// ruleY is a screen row, not an offset into the box; it belongs between 382 and 477, the rows of
// the fill.
void MessageBar::beginInfoBox(int ruleY) {
    Graphics& g = pc_.gfx();
    pc_.hidePointer();
    g.setLineStyle(SolidLine);
    g.setFillStyle(SolidFill, DarkGray);
    g.setColor(LightGray);
    g.rectangle(infoBoxX1, infoBoxY1, infoBoxX2, infoBoxY2);
    g.bar(182, 382, 498, 477);
    g.line(182, ruleY, 498, ruleY);
    g.setTextStyle(SmallFont, 4);
    state_.keyHelpPage = 0;  // whatever comes next replaces the key help
}

void MessageBar::armClearTimer(MessageArea area) {
    SimTime due = now_ + clearDelay;
    if (area == MessageArea::Bar) state_.messageBarClearTime = due;
    if (area == MessageArea::InfoBox) state_.infoBoxClearTime = due;
}

// The comparison is "at or after", so a clock that jumps past the due time still blanks the area.
// idleTime must lie beyond any time the run reaches, or the area would be wiped on every scan. The
// due times start at 0, so the first scan normally blanks both areas.
void MessageBar::scanClearTimers() {
    if (now_ >= state_.messageBarClearTime) {
        blankArea(MessageArea::Bar);
        state_.messageBarClearTime = idleTime;
    }
    if (now_ >= state_.infoBoxClearTime) {
        blankArea(MessageArea::InfoBox);
        state_.infoBoxClearTime = idleTime;
    }
}

void MessageBar::blankMessageBar() { blankArea(MessageArea::Bar); }
void MessageBar::blankInfoBox() { blankArea(MessageArea::InfoBox); }

// Whether a beep sounds at all is the caller's business: only the click of a place description
// ignores the sound button, so every other caller asks soundEnabled first.
void MessageBar::beep(BeepKind kind) {
    switch (kind) {
    case BeepKind::Tick: pc_.tone(50, 10); break;
    case BeepKind::Low: pc_.tone(100, 100); break;
    case BeepKind::High: pc_.tone(500, 100); break;
    default: break;
    }
}
