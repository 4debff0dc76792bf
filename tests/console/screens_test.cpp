// The screens before the diagram (title, parameters, line profile), the place descriptions
// and the key help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

std::string freshDir(const std::string& name) {
    const std::filesystem::path dir = scratchDir("screens-" + name);
    return dir.string();
}

// Milliseconds since midnight: clock(8, 20) is 500 minutes, or 30,000,000 ms. The long long factor
// keeps the product in 64 bits.
int64_t clock(int h, int m, int s = 0, int ms = 0) { return ((h * 60 + m) * 60 + s) * 1000LL + ms; }

// A PC before start-up has drawn anything; a screen that waits for input it never gets ends
// the test instead of hanging it.
struct Screens {
    explicit Screens(const std::string& name, CalendarDate date = {2002, 3, 15}, int64_t ms = clock(8, 20))
        : pc(freshDir(name), date, ms), w(pc) {
        // Code 3 differs from the 1 with which the parameters screen ends, so a test that checks
        // for 1 also notices a screen that ran out of input.
        pc.onInputExhausted = [] { throw ProgramExit{3}; };
        pc.openGraphics();
    }
    void move(int x, int y) {
        pc.push({InputEvent::Move, 0, x, y, 0, 0});
        // The wait separates this move from the next input, so the screen has time to notice the
        // pointer at this position.
        pc.pushWait(30);
    }
    // Counts the tones of one pitch. The tests below use 50 Hz for the click of a place
    // description and 100 Hz for the low beep of a refused start.
    int tones(int hz) const {
        int n = 0;
        for (const auto& t : pc.tones()) n += t.hz == hz;
        return n;
    }
    bool screenBlack() const {
        for (int i = 0; i < Graphics::width * Graphics::height; ++i)
            if (w.pc->gfx().pixels()[i] != 0) return false;
        return true;
    }
    // The world is built on the platform, so pc has to be declared before w: members are
    // constructed in this order and destroyed in reverse.
    HeadlessPlatform pc;
    World w;
};

// Points inside the parameters screen's boxes.
struct Click {
    int x, y, buttons;
};
// In the day, month and hour boxes button 1 counts up and button 2 counts down at the same point.
// The two PC boxes take over the date and the hour of the PC's clock.
const Click pcDate{275, 170, 1}, pcHour{275, 240, 1}, dayUp{389, 170, 1}, dayDown{389, 170, 2},
    monthUp{415, 170, 1}, monthDown{415, 170, 2}, year{452, 170, 2}, hourUp{444, 240, 1},
    hourDown{444, 240, 2}, start{165, 310, 1}, quit{465, 310, 2}, profile{465, 100, 1};

// --- title ---

TEST(Title, StaysAboutFiveSecondsAlsoWhenTheMinuteOrTheDayTurnsOver) {
    // The three starts put the five seconds inside one minute, across a minute and across
    // midnight. A wait measured by the seconds or the time of day alone would go wrong in the last
    // two.
    for (int64_t startMs : {clock(8, 20), clock(8, 19, 58, 500), clock(23, 59, 57, 990)}) {
        HeadlessPlatform pc(freshDir("title-wait"), {2002, 3, 15}, startMs);
        World w(pc);
        pc.pushWait(20000);  // input that never comes
        showTitle(w);
        int64_t shown = pc.virtualMs() - startMs;
        EXPECT_GE(shown, 4000) << startMs;
        EXPECT_LE(shown, 5100) << startMs;
    }
}

// An extended key arrives as two codes. If the title took just the first, the second would still
// be waiting, and keyPressed() at the end would report it.
TEST(Title, AnyKeyEndsItAtOnceAndAnExtendedKeyIsTakenWhole) {
    Screens s("title-key");
    s.pc.pushExtendedKey(59);
    s.pc.pushWait(20000);
    showTitle(s.w);
    EXPECT_LT(s.pc.virtualMs() - clock(8, 20), 100);
    EXPECT_FALSE(s.pc.keyPressed());
}

