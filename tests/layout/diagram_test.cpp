// Drawing of the diagram elements, checked on the framebuffer of a headless PC. The tables are
// filled directly: each test builds just the elements it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/world.h"
#include "interlocking/interlocking.h"
#include "layout/diagram.h"
#include "platform/headless.h"

namespace {

// Base of the drawing tests. A test fills the tables of w(), calls a drawing function and reads
// the pixels of pc_'s screen back. Where a text is too fine to list pixel by pixel, the test draws
// the expected picture on the second screen from reference() and compares a region with
// sameRegion().
class Diagram : public ::testing::Test {
protected:
    Diagram() : pc_("/nonexistent", CalendarDate{2001, 6, 10}, 0), w_(std::make_unique<World>(pc_)) {}

    World& w() { return *w_; }
    Graphics& g() { return w_->gfx(); }
    int px(int x, int y) { return g().getPixel(x, y); }

    // Both corners belong to the area, so a line from x 100 to x 150 counts 51 pixels, not 50.
    int count(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += g().getPixel(x, y) == colour;
        return n;
    }
    int nonBlack(int x1, int y1, int x2, int y2) {
        return (x2 - x1 + 1) * (y2 - y1 + 1) - count(x1, y1, x2, y2, Black);
    }
    // Gives an area a known colour before the drawing under test, so that pixels cleared to black
    // can be told from pixels that were not touched.
    void paint(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) g().putPixel(x, y, colour);
    }
    bool screenIsBlack() { return nonBlack(0, 0, Graphics::width - 1, Graphics::height - 1) == 0; }

    // The state letters are the enum's own values, so a cast is enough. A third point left at 0, 0
    // counts as absent.
    TrackSection& track(int i, char state, int x1, int y1, int x2, int y2, int x3 = 0, int y3 = 0) {
        TrackSection& s = w().layout.trackSections[i];
        s.state = static_cast<TrackSectionState>(state);
        s.x1 = int16_t(x1); s.y1 = int16_t(y1);
        s.x2 = int16_t(x2); s.y2 = int16_t(y2);
        s.x3 = int16_t(x3); s.y3 = int16_t(y3);
        return s;
    }
    Signal& signal(int i, int id, char direction, char state, int x, int y) {
        Signal& s = w().layout.signals[i];
        s.elementId = uint8_t(id);
        s.direction = static_cast<Direction>(direction);
        s.state = static_cast<SignalState>(state);
        s.x = int16_t(x);
        s.y = int16_t(y);
        return s;
    }
    StationTrack& stationTrack(int i, int id, int section, char kind, const char* train, char stage) {
        StationTrack& t = w().layout.stationTracks[i];
        t.elementId = uint8_t(id);
        t.section = uint8_t(section);
        t.trackKind = kind;
        t.trainNumber = train;
        t.departureState = static_cast<DepartureStage>(stage);
        return t;
    }

    // A second screen, cleared, to draw the expected picture on.
    std::unique_ptr<World> reference() {
        // refPc_ serves each reference of a test, so an earlier picture must be wiped first. Two
        // references kept at the same time would draw on the same screen.
        refPc_.gfx().clear();
        return std::make_unique<World>(refPc_);
    }
    bool sameRegion(World& other, int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (g().getPixel(x, y) != other.gfx().getPixel(x, y)) {
                    ADD_FAILURE() << "differs at (" << x << "," << y << "): " << g().getPixel(x, y) << " vs "
                                  << other.gfx().getPixel(x, y);
                    return false;
                }
        return true;
    }

    // Must stand before w_: members are built in the order of their declaration and destroyed in
    // reverse, and the World is built on this platform.
    HeadlessPlatform pc_;
    HeadlessPlatform refPc_{"/nonexistent", CalendarDate{2001, 6, 10}, 0};
    std::unique_ptr<World> w_;
};

// --- track and line sections ---

TEST_F(Diagram, TrackSectionTakesTheColourOfItsState) {
    const struct { char state; int colour; } cases[] = {
        {'V', DarkGray}, {'O', Red}, {'Z', Green}, {'P', White}, {'R', Yellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.state));
        // The section is redrawn without clearing in between, so each colour must also cover the
        // one before it. The third point adds a segment from (140,100) to (150,110).
        track(5, c.state, 100, 100, 140, 100, 150, 110);
        drawTrackSection(w(), 5);
        EXPECT_EQ(px(100, 100), c.colour);
        EXPECT_EQ(px(120, 100), c.colour);
        EXPECT_EQ(px(150, 110), c.colour);  // the bend to the third point
    }
}

