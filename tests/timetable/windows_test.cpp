// The information windows F1, F2, F3 and F5 over a handful of station tracks and line
// sections. What a window shows is compared with the same texts drawn at the positions and in
// the colours the operator expects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/world.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace {

// The prefix keeps these directory names apart from the ones other suites ask of scratchDir, such
// as "agreement-" and "graph-".
std::string freshDir(const std::string& name) {
    const std::filesystem::path dir = scratchDir("windows-" + name);
    return dir.string();
}

// Times are minutes after midnight, so 310 reads 05:10. The values 1500, 1600 and 2100 lie beyond
// a day's last minute, 1439, and are marks that the window turns into dashes or words.
struct Stop {
    int station, arrival, departure;
};

// Without stops the record keeps its default stop slots, which is enough for the information line:
// that needs the number, direction, destination and next train.
TimetableRecord train(const char* number, int origin, int destination, char direction, const char* next,
                      std::vector<Stop> stops = {}) {
    TimetableRecord r;
    r.category = "Os";
    r.trainNumber = number;
    r.originStation = uint8_t(origin);
    r.destinationStation = uint8_t(destination);
    r.direction = static_cast<Direction>(direction);
    r.maxSpeed = 40;
    r.trainLength = 30;
    // Stops go into the slots from 1 upwards; slot 0 keeps its default.
    for (std::size_t j = 0; j < stops.size(); ++j) {
        r.stopStation[j + 1] = uint8_t(stops[j].station);
        r.arrivalTime[j + 1] = uint16_t(stops[j].arrival);
        r.departureTime[j + 1] = uint16_t(stops[j].departure);
    }
    r.nextTrain = next;
    return r;
}

// Element ids of the fixture.
constexpr int njTrack1 = 108, njTrack2 = 109, njDeadEnd = 107, lhTrack1 = 101, lhDepotTrack = 103, lhExitPiece = 104,
              koTrack1 = 147, koDepotTrack = 151, bjTrack1 = 124, bjTrack3 = 123, longTrack = 125;

class Windows : public ::testing::Test {
protected:
    // The platform gets its directory first and the world is built on it. Only then does the body
    // fill the timetable and the tables, through the world itself.
    Windows() : pc(freshDir(testName()), {2002, 3, 15}, 0), w(pc) {
        Bytes gvd;
        for (const TimetableRecord& r : {
                 train("8102", 1, 8, 'P', "8103"),
                 train("8104", 1, 8, 'P', "*"),  // the trainset's next train depends on the day
                 train("8001", 9, 8, 'P', "8004"),  // the cog railway: KO up to OJ
                 train("8003", 9, 11, 'P', "2000"),
                 train("1000", 10, 1, 'L', "N8102"),
                 train("8110", 1, 8, 'P', "8111",
                       {{1, 1500, 300}, {2, 310, 311}, {3, 2100, 2100}, {5, 330, 335}, {6, 1600, 345},
                        {7, 360, 361}, {8, 380, 1500}}),
                 train("8120", 5, 4, 'P', "8121", {{5, 1500, 600}, {0, 0, 0}, {4, 615, 1500}}),
             })
            encodeTimetable(r, gvd);
        // The seven records lie back to back in one buffer. Neither 9999 nor 8105, which the
        // tables below mention, is among them.
        w.files().writeAll("KVA.GVD", gvd);

        // Table index and element id are unrelated: entry 1 has id 109, entry 11 has id 108. The
        // windows are called with the id.
        track(1, njTrack2, 24, 2, 'D', "2", 183);
        track(2, lhTrack1, 1, 1, 'D', "1", 230, "8102");
        track(3, lhDepotTrack, 3, 10, 'T', "", 120, "8102");  // hidden by the depot line's train
        track(4, koTrack1, 147, 9, 'D', "1", 90, "8001");
        // Kosno's depot line is section 23, which the fixture leaves alone. So trainWindow shows
        // this track's own 8003, while timetableWindow goes by the empty line and draws nothing.
        track(5, koDepotTrack, 145, 11, 'T', "x", 60, "8003");
        track(6, lhExitPiece, 5, 1, 0, "E", 20);
        track(7, bjTrack1, 67, 5, 'D', "1", 140, "8110");
        track(8, njDeadEnd, 25, 2, 'S', "3", 45);
        track(9, bjTrack3, 68, 5, 'D', "3", 140, "9999");  // a train the timetable does not know
        // The text is expected to keep the first five digits of a longer length, so 1234567 shows
        // as 12345 m.
        track(10, longTrack, 66, 5, 'D', "2", 1234567);
        track(11, njTrack1, 23, 2, 'D', "1", 183, "8104");

        // The windows address a line section as 220 plus its index: section 5 is id 225, section 6
        // is 226, and 240 is section 20, which is not set here.
        line(5, 'O', "8110");
        line(6, 'V', "8105");  // a number left behind on a section that is free again
        line(21, 'O', "1000");
        // With a start time other than zero, the checks of the clear times tell simTime + 600,
        // here 288600, from a bare 600.
        w.console.simTime = 8 * 36000;
        // 8104 has "*" as its next train, so the number comes from the lists for this day, and the
        // expected 8157 holds for this date. The platform was given a different one, 15 March
        // 2002.
        setCirculationDate(w.tt, 10, 6, 2001);
    }

