// The parameters screen: the simulated date and the start hour, a look at the line profile,
// start or quit.
#include <cstdio>

#include "console/world.h"
#include "timetable/calendar.h"

namespace {

// February always has 28 days: the timetable years 2001 and 2002 have no leap day.
int daysInMonth(int month) {
    switch (month) {
    case 2: return 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
    }
}

// A start date must lie in the timetable's period of validity and exist: a leap day taken from
// the PC's date into the timetable's last year gives 29.02, which the calendar would count on
// as 30.02 and 31.02.
bool withinValidity(int day, int month, int year) {
    if (day < 1 || month < 1 || month > 12 || day > daysInMonth(month)) return false;
    return inValidityPeriod(day, month, year);
}

// A box is a dark grey bar with its outline five pixels inside.
void drawBox(Graphics& g, int x1, int y1, int x2, int y2, int colour) {
    g.bar(x1, y1, x2, y2);
    g.setColor(colour);
    g.rectangle(x1 + 5, y1 + 5, x2 - 5, y2 - 5);
}

[[noreturn]] void quitFromParameters(World& w) {
    w.gfx().clear();
    throw ProgramExit{1};
}

struct Area {
    int x1, x2, y1, y2;
    bool holds(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
};

const Area profileArea{330, 600, 80, 120};
const Area dayArea{378, 400, 160, 180};
const Area monthArea{405, 425, 160, 180};
const Area yearArea{430, 475, 160, 180};
const Area hourArea{433, 455, 230, 250};
const Area pcDateArea{250, 300, 150, 190};
const Area pcHourArea{250, 300, 220, 260};
const Area startArea{30, 300, 290, 330};
const Area quitArea{330, 600, 290, 330};

void drawSimDate(World& w) {
    const ConsoleState& c = w.console;
    Graphics& g = w.gfx();
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(370, 160, 590, 180);
    g.setTextStyle(SmallFont, 6);
    g.setColor(White);
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.", c.simDay, c.simMonth);
    g.outText(380, 160, text);
    std::snprintf(text, sizeof text, "%d, %s", c.simYear, weekdayNames[weekday(c.simDay, c.simMonth, c.simYear)]);
    g.outText(435, 160, text);
}

void drawStartHour(World& w) {
    Graphics& g = w.gfx();
    g.setFillStyle(SolidFill, DarkGray);
    g.bar(430, 230, 500, 250);
    g.setTextStyle(SmallFont, 6);
    g.setColor(White);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:00", w.console.startHour);
    g.outText(435, 230, text);
}

// Called with the pointer hidden; leaves it shown at the centre of the screen.
void drawParametersScreen(World& w) {
    Graphics& g = w.gfx();
    g.clear();
    g.setFillStyle(CloseDotFill, Blue);
    g.bar(0, 0, 639, 479);

    g.setTextStyle(SmallFont, 10);
    g.setColor(Blue);
    g.outText(92, 10, "PARAMETRE SIMULACIE");
    g.setColor(LightBlue);
    g.outText(90, 12, "PARAMETRE SIMULACIE");

    g.setTextStyle(SmallFont, 6);
    g.setFillStyle(SolidFill, DarkGray);
    drawBox(g, 330, 150, 600, 190, Black);
    drawBox(g, 330, 80, 600, 120, Black);
    g.outText(415, 90, "POZRIEM SI");
    drawBox(g, 330, 220, 600, 260, Black);
    drawBox(g, 30, 290, 300, 330, LightGreen);
    g.outText(120, 300, "< START >");
    drawBox(g, 330, 290, 600, 330, LightRed);
    g.outText(420, 300, "< KONIEC >");
    drawBox(g, 250, 220, 300, 260, Black);
    g.outText(266, 230, "PC");
    drawBox(g, 250, 150, 300, 190, Black);
    g.outText(266, 160, "PC");

    g.setTextStyle(SmallFont, 7);
    g.setColor(Yellow);
    g.outText(30, 88, "PROFIL TRATE");
    g.outText(30, 158, "DATUM SIMULACIE");
    g.outText(30, 228, "ZACIATOCNY CAS");

    drawStartHour(w);
    drawSimDate(w);
    w.pc->setPointer(320, 240);
    w.pc->showPointer();
}

// The box stays until the screen is drawn again; the operator stays on the screen.
void showDateRangeError(World& w) {
    w.console.operatorMode = 0;
    w.messageBar().beep(BeepKind::Low);
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setFillStyle(SolidFill, Red);
    g.setTextStyle(SmallFont, 5);
    g.setColor(White);
    g.bar(30, 385, 600, 430);
    g.rectangle(35, 390, 595, 425);
    const std::string text = "Datum musi v rozmedzi platnosti GVD, od " + formatDate(validityFirstDay) + " do " +
                             formatDate(validityLastDay);
    g.outText(75, 400, text.c_str());
    w.pc->showPointer();
}

}  // namespace

// The fields accept any date of 2001 and 2002 (the month only while the day is below 29, so
// that no month change can produce a day the month does not have); only the start checks the
// period of validity, and with it that the day exists.
void chooseParameters(World& w) {
    ConsoleState& c = w.console;
    Platform& pc = *w.pc;
    w.gfx().clear();
    RealTime t = pc.now();
    pc.seedRandom(uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));