TEST_F(Diagram, TrackSectionWithoutFurtherPointsDrawsNothingVisible) {
    // The second and third points are 0, 0 and so absent. That leaves no segment to draw, and even
    // the pixel at (100,100) stays black.
    track(5, 'O', 100, 100, 0, 0);
    drawTrackSection(w(), 5);
    EXPECT_TRUE(screenIsBlack());
}

// The pen would still be where the last drawing left it; such a section is not drawn at all.
TEST_F(Diagram, SectionWithoutFirstPointDrawsNothing) {
    // Puts the pen where a mistake would show: if the section were drawn without its first point,
    // a red line would run from (10,10) to (140,100).
    g().moveTo(10, 10);
    track(5, 'O', 0, 0, 140, 100, 150, 110);
    drawTrackSection(w(), 5);
    LineSection& l = w().layout.lineSections[3];
    l.state = LineSectionState::Occupied;
    l.x[1] = 200; l.y[1] = 200;
    drawLineSection(w(), 3);
    EXPECT_TRUE(screenIsBlack());
}

TEST_F(Diagram, LineSectionDrawsASegmentToEachPresentPoint) {
    LineSection& l = w().layout.lineSections[1];
    l.state = LineSectionState::Occupied;
    // Points 3, 5 and 6 are absent. The line goes from (100,100) to (150,100) and, passing over
    // point 3, on to (150,150). The corner lies in both segments, so each of them counts 51
    // pixels.
    const int16_t xs[6] = {100, 150, 0, 150, 0, 0};
    const int16_t ys[6] = {100, 100, 0, 150, 0, 0};
    std::copy(xs, xs + 6, l.x);
    std::copy(ys, ys + 6, l.y);
    drawLineSection(w(), 1);
    EXPECT_EQ(count(100, 100, 150, 100, Red), 51);
    EXPECT_EQ(count(150, 100, 150, 150, Red), 51);  // absent point 3 skipped, pen stays at point 2
    // This pixel lies on the straight way from (100,100) to (150,150), so it would be red if the
    // pen had gone back to the first point after the gap.
    EXPECT_EQ(px(125, 125), Black);

    l.state = LineSectionState::Closed;
    drawLineSection(w(), 1);
    EXPECT_EQ(px(125, 100), Yellow);
}

TEST_F(Diagram, DrawnOnlyLineSectionsAreDottedAndLeaveTheSolidStyle) {
    for (int i : {24, 25, 26}) {
        LineSection& l = w().layout.lineSections[i];
        l.state = LineSectionState::Free;
        l.x[0] = 100; l.y[0] = int16_t(10 * i);
        l.x[1] = 199; l.y[1] = int16_t(10 * i);
        drawLineSection(w(), i);
    }
    EXPECT_EQ(count(100, 240, 199, 240, DarkGray), 100) << "24 is solid";
    for (int y : {250, 260}) {
        int drawn = count(100, y, 199, y, DarkGray);
        EXPECT_GT(drawn, 0) << y;
        EXPECT_LT(drawn, 100) << y;
    }
    // Track sections rely on the solid style being in force.
    track(1, 'V', 100, 300, 199, 300);
    drawTrackSection(w(), 1);
    EXPECT_EQ(count(100, 300, 199, 300, DarkGray), 100);
}