    // Static, because the constructor's initialiser list calls it before any member exists.
    // GoogleTest has set the current test by then, and suite and test name together give each test
    // its own directory.
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "-" + info->name();
    }

    // Fills a track entry together with the section it names; a number that is not empty makes the
    // section occupied. A second call with the same index replaces the entry, as the test of 8120
    // does with entry 7.
    void track(int i, int id, int section, int station, char kind, const char* label, int length,
               const char* number = "") {
        StationTrack& t = w.layout.stationTracks[i];
        t.elementId = uint8_t(id);
        t.section = uint8_t(section);
        t.stationIndex = uint8_t(station);
        t.trackKind = kind;
        t.trackLabel = label;
        t.trainNumber = number;
        w.layout.trackSections[section].length = length;
        w.layout.trackSections[section].state = *number ? TrackSectionState::Occupied : TrackSectionState::Free;
    }
    // State and number are set independently, unlike in track(), so section 6 can be free ('V')
    // and still carry 8105.
    void line(int i, char state, const char* number) {
        w.layout.lineSections[i].state = static_cast<LineSectionState>(state);
        w.layout.lineSections[i].trainNumber = number;
    }

    // A piece of text as the operator should see it: in the small font, or the arrow in the
    // bitmap font three pixels lower.
    struct Part {
        std::string text;
        int colour;
        bool glyph = false;
    };

    // The information line drawn from its parts, compared with the message bar on screen.
    void expectInformationLine(const std::vector<Part>& parts, const std::string& what) {
        // The reference uses the same drawing routines on a screen of its own, so the comparison
        // tests the texts, positions and colours, not the shapes of the letters.
        Graphics ref;
        ref.setFillStyle(SolidFill, DarkGray);
        ref.bar(242, 80, 637, 98);
        int x = 245;
        for (const Part& p : parts) {
            // The font has to be set before the width is measured below: each part starts where
            // the previous one ends in its own font, so a wrong font would shift everything after
            // it.
            ref.setTextStyle(p.glyph ? DefaultFont : SmallFont, p.glyph ? 1 : 4);
            ref.setColor(p.colour);
            ref.outText(x, p.glyph ? 87 : 84, p.text);
            x += ref.textWidth(p.text);
        }
        expectSameArea(ref, 242, 80, 637, 98, what);
        EXPECT_EQ(w.gfx().getPixel(240, 90), LightGray) << what;  // the frame
        EXPECT_EQ(w.console.messages.messageBarClearTime, w.console.simTime + 600) << what;
    }

    // Both corners are included, so an information line compares 396 by 19, or 7524, pixels.
    // Counting them gives one failure with a total instead of one per pixel.
    void expectSameArea(const Graphics& ref, int x1, int y1, int x2, int y2, const std::string& what) {
        int differing = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) differing += ref.getPixel(x, y) != w.gfx().getPixel(x, y);
        EXPECT_EQ(differing, 0) << what;
    }

    // Members are built in the order of their declaration and destroyed in reverse, so the
    // platform has to stand before the world constructed from it.
    HeadlessPlatform pc;
    World w;
};

const std::string rightArrow(1, char(26)), leftArrow(1, char(27));

TEST_F(Windows, PlaceWindowShowsTheDescriptionWithItsClick) {
    placeWindow(w, 8);
    expectInformationLine({{"Zastavka KAMENEC, km 14.1, 1000 mnm", White}}, "place 8");
    // ASSERT ends the test when no tone sounded, before the next line would index an empty list.
    ASSERT_EQ(pc.tones().size(), 1u);
    EXPECT_EQ(pc.tones()[0].hz, 50);
}