TEST(Title, DrawsTheNameWithItsShadowAndTheUnderlinedRailwayNames) {
    Screens s("title-draw");
    s.pc.pushKey(' ');
    showTitle(s.w);
    const Graphics& g = s.w.gfx();
    EXPECT_EQ(g.getPixel(300, 270), White);
    EXPECT_EQ(g.getPixel(300, 300), White);
    // Counting colours within an area checks where the text stands and how it is coloured without
    // fixing the shape of its letters.
    int blue = 0, lightBlue = 0, grey = 0;
    for (int y = 90; y < 200; ++y)
        for (int x = 20; x < 620; ++x) {
            blue += g.getPixel(x, y) == Blue;
            lightBlue += g.getPixel(x, y) == LightBlue;
        }
    for (int y = 450; y < 458; ++y)
        for (int x = 100; x < 230; ++x) grey += g.getPixel(x, y) == LightGray;
    EXPECT_GT(blue, 0);
    EXPECT_GT(lightBlue, blue);  // the shadow peeks out from under the light blue text
    EXPECT_GT(grey, 0);
}

// --- parameters ---

struct Outcome {
    // What one run of the parameters screen left behind. exitCode stays 0 when the start was
    // accepted, and errorShown is true if the error was on screen after any pass, even if it was
    // corrected later.
    bool accepted = false;
    int exitCode = 0;
    int day = 0, month = 0, year = 0, hour = 0;
    bool errorShown = false;
    int lowBeeps = 0;
};

// Runs the parameters screen over the clicks; a run the screen refuses to leave is ended with
// the "-" key.
Outcome runParameters(const std::string& name, CalendarDate pcDate, int64_t pcTime, const std::vector<Click>& clicks) {
    Screens s(name, pcDate, pcTime);
    Outcome o;
    // The error has to be caught while the screen runs, since the screen is black once it ends.
    // The value is kept once true, because an accepted second start follows a refused one in some
    // tests.
    s.pc.afterPass = [&] { o.errorShown = o.errorShown || s.w.gfx().getPixel(32, 400) == Red; };
    for (const Click& c : clicks) {
        s.pc.pushClick(c.x, c.y, c.buttons);
        s.pc.pushWait(30);
    }
    // It stands behind the clicks, so it is read only when none of them has ended the screen;
    // after an accepted start it stays in the queue.
    s.pc.pushKey('-');
    try {
        chooseParameters(s.w);
        o.accepted = true;
    } catch (const ProgramExit& e) {
        o.exitCode = e.code;
    }
    const ConsoleState& c = s.w.console;
    // The fields are read from the console state in both outcomes, so they also show what was set
    // when the start was refused.
    o.day = c.simDay, o.month = c.simMonth, o.year = c.simYear, o.hour = c.startHour;
    o.lowBeeps = s.tones(100);
    return o;
}

TEST(Parameters, PcBoxesTakeTheDateAndTheHourAndStartAccepts) {
    Screens s("params-pc", {2002, 3, 15}, clock(8, 20));
    for (Click c : {pcDate, pcHour, start}) s.pc.pushClick(c.x, c.y, c.buttons), s.pc.pushWait(30);
    chooseParameters(s.w);
    const ConsoleState& c = s.w.console;
    EXPECT_EQ(c.simDay, 15);
    EXPECT_EQ(c.simMonth, 3);
    EXPECT_EQ(c.simYear, 2002);
    EXPECT_EQ(c.startHour, 8);
    // The mode of the last click must not remain, or the code that runs next would find it there.
    // The blank screen and the hidden pointer are likewise part of what the screen hands over.
    EXPECT_EQ(c.operatorMode, 0);
    EXPECT_TRUE(s.screenBlack());
    EXPECT_FALSE(s.pc.pointerVisible());
}