// The depot lines' station ends are both a station's track section and the line's sections,
// on the same pixels: a train on the line shows even when the track under it is drawn free.
TEST_F(Diagram, AFreedDepotLineEndDoesNotHideTheLineSectionOverIt) {
    // The last value is the colour that must win. Over a free depot track a line in state O or R
    // shows; with V or Z the track's own state does, so line Z over track V stays dark grey and
    // not green. Section 5 forms no such pair and ignores the line.
    const struct { int track; int line; char trackState, lineState; int colour; } cases[] = {
        {136, 23, 'V', 'O', Red},    {136, 23, 'V', 'R', Yellow},   {136, 23, 'V', 'V', DarkGray},
        {136, 23, 'V', 'Z', DarkGray}, {136, 23, 'Z', 'V', Green}, {136, 23, 'O', 'V', Red},
        {3, 21, 'V', 'O', Red},      {3, 22, 'V', 'O', Red},
        {5, 23, 'V', 'O', DarkGray},  // an ordinary section leaves whatever line lies under it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + " " + c.trackState + " over line " + std::to_string(c.line) + " " + c.lineState);
        w().layout = LayoutTables{};
        track(c.track, c.trackState, 40, 238, 90, 238);
        LineSection& l = w().layout.lineSections[c.line];
        l.state = static_cast<LineSectionState>(c.lineState);
        l.x[0] = 40; l.y[0] = 238;
        l.x[1] = 90; l.y[1] = 238;
        // The track is drawn here but not the line, so red or yellow over a free track must come
        // from drawTrackSection itself looking at the line's state.
        drawTrackSection(w(), c.track);
        EXPECT_EQ(count(40, 238, 90, 238, c.colour), 51);
    }
}

// --- signals ---

TEST_F(Diagram, SignalWithoutShapeDrawsNothingInAnyState) {
    // Nothing is cleared between the ids and states, so the one look at the end covers all 25
    // combinations.
    for (int id : {0, 45, 101, 200, 251}) {
        for (char state : {'S', 'W', 'V', 'P', 'Q'}) {
            signal(1, id, 'L', state, 100, 100);
            drawSignal(w(), 1);
        }
    }
    // Id 1 has a shape with L or P, so here the direction alone keeps it from being drawn.
    signal(2, 1, 'X', 'V', 200, 100);  // a direction that is neither L nor P
    drawSignal(w(), 2);
    EXPECT_TRUE(screenIsBlack());
}

TEST_F(Diagram, TrianglePointsByIdAndDirection) {
    // The base of a left-pointing triangle stands at x + 2, of a right-pointing one at x - 2.
    const struct { int id; char direction; bool left; } cases[] = {
        {1, 'L', true},    {1, 'P', false},   {39, 'L', true},  {201, 'P', false}, {217, 'L', true},
        {250, 'P', false}, {40, 'L', false},  {41, 'P', true},  {216, 'L', false}, {216, 'P', true},
    };
    // Ids 40, 41 and 216 point against the common rule: id 1 with L points left, while 40 and 216
    // with L point right, and 41 and 216 with P point left.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + c.direction);
        g().clear();
        signal(1, c.id, c.direction, 'S', 100, 100);
        drawSignal(w(), 1);
        // For a signal at x 100 the left-pointing triangle has its tip at 99 and its base at 102;
        // the right-pointing one is the mirror image, with its base at 98 and its tip at 101.
        int base = c.left ? 102 : 98, tip = c.left ? 99 : 101;
        EXPECT_EQ(count(base, 97, base, 103, DarkGray), 7);
        EXPECT_EQ(px(tip, 100), DarkGray);
        // In state S outline and body are both dark grey, so another colour in the box would be a
        // left-over or a wrong fill.
        EXPECT_EQ(nonBlack(97, 96, 103, 104), count(97, 96, 103, 104, DarkGray));
        EXPECT_EQ(count(c.left ? 98 : 97, 96, c.left ? 98 : 97, 104, DarkGray), 0) << "beyond the tip";
    }
}

TEST_F(Diagram, SignalBodyAndOutlineColoursFollowTheState) {
    const struct { char state; int body, outline; } cases[] = {
        {'S', DarkGray, DarkGray}, {'W', DarkGray, Green}, {'Q', DarkGray, Green},
        {'V', Green, Green},       {'P', White, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.state));
        signal(1, 5, 'L', c.state, 100, 100);
        drawSignal(w(), 1);
        EXPECT_EQ(px(102, 100), c.outline);  // base
        EXPECT_EQ(px(101, 98), c.outline);   // upper edge
        EXPECT_EQ(px(101, 100), c.body);     // inside
        signal(2, 5, 'P', c.state, 200, 100);
        drawSignal(w(), 2);
        EXPECT_EQ(px(198, 100), c.outline);
        EXPECT_EQ(px(199, 100), c.body);
    }
}

