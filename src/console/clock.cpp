// The simulation clock and calendar: simulated time from the PC's real-time clock at the chosen
// speed, the date turnover at midnight, the end of the timetable's validity, and the readouts
// in the top left corner.
//
// The readouts lie above y = 80, where the pointer's vertical range never lets it go, so they
// are drawn without hiding the pointer.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "console/world.h"
#include "timetable/calendar.h"

const char* const weekdayNames[7] = {"NEDELA", "PONDELOK", "UTOROK", "STREDA", "STVRTOK", "PIATOK", "SOBOTA"};

namespace {

// Past this value one more tick could overflow simTime; nine tenths is the largest step.
constexpr SimTime simTimeLimit = 2147483547;

// Holds the whole program until the operator answers with a key or a mouse button.
void waitForKeyOrButton(World& w) {
    for (;;) {
        if (w.pc->keyPressed()) return;
        if (w.pc->readMouseOnce().buttons != 0) return;
        w.pc->pass(false);
    }
}

}  // namespace

void advanceClock(World& w) {
    ConsoleState& c = w.console;
    const int32_t reading = w.pc->hundredthsOfDay();
    uint16_t now = uint16_t(reading % 100);
    // Unsigned on purpose: when the real clock has begun a new second the hundredths are
    // smaller than the reference, the difference wraps to a large value and a tick follows.
    uint16_t difference = uint16_t(now - c.tickReference);
    const bool tick = difference >= ticksEvery;
    if (tick) c.tickReference = now;
    c.nextTickAt = reading - now + std::min(c.tickReference + ticksEvery, 100);
    if (!tick) return;
    c.simTime += c.speedFactor;
    drawClock(w);
    if (c.simTime > simTimeLimit) throw ProgramExit{1};
}