// Each field wraps within itself and carries nothing over: 28 February plus one day is 1 February,
// and hour 23 plus one is hour 0 of the same day. In the row "jan-31-month" the month clicks at
// days 31, 30 and 29 do nothing, and the one at day 28 moves to February.
TEST(Parameters, FieldRules) {
    struct Case {
        const char* name;
        CalendarDate pc;
        int64_t time;
        std::vector<Click> clicks;
        int day, month, year, hour;
    } cases[] = {
        {"feb-1-down", {2002, 2, 1}, clock(10, 0), {pcDate, pcHour, dayDown}, 28, 2, 2002, 10},
        {"feb-28-up", {2002, 2, 28}, clock(10, 0), {pcDate, pcHour, dayUp}, 1, 2, 2002, 10},
        {"jan-31-up", {2002, 1, 31}, clock(10, 0), {pcDate, pcHour, dayUp}, 1, 1, 2002, 10},
        // The month stays put while the day is 29 or more, and moves once it is lower.
        {"jan-31-month", {2002, 1, 31}, clock(10, 0),
         {pcDate, pcHour, monthUp, dayDown, monthDown, dayDown, monthUp, dayDown, monthUp}, 28, 2, 2002, 10},
        {"month-wraps-down", {2002, 1, 10}, clock(10, 0), {pcDate, pcHour, monthDown}, 10, 12, 2002, 10},
        {"month-wraps-up", {2001, 12, 10}, clock(10, 0), {pcDate, pcHour, monthUp, year}, 10, 1, 2002, 10},
        {"year-toggles", {2002, 8, 15}, clock(10, 0), {pcDate, pcHour, year}, 15, 8, 2001, 10},
        {"hour-23-up", {2002, 3, 15}, clock(23, 30), {pcDate, pcHour, hourUp}, 15, 3, 2002, 0},
        {"hour-0-down", {2002, 3, 15}, clock(0, 30), {pcDate, pcHour, hourDown}, 15, 3, 2002, 23},
        {"hour-up-down", {2002, 3, 15}, clock(8, 30), {pcDate, pcHour, hourUp, hourUp, hourDown}, 15, 3, 2002, 9},
    };
    for (const Case& c : cases) {
        std::vector<Click> clicks = c.clicks;
        // Every row ends with a start, so its final date must lie within the period of validity.
        // That is why "month-wraps-up" also clicks the year: December 2001 wraps to January 2001,
        // which would be refused.
        clicks.push_back(start);
        Outcome o = runParameters(c.name, c.pc, c.time, clicks);
        EXPECT_TRUE(o.accepted) << c.name;
        EXPECT_EQ(o.day, c.day) << c.name;
        EXPECT_EQ(o.month, c.month) << c.name;
        EXPECT_EQ(o.year, c.year) << c.name;
        EXPECT_EQ(o.hour, c.hour) << c.name;
    }
}

TEST(Parameters, StartChecksThePeriodOfValidity) {
    struct Case {
        CalendarDate date;
        bool accepted;
    } cases[] = {
        {{2001, 6, 9}, false}, {{2001, 6, 10}, true}, {{2002, 12, 14}, true}, {{2002, 12, 15}, false},
        {{2003, 3, 15}, false},  // a PC date beyond both timetable years
    };
    for (const Case& c : cases) {
        // The hour is left at its default here, because the check concerns the date alone. The
        // first accepted day is 10 June 2001 and the last is 14 December 2002, both included.
        Outcome o = runParameters("params-range", c.date, clock(8, 0), {pcDate, start});
        std::string label = std::to_string(c.date.day) + "." + std::to_string(c.date.month) + "." +
                            std::to_string(c.date.year);
        EXPECT_EQ(o.accepted, c.accepted) << label;
        EXPECT_EQ(o.errorShown, !c.accepted) << label;
        EXPECT_EQ(o.lowBeeps, c.accepted ? 0 : 1) << label;
        if (!c.accepted) {
            EXPECT_EQ(o.exitCode, 1) << label;  // still on the screen when "-" came
        }
    }
}

// A leap day from the PC's date, moved into 2002 by the year field, is a day that does not
// exist; the start refuses it as it refuses a date outside the period.
TEST(Parameters, StartRefusesADayTheMonthDoesNotHave) {
    // Two clicks on the year field bring 2004 to 2002 and leave day 29 and month 2 as they were,
    // which gives 29 February 2002.
    Outcome o = runParameters("params-leap", {2004, 2, 29}, clock(8, 0), {pcDate, year, year, start});
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.year, 2002);
    EXPECT_TRUE(o.errorShown);
    EXPECT_EQ(o.lowBeeps, 1);
    // The same path with one step down, from 29 to 28, and a second start: the refusal leaves the
    // fields as they are and ready to be changed.
    o = runParameters("params-leap-fixed", {2004, 2, 29}, clock(8, 0), {pcDate, year, year, start, dayDown, start});
    EXPECT_TRUE(o.accepted);
    EXPECT_EQ(o.day, 28);
    EXPECT_EQ(o.month, 2);
}

TEST(Parameters, ARefusedStartCanBeCorrected) {
    // 9 June 2001 is one day too early. One step up gives the 10th, which is accepted, so exactly
    // one low beep is heard over the two starts.
    Outcome o = runParameters("params-correct", {2001, 6, 9}, clock(8, 0), {pcDate, start, dayUp, start});
    EXPECT_TRUE(o.accepted);
    EXPECT_EQ(o.day, 10);
    EXPECT_EQ(o.lowBeeps, 1);
}