TEST_F(Diagram, DotMarkSitsAboveForLAndBelowForPInDarkGrey) {
    g().setColor(Yellow);  // dot marks do not take the colour that happens to be set
    // With y 100 the L mark is centred on row 96 with its stem at x + 3, and the P mark on row 104
    // with its stem at x - 3. The second signal is in state V, which turns a triangle green but
    // leaves a dot mark dark grey.
    signal(1, 51, 'L', 'S', 100, 100);
    signal(2, 100, 'P', 'V', 200, 100);
    drawSignal(w(), 1);
    drawSignal(w(), 2);
    EXPECT_EQ(count(103, 95, 103, 97, DarkGray), 3);  // stem
    EXPECT_GT(count(99, 95, 101, 97, DarkGray), 0);   // ring around (100, 96)
    EXPECT_EQ(count(197, 103, 197, 105, DarkGray), 3);
    EXPECT_GT(count(199, 103, 201, 105, DarkGray), 0);
    EXPECT_EQ(nonBlack(90, 98, 110, 110), 0) << "the L mark stays above its row";
    EXPECT_EQ(nonBlack(190, 90, 210, 102), 0) << "the P mark stays below its row";
}

// --- standing trains ---

TEST_F(Diagram, StandingTrainShowsRedTrackNumberAndDepartureDot) {
    const struct { char stage; int dot; } cases[] = {{'D', Red}, {'C', DarkGray}, {'B', Yellow}, {'A', Black}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.stage));
        g().clear();
        track(1, 'V', 566, 262, 615, 262);
        stationTrack(1, 101, 1, 'D', "8102", c.stage);
        if (c.stage == 'A') paint(570, 258, 580, 266, White);  // an earlier dot to erase
        drawStandingTrain(w(), 101);
        // Stage A has no dot and the dot of stage D is as red as the track, so both use Red and
        // the sum below leaves out the second count. For C and B, red and dot pixels together must
        // make up whatever is not black among the 50 pixels from 566 to 615.
        const int dotColour = c.dot == Black ? Red : c.dot;
        EXPECT_EQ(count(566, 262, 615, 262, Red) + (dotColour == Red ? 0 : count(566, 262, 615, 262, dotColour)),
                  50 - count(566, 262, 615, 262, Black))
            << "the track is red wherever the dot and the number leave it visible";
        EXPECT_EQ(px(567, 262), Red);
        EXPECT_EQ(px(615, 262), Red);
        // The number is 4 characters of 6 pixels each and ends at 566 + 40 = 606, so it starts at
        // 582. The dot is centred 5 pixels to the left of that, at 566 + 35 - 24 = 577.
        const int dotX = 566 + 35 - 6 * 4;
        EXPECT_EQ(px(dotX, 260), c.dot);  // above the track line, inside the dot
        {
            // The number in red ending at x1 + 40, on its cleared box.
            auto ref = reference();
            Graphics& r = ref->gfx();
            r.setFillStyle(EmptyFill, Black);
            r.bar(566 + 40 - 26, 258, 606, 266);
            r.setColor(Red);
            r.setTextStyle(SmallFont, 4);
            r.outText(566 + 40 - 24, 256, "8102");
            EXPECT_TRUE(sameRegion(*ref, 566 + 40 - 26, 256, 606, 266)) << "the number";
        }
        // The label of a track is dark grey, and none may show while a train stands there. The
        // area begins to the right of the dot, which is dark grey itself in stage C.
        EXPECT_EQ(count(583, 258, 591, 266, DarkGray), 0) << "no track label";
        if (c.stage == 'A') {
            EXPECT_EQ(count(570, 258, 580, 266, White), 0);
        }
    }
}

TEST_F(Diagram, OnlyRunningTracksShowAStandingTrain) {
    track(1, 'V', 566, 262, 615, 262);
    // A train shows on tracks of kind D. The tracks in this loop have a train number and a valid
    // section, so the kind alone must keep the screen black; after the loop it is the empty number
    // and then the unknown id.
    for (char kind : {'S', 'T', 'X'}) {
        stationTrack(1, 101, 1, kind, "8102", 'D');
        drawStandingTrain(w(), 101);
    }
    stationTrack(1, 101, 1, 'D', "", 'D');
    drawStandingTrain(w(), 101);
    drawStandingTrain(w(), 140);  // no station track carries this id
    EXPECT_TRUE(screenIsBlack());
}

// --- track-number labels ---