namespace {

// 0..99 as two digits, from a table: the time of day's readout takes three at nearly every tick.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[std::size_t(2 * i)] = char('0' + i / 10);
        t[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

void putTwoDigits(char* at, int value) { std::memcpy(at, digitPairs.data() + 2 * value, 2); }

// A readout's text on its bar. At the higher speeds the time of day changes at nearly every
// tick, far more often than a window shows it or a snapshot takes it, so the framebuffer gets
// it only when someone looks; the reference run draws it at once.
void drawReadout(World& w, int slot, int x1, int y1, int x2, int y2, int x, int y, std::string_view text) {
    Graphics& g = w.gfx();
    if (w.console.scanMode == ScanMode::Full) {
        g.bar(x1, y1, x2, y2);
        g.outText(x, y, text);
    } else {
        g.deferReadout(slot, x1, y1, x2, y2, x, y, text);
    }
}

}  // namespace

void drawClock(World& w) {
    ConsoleState& c = w.console;
    Graphics& g = w.gfx();

    // Simulated time never runs below 0, so the figures come from the whole seconds.
    const SimTime second = c.simTime / tenthsPerSecond;
    const int seconds = second % 60;
    const SimTime elapsed = c.simTime - SimTime(c.startHour) * tenthsPerHour;
    const int elapsedMinutes = elapsed / tenthsPerMinute % 60;
    char text[8] = {};
    if (seconds != c.lastDrawnSecond) {
        const int minute = second / 60;
        putTwoDigits(text, minute / 60 % 24);
        text[2] = ':';
        putTwoDigits(text + 3, minute % 60);
        text[5] = ':';
        putTwoDigits(text + 6, seconds);
    }
    // Nearly every tick only the time of day's figures change, on a readout still kept from the
    // tick before, in the style this function leaves behind it: the new figures are all it needs.
    const bool onlyTheFigures = w.console.scanMode != ScanMode::Full && elapsedMinutes == c.lastDrawnMinute &&
                                g.font() == DefaultFont && g.fontSize() == 1 && g.fillPattern() == SolidFill &&
                                g.fillColor() == DarkGray;
    if (onlyTheFigures) {
        if (seconds == c.lastDrawnSecond) return;
        if (g.retextReadout(0, std::string_view(text, sizeof text))) {
            g.setColor(LightGreen);  // as drawing the figures leaves it
            c.lastDrawnSecond = uint8_t(seconds);
            return;
        }
    }

    g.setTextStyle(DefaultFont, 1);
    g.setFillStyle(SolidFill, DarkGray);
    if (elapsedMinutes != c.lastDrawnMinute) {
        g.setColor(White);
        drawReadout(w, 1, 3, 16, 70, 35, 18, 23, twoDigits(elapsed / tenthsPerHour) + ":" + twoDigits(elapsedMinutes));
        c.lastDrawnMinute = uint8_t(elapsedMinutes);
    }
    if (seconds != c.lastDrawnSecond) {
        g.setColor(LightGreen);
        drawReadout(w, 0, 3, 3, 70, 15, 6, 6, std::string_view(text, sizeof text));
        c.lastDrawnSecond = uint8_t(seconds);
    }
}

void advanceDate(World& w) {
    ConsoleState& c = w.console;
    if (uint32_t(c.simTime / tenthsPerDay) != c.dayNumber) return;

    ++c.simDay;
    // The timetable year 2001/2002 has no leap day.
    if (c.simDay == 29 && c.simMonth == 2) {
        c.simDay = 1;
        c.simMonth = 3;
    }
    if (c.simDay == 31 && (c.simMonth == 4 || c.simMonth == 6 || c.simMonth == 9 || c.simMonth == 11)) {
        c.simDay = 1;
        ++c.simMonth;
    }
    if (c.simDay == 32) {
        c.simDay = 1;
        c.simMonth = c.simMonth == 12 ? 1 : c.simMonth + 1;
    }
    // The only new year the timetable's period of validity contains.
    if (c.simDay == 1 && c.simMonth == 1) c.simYear = validityLastDay.year;

    ++c.dayNumber;
    drawDate(w);

    // The day after the period of validity has no trains to run.
    const CirculationDate& last = validityLastDay;
    if (c.simDay == last.day + 1 && c.simMonth == last.month && c.simYear == last.year) {
        closeTrainGraph(w);  // the message must be seen
        w.messageBar().show("Dnes konci platnost GVD " + std::to_string(validityFirstDay.year) + "/" +
                            std::to_string(validityLastDay.year) + ", preto konci aj program.");
        waitForKeyOrButton(w);
        throw ProgramExit{1};
    }
}

int weekday(int day, int month, int year) {
    // Sakamoto's method: month offsets of the Gregorian calendar, with January and February
    // counted as the last months of the year before.
    static const int monthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + monthOffset[month - 1] + day) % 7;
}

void drawDate(World& w) {
    ConsoleState& c = w.console;
    Graphics& g = w.gfx();
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(3, 37, 70, 65);
    g.setTextStyle(SmallFont, 4);
    g.setColor(LightGreen);
    g.outText(10, 40, twoDigits(c.simDay) + "." + twoDigits(c.simMonth) + "." + std::to_string(c.simYear));
    const char* name = weekdayNames[weekday(c.simDay, c.simMonth, c.simYear)];
    // Centred on x = 36; a half pixel of an odd width goes to the left.
    g.outText(36 - (g.textWidth(name) + 1) / 2, 50, name);
}

void changeSpeed(World& w, bool up) {
    uint8_t& speed = w.console.speedFactor;
    if (up) {
        speed = uint8_t(speed + 2 > 9 ? 9 : speed + 2);
    } else {
        if (speed < 3) speed = 3;
        speed = uint8_t(speed - 2);
    }
    drawSpeed(w);
}

void drawSpeed(World& w) {
    Graphics& g = w.gfx();
    g.setTextStyle(DefaultFont, 1);
    g.setColor(DarkGray);
    g.outText(4, 71, "-");
    g.outText(64, 71, "+");
    // One lit block per speed step: 1 at speed 1, all five at speed 9.
    int lit = (w.console.speedFactor + 1) / 2;
    for (int i = 0; i < 5; ++i) {
        g.setColor(i < lit ? Yellow : DarkGray);
        g.outText(15 + 9 * i, 68, "\xDC");
    }
}