TEST(Parameters, KoniecAndMinusEndTheProgramOnACleanScreen) {
    for (bool byKey : {false, true}) {
        Screens s(byKey ? "params-minus" : "params-koniec");
        if (byKey) s.pc.pushKey('-');
        else s.pc.pushClick(quit.x, quit.y, quit.buttons);
        s.pc.pushWait(1000);
        try {
            chooseParameters(s.w);
            // Both ways out must throw ProgramExit, so a normal return from the screen counts as a
            // failure.
            ADD_FAILURE() << "the screen returned";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, 1);
        }
        EXPECT_TRUE(s.screenBlack());
    }
}

TEST(Parameters, OtherKeysAreIgnoredAltXAmongThem) {
    Screens s("params-keys");
    s.pc.pushExtendedKey(45);  // Alt+X: its second code is the code of "-"
    s.pc.pushKey('x');
    s.pc.pushExtendedKey(59);
    s.pc.pushWait(30);
    for (Click c : {pcDate, start}) s.pc.pushClick(c.x, c.y, c.buttons), s.pc.pushWait(30);
    // If the second code of Alt+X were taken for a "-", the screen would end with ProgramExit
    // before it reached the clicks.
    EXPECT_NO_THROW(chooseParameters(s.w));
}

TEST(Parameters, RandomDefaultsLieInTheTimetableYears) {
    int seen2001 = 0, seen2002 = 0;
    for (int i = 0; i < 200; ++i) {
        // The PC's clock is the one input that differs between the 200 runs, 10 ms later each
        // time, so the spread of the defaults has to come from it.
        Screens s("params-random", {2002, 3, 15}, clock(8, 20) + i * 10);
        s.pc.pushKey('-');
        // The "-" is the only input, so the fields still hold the defaults when the screen ends.
        EXPECT_THROW(chooseParameters(s.w), ProgramExit);
        const ConsoleState& c = s.w.console;
        ASSERT_TRUE(c.simYear == 2001 || c.simYear == 2002);
        ASSERT_LE(c.startHour, 23);
        ASSERT_GE(c.simMonth, c.simYear == 2001 ? 6 : 1);
        ASSERT_LE(c.simMonth, 12);
        // 2001 and 2002 are not leap years, so February has 28 days. December 2002 is cut to 14
        // because validity ends there.
        int last = c.simMonth == 2 ? 28 : (c.simMonth == 4 || c.simMonth == 6 || c.simMonth == 9 || c.simMonth == 11) ? 30 : 31;
        if (c.simYear == 2002 && c.simMonth == 12) last = 14;
        ASSERT_GE(c.simDay, 1);
        ASSERT_LE(c.simDay, last);
        (c.simYear == 2001 ? seen2001 : seen2002)++;
    }
    EXPECT_GT(seen2001, 0);
    EXPECT_GT(seen2002, 0);
}

TEST(Parameters, ScreenShowsItsBoxesAndTheDateField) {
    Screens s("params-draw");
    std::vector<int> seen;
    s.pc.afterPass = [&] {
        const Graphics& g = s.w.gfx();
        // Only the first pass is sampled; the later ones return here. The pixels must be taken
        // during the run because the screen is black after the "-".
        if (!seen.empty()) return;
        // Counts blue pixels in the 8 by 8 corner. A dotted background gives a number strictly
        // between 0 and 64, while a plain one would give either end.
        int dots = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) dots += g.getPixel(x, y) == Blue;
        seen = {g.getPixel(332, 152), g.getPixel(335, 170), g.getPixel(35, 310), g.getPixel(335, 310),
                g.getPixel(375, 178), dots};
    };
    s.pc.pushKey('-');
    EXPECT_THROW(chooseParameters(s.w), ProgramExit);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], DarkGray);    // date box
    EXPECT_EQ(seen[1], Black);       // its inner outline
    EXPECT_EQ(seen[2], LightGreen);  // "< START >" outline
    EXPECT_EQ(seen[3], LightRed);    // "< KONIEC >" outline
    EXPECT_EQ(seen[4], DarkGray);    // the date field's own bar
    EXPECT_GT(seen[5], 0);           // the dotted blue background
    EXPECT_LT(seen[5], 64);
}