// The kind letter picks the words: 'D' dopravna kolaj, 'S' slepa kolaj, 'T' kolaj do depa. After
// 'T' the label follows without a space, so "x" gives "depax".
TEST_F(Windows, StationTrackTexts) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {njTrack2, "Zst. Nizky Jarabov, dopravna kolaj 2, 183 m"},
        {njDeadEnd, "Zst. Nizky Jarabov, slepa kolaj 3, 45 m"},
        {lhDepotTrack, "Zst. Lipovec-Hory, kolaj do depa, 120 m"},  // the depots carry their station's name
        {koDepotTrack, "Zst. Kosno, kolaj do depax, 60 m"},
        {lhExitPiece, "Zst. Lipovec-HoryE, 20 m"},  // no kind: the label follows the name directly
        {longTrack, "Zst. Biely Jedlinec, dopravna kolaj 2, 12345 m"},
    };
    // The windows open one after another on the same screen, so a shorter text must also wipe out
    // a longer one before it; leftover pixels would count as differing.
    for (const Case& c : cases) {
        stationTrackWindow(w, c.id);
        expectInformationLine({{c.text, White}}, c.text);
    }
}

// The arrow stands on the side the train is heading for: after the number when it runs rightwards,
// before it when leftwards. Station tracks begin with their place, line sections do not.
TEST_F(Windows, TrainWindowTexts) {
    struct Case {
        const char* what;
        int id;
        std::vector<Part> parts;
    } cases[] = {
        {"standing, rightwards", lhTrack1,
         {{"Lipovec-Hory,kolaj 1: ", LightGray}, {"8102", LightGreen}, {rightArrow, LightGreen, true},
          {" ,smer Orlie Jazero (na 8103)", White}}},
        // Up the cog railway the trains run leftwards on the diagram although their letter is 'P'.
        {"KO to OJ", koTrack1,
         {{"Kosno,kolaj 1: ", LightGray}, {leftArrow, LightGreen, true}, {"8001", LightGreen},
          {" ,smer Orlie Jazero (na 8004)", White}}},
        {"KO depot track, depot line empty", koDepotTrack,
         {{"Kosno depo,kolaj depo: ", LightGray}, {leftArrow, LightGreen, true}, {"8003", LightGreen},
          {" ,smer Kosno depo (na 2000)", White}}},
        {"depot line at LH", lhDepotTrack,
         {{"Lipovec-Hory depo,kolaj depo: ", LightGray}, {leftArrow, LightGreen, true}, {"1000", LightGreen},
          {" ,smer Lipovec-Hory (na N8102)", White}}},
        {"next train from the circulation lists", njTrack1,
         {{"Nizky Jarabov,kolaj 1: ", LightGray}, {"8104", LightGreen}, {rightArrow, LightGreen, true},
          {" ,smer Orlie Jazero (na 8157)", White}}},
        {"empty station track", njTrack2, {{"Nizky Jarabov,kolaj 2: ", LightGray}}},
        {"occupied line section", 225,
         {{"8110", LightGreen}, {rightArrow, LightGreen, true}, {" ,smer Orlie Jazero (na 8111)", White}}},
        {"free line section", 226, {{"Tratovy usek nie je obsadeny vlakom.", LightGray}}},
        {"never used line section", 240, {{"Tratovy usek nie je obsadeny vlakom.", LightGray}}},
    };
    for (const Case& c : cases) {
        trainWindow(w, c.id);
        expectInformationLine(c.parts, c.what);
    }
}

// Without a record there is no direction or destination, so the arrow and "smer" are missing, but
// the place is still shown.
TEST_F(Windows, TrainMissingFromTheTimetableShowsOnlyItsNumber) {
    trainWindow(w, bjTrack3);
    expectInformationLine({{"Biely Jedlinec,kolaj 3: ", LightGray}, {"9999", LightGreen},
                           {" ,vlak nie je v GVD", White}},
                          "9999");
}

// --- F5 ---

struct Row {
    const char* station;
    const char* arrival;
    const char* departure;
    // Colours all three texts of the row: LightGreen at the station the window was opened for,
    // White elsewhere.
    int colour;
};