    c.startHour = uint16_t(pc.random(24));
    const CirculationDate& first = validityFirstDay;
    const CirculationDate& last = validityLastDay;
    c.simYear = uint16_t(first.year + pc.random(last.year - first.year + 1));
    c.simMonth =
        uint16_t(c.simYear == last.year ? 1 + pc.random(last.month) : first.month + pc.random(13 - first.month));
    int lastDefaultDay = (c.simYear == last.year && c.simMonth == last.month) ? last.day : daysInMonth(c.simMonth);
    c.simDay = uint16_t(1 + pc.random(lastDefaultDay));

    drawParametersScreen(w);
    c.operatorMode = 0;

    while (c.operatorMode != 5) {
        pc.pass(false);
        readMouse(w);
        if (pc.keyPressed()) {
            int key = pc.readKey();
            // The second code of an extended key is not a key of its own: Alt+X (0, 45) is
            // not the "-" (45) that quits here.
            if (key == 0) pc.readKey();
            else if (key == '-') quitFromParameters(w);
        }
        const int button = c.operatorMode;
        if (button != 1 && button != 2) continue;
        const bool left = button == 1;
        // Every rule is judged at the point of this click, even after the profile screen,
        // whose own closing click moves the pointer.
        const int x = c.pointerX, y = c.pointerY;

        w.pc->hidePointer();
        if (profileArea.holds(x, y)) {
            showLineProfile(w);
            drawParametersScreen(w);
            w.pc->hidePointer();  // the remaining rules still draw
        }
        if (dayArea.holds(x, y)) {
            int last = daysInMonth(c.simMonth);
            if (left) c.simDay = uint16_t(c.simDay >= last ? 1 : c.simDay + 1);
            else c.simDay = uint16_t(c.simDay <= 1 ? last : c.simDay - 1);
            drawSimDate(w);
        }
        if (monthArea.holds(x, y) && c.simDay < 29) {
            if (left) c.simMonth = uint16_t(c.simMonth >= 12 ? 1 : c.simMonth + 1);
            else c.simMonth = uint16_t(c.simMonth <= 1 ? 12 : c.simMonth - 1);
            drawSimDate(w);
        }
        if (yearArea.holds(x, y)) {
            c.simYear = uint16_t(c.simYear == validityFirstDay.year ? validityLastDay.year : validityFirstDay.year);
            drawSimDate(w);
        }
        if (hourArea.holds(x, y)) {
            if (left) c.startHour = uint16_t(c.startHour >= 23 ? 0 : c.startHour + 1);
            else c.startHour = uint16_t(c.startHour == 0 ? 23 : c.startHour - 1);
            drawStartHour(w);
        }
        if (pcDateArea.holds(x, y)) {
            CalendarDate d = pc.today();
            c.simDay = uint16_t(d.day);
            c.simMonth = uint16_t(d.month);
            c.simYear = uint16_t(d.year);
            drawSimDate(w);
        }
        if (pcHourArea.holds(x, y)) {
            c.startHour = uint16_t(pc.now().hour);
            drawStartHour(w);
        }
        if (startArea.holds(x, y)) {
            if (withinValidity(c.simDay, c.simMonth, c.simYear)) c.operatorMode = 5;
            else showDateRangeError(w);
        }
        if (quitArea.holds(x, y)) quitFromParameters(w);
        w.pc->showPointer();
    }

    w.pc->hidePointer();
    w.gfx().clear();
    c.operatorMode = 0;
}