TEST_F(Diagram, TrackLabelIsWrittenInDarkGreyAndHiddenInBlack) {
    paint(140, 198, 159, 206, White);
    showTrackNumber(w(), 122, true);
    EXPECT_EQ(count(140, 198, 159, 206, White), 0) << "the box is cleared";
    int written = count(140, 198, 159, 206, DarkGray);
    EXPECT_GT(written, 0);
    // The wider area holds no more coloured pixels than the box, so no part of the text falls
    // outside it, where hiding the label could leave it behind.
    EXPECT_EQ(nonBlack(135, 190, 165, 210), written) << "the text stays near its box";

    // The same label text as the reference writes it: "11a" at (141, 196).
    auto ref = reference();
    ref->gfx().setColor(DarkGray);
    ref->gfx().setTextStyle(SmallFont, 4);
    ref->gfx().outText(141, 196, "11a");
    EXPECT_TRUE(sameRegion(*ref, 140, 198, 159, 206));

    showTrackNumber(w(), 122, false);
    EXPECT_EQ(nonBlack(140, 198, 159, 206), 0);
}

TEST_F(Diagram, SectionWithoutLabelDrawsNothing) {
    // 0 and 149 lie just outside the track sections 1 to 148, so a number that names no section
    // must be accepted and ignored as well.
    for (int section : {0, 3, 120, 149}) {
        showTrackNumber(w(), section, true);
        showTrackNumber(w(), section, false);
    }
    EXPECT_TRUE(screenIsBlack());
}

// --- line train lists ---

// A line is the run of line sections the railway chains together between two stations: one
// train list and one direction flag for all of them. The flag a section answers to is the one
// route setting claims for the exits onto it, or a train would be driven by another line's flag.
TEST(LineOfSection, IsTheChainOfSectionsBetweenTwoStationsAndTheFlagItsExitsClaim) {
    const char* env = std::getenv("STAVADLO_DATA");
    // The data of the build tree serves when the environment names no other directory. This test
    // needs the railway's own tables, unlike the drawing tests, which fill theirs by hand.
    Files data(env ? env : STAVADLO_BINARY_DIR "/share/stavadlo");
    auto layout = std::make_unique<LayoutTables>();
    readLayoutFiles(data, *layout);

    // The chains of the data: sections that name each other as neighbours.
    int chain[lineSectionCount + 1] = {};
    // Each section starts as a chain of its own, pointing to itself. Joining makes the root of one
    // chain point to the root of another, so two sections belong together when root() gives the
    // same number for both.
    for (int k = 1; k <= 24; ++k) chain[k] = k;
    auto root = [&](int k) {
        while (chain[k] != k) k = chain[k];
        return k;
    };
    // Neighbours outside 1 to 24 are passed over, so a chain ends there. Both directions are
    // followed, and a pair that is already joined stays as it is, because its root is just set to
    // itself again.
    for (int k = 1; k <= 24; ++k)
        for (int next : {layout->lineSections[k].nextP, layout->lineSections[k].nextL})
            if (1 <= next && next <= 24) chain[root(next)] = root(k);
    int chains = 0;
    for (int k = 1; k <= 24; ++k) chains += root(k) == k;
    EXPECT_EQ(chains, lineCount);
    for (int k = 1; k <= 24; ++k) {
        EXPECT_GE(lineOfSection(k), 1) << k;
        EXPECT_LE(lineOfSection(k), lineCount) << k;
        // Comparing each pair finds both a line split in two and two lines run together. This
        // fixes the grouping but not which number a line has; the claim rules below tie the
        // numbers down.
        for (int j = 1; j <= 24; ++j)
            EXPECT_EQ(lineOfSection(k) == lineOfSection(j), root(k) == root(j)) << "sections " << k << " and " << j;
    }

    for (const LineClaimRule& rule : lineClaimRules)
        for (int k : rule.freeSections)
            if (k != 0) {
                EXPECT_EQ(lineOfSection(k), int(rule.line)) << "exits from " << int(rule.firstStart) << " onto " << k;
            }

    // The two sections that are only drawn, and what is no line section at all.
    for (int k : {-1, 0, 25, 26, 27}) EXPECT_EQ(lineOfSection(k), 0) << k;
}