class TimetableWindow : public Windows {
protected:
    void expectWindow(const std::string& number, const std::vector<Row>& rows, const std::string& what) {
        Graphics ref;
        ref.setFillStyle(SolidFill, DarkGray);
        ref.bar(182, 382, 498, 477);
        ref.setColor(LightGray);
        ref.line(182, 399, 498, 399);
        ref.setTextStyle(SmallFont, 4);
        ref.setColor(LightCyan);
        ref.outText(190, 385, "Cestovny poriadok vlaku " + number + "    Prichod    Odchod");
        // Rows begin just below the rule at 399 and lie 10 apart, so the seventh is at 400 + 6 *
        // 10 = 460, still inside the box that ends at 477.
        int y = 400;
        for (const Row& r : rows) {
            ref.setColor(r.colour);
            ref.outText(220, y, r.station);
            ref.outText(385, y, r.arrival);
            ref.outText(447, y, r.departure);
            y += 10;
        }
        expectSameArea(ref, 182, 382, 498, 477, what);
        EXPECT_EQ(w.gfx().getPixel(180, 430), LightGray) << what;
        EXPECT_EQ(w.console.messages.infoBoxClearTime, w.console.simTime + 600) << what;
    }
};

// The mark 2100 reads "prech" as an arrival but "  ?  " as a departure. The fourth row is green
// because bjTrack1 belongs to station 5, the station of that stop.
TEST_F(TimetableWindow, SevenStopsFillTheRowsAndTheStationUnderThePointerIsMarked) {
    timetableWindow(w, bjTrack1);
    expectWindow("8110",
                 {{"LIPOVEC-HORY", "-----", "05:00", White},
                  {"NIZKY JARABOV", "05:10", "05:11", White},
                  {"ZA HORKOU", "prech", "  ?  ", White},
                  {"BIELY JEDLINEC", "05:30", "05:35", LightGreen},
                  {"HREBENSKA ROVIENKA", "minim", "05:45", White},
                  {"KRIVA LUKA", "06:00", "06:01", White},
                  {"ORLIE JAZERO", "06:20", "-----", White}},
                 "8110 at BJ");
    // Looks at the screen directly, because a row missing from both the window and the reference
    // would pass the comparison.
    int lastRowPixels = 0;
    for (int x = 220; x < 498; ++x)
        for (int y = 460; y < 468; ++y) lastRowPixels += w.gfx().getPixel(x, y) == White;
    EXPECT_GT(lastRowPixels, 0);  // the seventh stop is on row 460
}

// Id 225 leads to the same 8110 as bjTrack1, but a line section has no station to match a row.
TEST_F(TimetableWindow, OnALineSectionNoRowIsMarked) {
    timetableWindow(w, 225);
    expectWindow("8110",
                 {{"LIPOVEC-HORY", "-----", "05:00", White},
                  {"NIZKY JARABOV", "05:10", "05:11", White},
                  {"ZA HORKOU", "prech", "  ?  ", White},
                  {"BIELY JEDLINEC", "05:30", "05:35", White},
                  {"HREBENSKA ROVIENKA", "minim", "05:45", White},
                  {"KRIVA LUKA", "06:00", "06:01", White},
                  {"ORLIE JAZERO", "06:20", "-----", White}},
                 "8110 on line section 5");
}

// The second slot of 8120 has station 0. The window must go on past it and put the stop at 615
// minutes, 10:15, directly under the first row.
TEST_F(TimetableWindow, AnEmptyStopSlotTakesNoRow) {
    track(7, bjTrack1, 67, 5, 'D', "1", 140, "8120");
    timetableWindow(w, bjTrack1);
    expectWindow("8120", {{"BIELY JEDLINEC", "-----", "10:00", LightGreen}, {"HREBENSKA KOTLINA", "10:15", "-----", White}},
                 "8120");
}

// The message takes the station column of the first row, and the heading still names 9999.
TEST_F(TimetableWindow, MissingTrainGetsItsNumberAndNoStops) {
    timetableWindow(w, bjTrack3);
    expectWindow("9999", {{"vlak nie je v GVD", "", "", White}}, "9999");
}

TEST_F(TimetableWindow, NothingIsDrawnWithoutATrain) {
    // At the depot tracks the window shows the depot line's train, even when that line is empty.
    line(23, 'V', "");
    // Starting from idleTime, a window that opened would show in the clear time as well as in the
    // frame's pixel.
    w.console.messages.infoBoxClearTime = idleTime;
    for (int id : {njTrack2, 226, koDepotTrack}) {
        timetableWindow(w, id);
        EXPECT_EQ(w.gfx().getPixel(180, 430), Black) << id;
        EXPECT_EQ(w.console.messages.infoBoxClearTime, idleTime) << id;
    }
}

}  // namespace