TEST(Parameters, ProfileBoxShowsTheProfileAndComesBackWithoutUsingItsClosingClick) {
    Screens s("params-profile", {2002, 3, 15}, clock(8, 20));
    for (Click c : {pcDate, pcHour, profile}) s.pc.pushClick(c.x, c.y, c.buttons), s.pc.pushWait(30);
    // The click is placed on the day box on purpose: if it counted twice, the day would be 16
    // instead of 15 at the end.
    s.pc.pushClick(dayUp.x, dayUp.y);  // leaves the profile; must not also count as a day click
    s.pc.pushWait(30);
    s.pc.pushClick(start.x, start.y);
    s.pc.pushWait(30);
    bool profileSeen = false;
    // This point is the station dot of LH in the line profile, so light red there shows that the
    // profile was really drawn.
    s.pc.afterPass = [&] { profileSeen = profileSeen || s.w.gfx().getPixel(600, 380) == LightRed; };
    chooseParameters(s.w);
    EXPECT_TRUE(profileSeen);
    EXPECT_EQ(s.w.console.simDay, 15);
}

// Start-up without a date on the command line: the title, the parameters, then the railway.
TEST(Parameters, StartUpWithoutADateGoesThroughTitleAndParametersIntoTheJournal) {
    Screens s("startup");
    withRailwayData(s.pc.files().workDir());
    // The title stays for about five seconds, so after six the clicks that follow reach the
    // parameters screen. A shorter wait would let the first click arrive during the title.
    s.pc.pushWait(6000);  // the title goes by itself
    for (Click c : {pcDate, pcHour, start}) s.pc.pushClick(c.x, c.y, c.buttons), s.pc.pushWait(30);
    // The parameters screen ignores Alt+X, so this key can end only the main loop, and runProgram
    // then returns 0.
    s.pc.pushExtendedKey(45);
    bool titleSeen = false, parametersSeen = false;
    s.pc.afterPass = [&] {
        titleSeen = titleSeen || s.w.gfx().getPixel(300, 270) == White;
        parametersSeen = parametersSeen || s.w.gfx().getPixel(35, 310) == LightGreen;
    };
    EXPECT_EQ(runProgram(s.w, StartOptions{}), 0);
    EXPECT_TRUE(titleSeen);
    EXPECT_TRUE(parametersSeen);
    // Binary mode keeps the carriage return, which is part of the 40 characters compared: 37 of
    // text, the two of the line end and the first dash of the next line.
    std::ifstream journal(s.pc.files().workDir() + "/DENIK.TXT", std::ios::binary);
    std::stringstream text;
    text << journal.rdbuf();
    EXPECT_EQ(text.str().substr(0, 40), "Start programu: 15.03.2002, 08:00 hod\r\n-");
    EXPECT_EQ(s.w.console.startHour, 8);
}

// --- line profile and places ---

TEST(Places, DescriptionsClickAlwaysAndRecordTheShownPlace) {
    Screens s("places");
    s.w.console.messages.soundEnabled = false;
    struct Case {
        int place;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "Zel.stanica LIPOVEC-HORY (LH), km 0.4, 675 mnm"},
        {6, "Zel.stanica BIELY JEDLINEC (BJ), km 13.1, (km 0.0), 990 mnm"},
        {25, "Trat Hrebenskych elektrickych zelenic"},
        {29, "Depo KOSNO (dKO)"},
        {30, ""},
    };
    // A running total, because the tones of all calls pile up in one platform. Each call must add
    // exactly one click, also with the sound switched off and for places 0 and 30, whose text is
    // empty.
    int clicks = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(describePlace(s.w, c.place), c.text);
        EXPECT_EQ(s.w.console.shownPlace, c.place);
        EXPECT_EQ(s.tones(50), ++clicks);
    }
}

// The description box of the profile screen, and the place under the pointer.
struct ProfileRun {
    explicit ProfileRun(const std::string& name) : s(name) {}
    void run() {
        s.pc.pushClick(600, 50);
        s.pc.pushWait(30);
        // No case expects 99, so a run that points at nothing must find 0 here, written by the
        // screen itself.
        s.w.console.shownPlace = 99;  // whatever the last screen left
        showLineProfile(s.w);
    }
    Screens s;
};