TEST_F(Diagram, LineTrainListOrdersByDirectionAndListsEachTrainOnce) {
    struct Case {
        const char* what;
        int line, drawnSection;
        std::vector<const char*> numbers;  // trains in the line's sections, ascending
        char direction;
        std::vector<const char*> expected;  // rows of the box
    };
    const Case cases[] = {
        {"empty line", 1, 1, {"", ""}, '0', {}},
        {"one train, flag L", 1, 2, {"8102", ""}, 'L', {"8102"}},
        {"two-section line P: second section's train first", 1, 1, {"8102", "8104"}, 'P', {"8104", "8102"}},
        {"two-section line P, train in the first section only", 2, 3, {"8102", ""}, 'P', {"8102"}},
        {"train in two neighbouring sections", 4, 8, {"8203", "8203", ""}, 'L', {"8203"}},
        {"train in the last two sections", 4, 7, {"", "8205", "8205"}, '0', {"8205"}},
        {"three trains, flag P reverses", 6, 14, {"8101", "8103", "N8105"}, 'P', {"N8105", "8103", "8101"}},
        {"three trains, flag L", 7, 15, {"8101", "8103", "8105"}, 'L', {"8101", "8103", "8105"}},
        {"gap in the middle closes", 8, 20, {"8001", "", "8003"}, 'L', {"8001", "8003"}},
    };
    const int anchors[][2] = {{0, 0}, {565, 360}, {385, 360}, {200, 360}, {210, 300},
                              {0, 360}, {435, 150}, {245, 150}, {0, 260}};
    const int firstSection[] = {0, 1, 3, 5, 7, 10, 12, 15, 18};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new World starts with empty tables, so the trains of the row before are not listed
        // again.
        w_ = std::make_unique<World>(pc_);
        const int x = anchors[c.line][0], y = anchors[c.line][1];
        paint(x, y - 4, x + 35, y + 26, White);  // an old list
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            w().layout.lineSections[firstSection[c.line] + int(i)].trainNumber = c.numbers[i];
        w().ilk.lineDirections[c.line] = static_cast<LineDirection>(c.direction);
        drawLineTrainList(w(), c.drawnSection, w().ilk.lineDirections);

        auto ref = reference();
        Graphics& r = ref->gfx();
        r.setColor(White);
        for (int yy = y - 4; yy <= y + 26; ++yy)
            for (int xx = x; xx <= x + 35; ++xx) r.putPixel(xx, yy, White);
        r.setFillStyle(EmptyFill, Black);
        // The box depends on the trains listed: it reaches y + 24 for three and y + 18 for fewer,
        // even on a line with three sections, as the row with the gap shows. What lies below the
        // box stays white on both screens.
        r.bar(x, y - 4, x + 35, c.expected.size() == 3 ? y + 24 : y + 18);
        r.setColor(LightCyan);
        r.setTextStyle(SmallFont, 4);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            std::string_view e = c.expected[i];
            r.outText(x + 35 - 6 * int(e.size()), y - 6 + 10 * int(i), e);
        }
        EXPECT_TRUE(sameRegion(*ref, std::max(0, x - 10), y - 10, x + 45, y + 30));
    }
}

TEST_F(Diagram, DepotLinesHaveNoTrainList) {
    for (int k : {21, 22, 23, 24, 25, 26, 0}) {
        // The number gives each section something to show, so a black screen cannot be put down to
        // empty sections. 0 names no line section and is passed on just to be ignored.
        if (k >= 1 && k <= 26) w().layout.lineSections[k].trainNumber = "1001";
        drawLineTrainList(w(), k, w().ilk.lineDirections);
    }
    EXPECT_TRUE(screenIsBlack());
}

// --- entry train numbers ---

TEST_F(Diagram, EntryTrainNumberIsWrittenInGreenEndingAt40) {
    track(23, 'Z', 476, 346, 520, 346);
    paint(476, 342, 516, 350, White);
    drawEntryTrainNumber(w(), 23, "8102");
    EXPECT_EQ(count(476 + 40 - 26, 342, 516, 350, White), 0) << "the number's box is cleared";
    {
        auto ref = reference();
        Graphics& r = ref->gfx();
        for (int y = 342; y <= 350; ++y)
            for (int x = 476; x <= 516; ++x) r.putPixel(x, y, White);
        r.setFillStyle(EmptyFill, Black);
        r.bar(476 + 40 - 26, 342, 516, 350);
        r.setColor(Green);
        r.setTextStyle(SmallFont, 4);
        r.outText(476 + 40 - 24, 340, "8102");
        EXPECT_TRUE(sameRegion(*ref, 470, 334, 526, 356)) << "the number, green, ending at x1 + 40";
    }
    // The box starts at 476 + 40 - 26 = 490, so the 14 columns from 476 to 489 keep their white in
    // nine rows, 126 pixels.
    EXPECT_EQ(count(476, 342, 476 + 40 - 27, 350, White), (40 - 26) * 9) << "left of the box untouched";
    EXPECT_EQ(count(517, 342, 520, 350, Green), 0);
}

TEST_F(Diagram, EntryTrainNumberOfAnExitRouteDrawsNothing) {
    drawEntryTrainNumber(w(), 201, "8102");  // line section 1
    EXPECT_TRUE(screenIsBlack());
}

// --- direction indicators ---

TEST_F(Diagram, DirectionArrowsFollowTheFlags) {
    // l and p are the characters written for the two directions, and they depend on the box: flags
    // 1 and 2 have them the other way round. Flag 5 has two boxes, one at each side of the screen,
    // and both must follow it.
    struct Box { int flag, x1, y1, x2, y2, gx, gy; char l, p; };
    const Box boxes[] = {
        {1, 528, 283, 538, 293, 530, 285, 27, 26}, {2, 400, 331, 410, 341, 402, 333, 26, 27},
        {5, 0, 331, 10, 341, 0, 333, 26, 27},      {5, 628, 127, 638, 137, 630, 129, 26, 27},
        {8, 6, 216, 16, 226, 8, 218, 24, 25},      {9, 620, 220, 630, 230, 622, 222, 27, 26},
        {10, 65, 220, 75, 230, 67, 222, 26, 27},
    };
    for (char flag : {'L', 'P', '0'}) {
        SCOPED_TRACE(std::string(1, flag));
        for (const Box& b : boxes) paint(b.x1, b.y1, b.x2, b.y2, White);
        for (int i = 1; i <= lineCount; ++i) w().ilk.lineDirections[i] = static_cast<LineDirection>(flag);
        drawLineDirections(w(), w().ilk.lineDirections);

        auto ref = reference();
        ref->gfx().setColor(LightGreen);
        ref->gfx().setTextStyle(DefaultFont, 1);
        for (const Box& b : boxes) {
            SCOPED_TRACE(b.flag);
            EXPECT_EQ(count(b.x1, b.y1, b.x2, b.y2, White), 0);
            // Without a direction the box is still cleared, but no arrow is written in it.
            if (flag == '0') {
                EXPECT_EQ(nonBlack(b.x1, b.y1, b.x2, b.y2), 0);
                continue;
            }
            const char glyph = flag == 'L' ? b.l : b.p;
            ref->gfx().outText(b.gx, b.gy, std::string_view(&glyph, 1));
            EXPECT_GT(count(b.x1, b.y1, b.x2, b.y2, LightGreen), 0);
            EXPECT_TRUE(sameRegion(*ref, b.x1, b.y1, b.x2, b.y2));
        }
    }
}

// What may happen to the screen between two drawings of the directions, in a run: other
// drawing over a box, beside it, over all of them, a readout kept over one, the whole screen
// cleared, the style left otherwise.
void disturb(Graphics& g, int what) {
    switch (what % 9) {
        case 0: g.putPixel(533, 288, Red); break;             // inside flag 1's box, under its arrow
        case 1: g.putPixel(539, 288, Red); break;             // just right of it
        case 2: g.setFillStyle(SolidFill, Blue); g.bar(0, 120, 639, 345); break;
        case 3: g.setFillStyle(EmptyFill, Black); g.bar(400, 331, 410, 341); break;  // flag 2's box blank
        case 4: g.setColor(Yellow); g.setTextStyle(SmallFont, 4); g.outText(214, 329, "8102"); break;
        case 5: g.setFillStyle(SolidFill, DarkGray); g.setColor(White); g.setTextStyle(DefaultFont, 1);
                g.deferReadout(1, 620, 218, 638, 232, 622, 222, "x"); break;  // over flag 9's box, kept
        case 6: g.clear(); break;
        case 7: g.setColor(Magenta); g.setTextStyle(TriplexFont, 4); break;
        default: break;
    }
}