// A click sounds on arrival only. The slow path crosses place 6 in nine small moves and clicks
// once, while going from 7 to 8 and back clicks three times. The reach is not the same on all
// sides: (365, 285) still counts as 6, but (368, 283) does not.
TEST(Profile, PointingShowsEachPlaceOnceOnArrival) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> path;
        int clicks;
        int shown;
    } cases[] = {
        {"slow-over-6", {{360, 283}, {362, 283}, {363, 283}, {364, 282}, {365, 283}, {366, 284}, {367, 283}, {368, 283}, {370, 283}}, 1, 6},
        {"three-right-of-6", {{368, 283}}, 0, 0},
        {"two-below-6", {{365, 285}}, 1, 6},
        {"7-8-7", {{354, 285}, {347, 280}, {354, 285}}, 3, 7},
        {"legend-solid", {{30, 432}}, 1, 25},
        {"legend-cog", {{30, 445}}, 1, 26},
        {"control-centre", {{400, 265}}, 1, 27},
        {"legend-dot", {{23, 460}}, 1, 23},
    };
    for (const Case& c : cases) {
        ProfileRun p(c.name);
        for (auto [x, y] : c.path) {
            p.s.move(x, y);
            p.s.pc.pushWait(500);  // lingering changes nothing
        }
        p.run();
        EXPECT_EQ(p.s.tones(50), c.clicks) << c.name;
        EXPECT_EQ(p.s.w.console.shownPlace, c.shown) << c.name;
        // This pixel belongs to the description box, which appears with the first place shown and
        // stays after the pointer has moved on.
        EXPECT_EQ(p.s.w.gfx().getPixel(120, 460), c.shown ? LightGray : Black) << c.name;
    }
}

TEST(Profile, AnyButtonEndsItAndKeysAreLeftWaiting) {
    for (int buttons : {1, 2}) {
        Screens s("profile-end");
        // The key is queued ahead of the click, so the profile runs with it waiting. It must
        // neither end the screen nor be read by it.
        s.pc.pushKey('x');
        s.pc.pushClick(600, 50, buttons);
        s.pc.pushWait(30);
        showLineProfile(s.w);
        EXPECT_TRUE(s.pc.keyPressed());
        EXPECT_FALSE(s.pc.pointerVisible());  // handed back hidden, as it was given
    }
}

TEST(Profile, DrawsMountainsRailwayDotsAndLegend) {
    ProfileRun p("profile-draw");
    p.run();
    const Graphics& g = p.s.w.gfx();
    EXPECT_EQ(g.getPixel(600, 380), LightRed);  // LH's station dot
    EXPECT_EQ(g.getPixel(451, 354), Yellow);    // a halt
    EXPECT_EQ(g.getPixel(23, 460), LightRed);   // legend dots
    EXPECT_EQ(g.getPixel(43, 460), Yellow);
    EXPECT_EQ(g.getPixel(30, 430), Cyan);       // legend's solid railway line
    EXPECT_EQ(g.getPixel(1, 430), DarkGray);    // legend frame
    EXPECT_EQ(g.getPixel(100, 110), Blue);      // a mountain line
    // The area holds 400 pixels, so a count between 20 and 400 means a pattern of dots rather than
    // an empty or a solid fill.
    int dots = 0;  // the filled mountains
    for (int y = 140; y < 160; ++y)
        for (int x = 190; x < 210; ++x) dots += g.getPixel(x, y) == Blue;
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 400);
}

// --- key help ---

TEST(KeyHelp, FillsTheInformationBox) {
    Screens s("key-help");
    showKeyHelp(s.w);
    const Graphics& g = s.w.gfx();
    EXPECT_EQ(g.getPixel(180, 430), LightGray);  // frame
    EXPECT_EQ(g.getPixel(260, 399), LightGray);  // heading rule
    EXPECT_EQ(g.getPixel(340, 450), LightGray);  // column rule
    EXPECT_EQ(g.getPixel(184, 470), DarkGray);
    // Counts the pixels of one colour in a rectangle. The left and top edges are included, the
    // right and bottom ones are not, so neighbouring areas do not count a pixel twice.
    auto count = [&](int x1, int x2, int y1, int y2, int colour) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += g.getPixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(240, 498, 383, 398, LightCyan), 0);
    EXPECT_GT(count(185, 338, 455, 470, White), 0);  // F7, the last line of the left column
    EXPECT_GT(count(345, 498, 400, 408, White), 0);  // " F8 : Grafikon vlakov"
    EXPECT_GT(count(345, 498, 410, 418, White), 0);  // " F9 : Ulozenie stavu"
    EXPECT_GT(count(345, 498, 438, 450, White), 0);  // "  K : Konciace vlaky"
    EXPECT_EQ(count(345, 498, 456, 476, White), 0);  // the right column has five lines
}

}  // namespace