TEST_F(Diagram, DirectionBoxesLeftAloneAreThoseDrawingEveryBoxWouldGive) {
    // The same run on a screen that trusts nothing kept and so draws every box every time.
    auto ref = reference();
    ref->gfx().trustKeptAreas(false);
    // The fixed seed makes each run the same, so the step named in a failure can be reached again.
    // The unsigned product wraps round, which the generator relies on.
    uint32_t random = 12345;
    for (int step = 0; step < 400; ++step) {
        random = random * 1103515245u + 12345u;
        // A few flags change at a time, as routes are set and lines cleared.
        for (World* v : {&w(), ref.get()}) {
            // Both worlds choose from the same random number and so get the same changes.
            // Different shifts of it decide whether a flag changes, which one and to what. About
            // one step in three changes a flag, and about one in four disturbs the screen.
            if ((random >> 8) % 3 == 0) v->ilk.lineDirections[1 + (random >> 12) % lineCount] =
                static_cast<LineDirection>("LP0"[(random >> 20) % 3]);
            if ((random >> 16) % 4 == 0) disturb(v->gfx(), int(random >> 24));
            drawLineDirections(*v, v->ilk.lineDirections);
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(std::equal(g().pixels(), g().pixels() + Graphics::width * Graphics::height, ref->gfx().pixels()));
        // A box left undrawn must still leave colour, fill and font as drawing it would have done,
        // or whatever is drawn next would depend on which boxes were skipped.
        ASSERT_EQ(g().color(), ref->gfx().color());
        ASSERT_EQ(g().fillPattern(), ref->gfx().fillPattern());
        ASSERT_EQ(g().fillColor(), ref->gfx().fillColor());
        ASSERT_EQ(g().font(), ref->gfx().font());
        ASSERT_EQ(g().fontSize(), ref->gfx().fontSize());
    }
}

// --- fixed decorations ---

TEST_F(Diagram, StaticDiagramDrawsTicksLabelsAndBoxes) {
    g().setLineStyle(DottedLine);  // left by some other screen
    // The drawing has to set the solid style itself: the unbroken runs of 5, 21 and 16 pixels
    // counted below would have gaps with the dotted one.
    drawStaticDiagram(w());
    EXPECT_EQ(count(615, 260, 615, 264, DarkGray), 5) << "tick mark";
    EXPECT_EQ(count(177, 248, 177, 252, DarkGray), 5) << "last tick mark";
    EXPECT_GT(count(515, 214, 590, 224, LightGray), 0) << "LIPOVEC-HORY";
    EXPECT_GT(count(45, 219, 60, 229, LightGray), 0) << "RD of the Kosno depot";
    EXPECT_GT(count(18, 405, 41, 412, DarkGray), 0) << "RVC";
    EXPECT_EQ(count(85, 124, 105, 124, Brown), 21) << "brown box outline";
    EXPECT_EQ(count(620, 248, 620, 263, Brown), 16) << "brown box outline";
    EXPECT_GT(count(86, 125, 104, 133, Black), 0) << "hatched, not solid";
    EXPECT_GT(count(86, 125, 104, 133, Brown), 0) << "hatched, not empty";
    EXPECT_EQ(count(102, 308, 117, 308, Yellow), 16) << "yellow box outline";
    EXPECT_GT(count(12, 331, 20, 345, DarkGray), 0) << "end marks";
}

// --- the pointer ---

TEST_F(Diagram, EveryOperationShowsThePointerAgain) {
    // The pointer is shown once before the calls. If an operation left it hidden, the first
    // expectation below would fail; if one showed it more often than it hid it, the single
    // hidePointer() at the end would not be enough to hide it.
    pc_.showPointer();
    track(1, 'V', 566, 262, 615, 262);
    w().layout.lineSections[1].x[0] = 10;
    w().layout.lineSections[1].y[0] = 10;
    signal(1, 1, 'L', 'S', 100, 100);
    stationTrack(1, 101, 1, 'D', "8102", 'D');
    drawTrackSection(w(), 1);
    drawLineSection(w(), 1);
    drawSignal(w(), 1);
    drawStandingTrain(w(), 101);
    showTrackNumber(w(), 1, true);
    drawLineTrainList(w(), 1, w().ilk.lineDirections);
    drawEntryTrainNumber(w(), 1, "");
    drawLineDirections(w(), w().ilk.lineDirections);
    drawStaticDiagram(w());
    EXPECT_TRUE(pc_.pointerVisible());
    pc_.hidePointer();
    EXPECT_FALSE(pc_.pointerVisible()) << "an operation showed the pointer once too often";
}

}  // namespace
