// Loading of the four layout files from a temporary working directory written with the
// record encoders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/world.h"
#include "layout/diagram.h"
#include "layout/records.h"
#include "platform/headless.h"
#include "tests/support/scratch_dir.h"

namespace {

// The name joins the running suite and test, so two tests do not share layout files.
// current_test_info() is null when no test is running, so call this only from a test or from its
// fixture's constructor.
std::string freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return scratchDir("layout-" + std::string(info->test_suite_name()) + "-" + info->name()).string();
}

// The state is given as its character code and cast to the enum: the tests below read 'V' back as
// Free and 'O' as Occupied. A section with only two points leaves x3 and y3 at 0.
TrackSection track(char state, int x1, int y1, int x2, int y2, int x3 = 0, int y3 = 0) {
    TrackSection s;
    s.state = static_cast<TrackSectionState>(state);
    s.occupyTime = idleTime;
    s.freeTime = idleTime;
    s.length = 100;
    s.x1 = int16_t(x1); s.y1 = int16_t(y1);
    s.x2 = int16_t(x2); s.y2 = int16_t(y2);
    s.x3 = int16_t(x3); s.y3 = int16_t(y3);
    return s;
}

// Only the first two points are set; the rest keep the defaults of LineSection. nextP and nextL
// hold either a line section number or a signal id, as in the fixture's 2 and 201, and 0 is
// accepted too.
LineSection line(int x1, int y1, int x2, int y2, int nextP, int nextL) {
    LineSection s;
    s.state = LineSectionState::Free;
    s.occupyTime = idleTime;
    s.freeTime = idleTime;
    s.length = 2000;
    // Arrays count from 0 but the loader's messages count points from 1, so a fault in x[5] is
    // reported as "x6".
    s.x[0] = int16_t(x1); s.y[0] = int16_t(y1);
    s.x[1] = int16_t(x2); s.y[1] = int16_t(y2);
    s.nextP = uint8_t(nextP);
    s.nextL = uint8_t(nextL);
    return s;
}

// The id and section are narrowed to one byte, so a test value must stay within 255 to reach the
// file unchanged. The out-of-range section 149 still fits.
Signal signal(int id, char direction, int section, int x, int y) {
    Signal s;
    s.elementId = uint8_t(id);
    s.direction = static_cast<Direction>(direction);
    s.state = SignalState::Stop;
    s.section = uint8_t(section);
    s.x = int16_t(x);
    s.y = int16_t(y);
    return s;
}

StationTrack stationTrack(int section, int id, int station, const char* label) {
    StationTrack t;
    t.section = uint8_t(section);
    t.elementId = uint8_t(id);
    // Both exit slots name signal 1, which the fixture and the full table contain. One of the
    // range cases replaces it with 201, an id the loader must refuse here.
    t.exitSignalL = 1;
    t.exitSignalP = 1;
    t.stationIndex = uint8_t(station);
    t.trackKind = 'D';
    t.trackLabel = label;
    t.departureState = DepartureStage::Ready;
    t.departureTime = idleTime;
    return t;
}

// A tiny railway: station Lipovec-Hory's two labelled tracks 1 and 2 (track 2 occupied), one
// throat section, two line sections, an exit signal, an entry signal, a dot mark.
struct Fixture {
    // Vectors count from 0 while tables and error messages count from 1: stu[0] is record 1 and
    // lands in trackSections[1].
    std::vector<TrackSection> stu = {track('V', 566, 262, 615, 262), track('O', 566, 250, 615, 250),
                                     track('Z', 540, 262, 560, 262, 565, 250)};
    // The two sections are chained: section 1 leads to section 2 and signal 201, section 2 to
    // signal 202 and back to section 1. No record for signal 202 is written, and the fixture is
    // still expected to load.
    std::vector<LineSection> tru = {line(490, 262, 462, 262, 2, 201), line(460, 262, 440, 262, 202, 1)};
    // The meaning of the section field depends on the id: signals 1 and 51 refer to track
    // sections, signal 201 to a line section. The two kinds have different limits, which the range
    // cases test separately.
    std::vector<Signal> nav = {signal(1, 'P', 1, 561, 262), signal(201, 'L', 1, 495, 262),
                               signal(51, 'L', 3, 519, 262)};
    std::vector<StationTrack> dok = {stationTrack(1, 101, 1, "1"), stationTrack(2, 102, 1, "2")};

    // Each encoder adds its record to the end of the same buffer, so a file is just records back
    // to back with no header. An empty vector therefore gives a file of zero bytes.
    template <class R, class Enc>
    static Bytes encodeAll(const std::vector<R>& records, Enc encode) {
        Bytes b;
        for (const R& r : records) encode(r, b);
        return b;
    }
    // Writes all four files. Tests that damage one file call this first and then overwrite or
    // remove that file, so the other three remain valid.
    void write(Files& f) const {
        f.writeAll("KVA.STU", encodeAll(stu, encodeTrackSection));
        f.writeAll("KVA.TRU", encodeAll(tru, encodeLineSection));
        f.writeAll("KVA.NAV", encodeAll(nav, encodeSignal));
        f.writeAll("KVA.DOK", encodeAll(dok, encodeStationTrack));
    }
};

class LayoutLoad : public ::testing::Test {
protected:
    LayoutLoad() : pc_(freshDir(), CalendarDate{2001, 6, 10}, 0), w_(std::make_unique<World>(pc_)) {}

    World& w() { return *w_; }
    Files& files() { return w_->files(); }

    // Runs the loader on a broken file set: it must end the program, report one line naming
    // the file, and leave the screen and the tables as they were.
    std::string loadExpectingFailure() {
        Graphics& g = w().gfx();
        g.putPixel(320, 240, White);  // stands for whatever was on screen before
        ::testing::internal::CaptureStderr();
        // Stays 0 if the loader returns normally, so the check below fails when no ProgramExit was
        // thrown.
        int code = 0;
        try {
            loadLayout(*w().pc, w().layout);
        } catch (const ProgramExit& e) {
            code = e.code;
        }
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(code, 0);
        EXPECT_EQ(g.getPixel(320, 240), White) << "the screen was cleared or drawn on";
        // The fixture's first track record has a state other than None, so entry 1 shows whether
        // anything was stored. This holds even when the fault is in a later file, so the loader
        // must check every file before filling a table. The World must not have loaded a layout
        // earlier.
        EXPECT_EQ(w().layout.trackSections[1].state, TrackSectionState::None) << "a record was stored";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        return err;
    }

    // Declared before w_ because the World is built from it; members are destroyed in reverse
    // order, so the platform also outlives the World.
    HeadlessPlatform pc_;
    std::unique_ptr<World> w_;
};

TEST_F(LayoutLoad, RecordsBecomeTableEntriesInFileOrderAndTheRestStaysZero) {
    Fixture fx;
    fx.write(files());
    loadLayout(*w().pc, w().layout);
    const LayoutTables& t = w().layout;

    EXPECT_EQ(t.trackSections[2].state, TrackSectionState::Occupied);
    EXPECT_EQ(t.trackSections[3].x3, 565);
    EXPECT_EQ(t.trackSections[1].occupyTime, idleTime);
    EXPECT_EQ(t.lineSections[1].nextL, 201);
    EXPECT_EQ(t.lineSections[2].x[1], 440);
    EXPECT_EQ(t.signals[3].elementId, 51);
    EXPECT_EQ(t.stationTracks[2].elementId, 102);
    EXPECT_EQ(t.stationTracks[2].trackLabel, "2");

    // The fixture has three track, two line, three signal and two station track records, so
    // entries 4, 3, 4 and 3 are the first ones past the data. Loaded records carry idleTime, while
    // these must still read 0.
    EXPECT_EQ(t.trackSections[4].state, TrackSectionState::None);
    EXPECT_EQ(t.trackSections[4].occupyTime, 0);
    EXPECT_EQ(t.lineSections[3].length, 0);
    EXPECT_EQ(t.signals[4].elementId, 0);
    EXPECT_EQ(t.stationTracks[3].section, 0);
    EXPECT_EQ(t.stationTracks[53].elementId, 0);
}

TEST_F(LayoutLoad, FullTablesLoad) {
    Fixture fx;
    fx.stu.assign(trackSectionCount, track('V', 10, 10, 20, 10));
    fx.tru.assign(lineSectionCount, line(10, 20, 20, 20, 0, 0));
    // Ids are used once in a table, so every entry has its own.
    fx.nav.clear();
    for (int i = 1; i <= signalCount; ++i) fx.nav.push_back(signal(i, 'L', 1, 10, 30));
    fx.dok.clear();
    // These values sit on their upper limits: section 148, station 11 and ids 101 to 153. The
    // range cases below show 149, 12 and 154 being refused.
    for (int i = 1; i <= stationTrackCount; ++i) fx.dok.push_back(stationTrack(148, 100 + i, 11, "x"));
    fx.write(files());
    loadLayout(*w().pc, w().layout);
    // The indexes 148, 26, 86 and 53 are the last entries of their tables, so an off-by-one in the
    // loader's limit would show here.
    EXPECT_EQ(w().layout.trackSections[148].state, TrackSectionState::Free);
    EXPECT_EQ(w().layout.lineSections[26].x[0], 10);
    EXPECT_EQ(w().layout.signals[86].elementId, 86);
    EXPECT_EQ(w().layout.stationTracks[53].stationIndex, 11);
}

TEST_F(LayoutLoad, EmptyFilesLoadNothingAndDrawOnlyTheFixedParts) {
    Fixture{{}, {}, {}, {}}.write(files());
    loadLayout(*w().pc, w().layout);
    EXPECT_EQ(w().layout.trackSections[1].state, TrackSectionState::None);
    EXPECT_EQ(w().layout.signals[1].elementId, 0);

    // The same screen as the fixed decorations alone.
    HeadlessPlatform other(files().workDir(), CalendarDate{2001, 6, 10}, 0);
    // This second World never calls the loader, so its screen holds the fixed decorations only,
    // and any pixel drawn for a record that does not exist would make the comparison fail.
    auto reference = std::make_unique<World>(other);
    drawStaticDiagram(*reference);
    const uint8_t* a = w().gfx().pixels();
    const uint8_t* b = reference->gfx().pixels();
    EXPECT_TRUE(std::equal(a, a + Graphics::width * Graphics::height, b));
}

TEST_F(LayoutLoad, ElementsAreDrawnAndFreeTracksShowTheirNumbers) {
    Fixture fx;
    fx.write(files());
    Graphics& g = w().gfx();
    g.putPixel(5, 470, White);  // loading starts from a cleared screen
    loadLayout(*w().pc, w().layout);
    EXPECT_EQ(g.getPixel(5, 470), Black);
    // x 570 lies on the track, which runs from 566 to 615, but left of the label box that starts
    // at 583, so the label cannot affect this pixel.
    EXPECT_EQ(g.getPixel(570, 262), DarkGray);  // free track 1
    EXPECT_EQ(g.getPixel(570, 250), Red);       // occupied track 2
    EXPECT_EQ(g.getPixel(475, 262), DarkGray);  // line section 1
    EXPECT_EQ(g.getPixel(559, 262), DarkGray);  // exit signal 1's base

    auto countIn = [&](int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += g.getPixel(x, y) == colour;
        return n;
    };
    // Track 1 is free: its label "1" is written over it; track 2 is occupied: no label.
    EXPECT_GT(countIn(583, 258, 591, 266, DarkGray), 0);
    EXPECT_EQ(countIn(583, 246, 591, 254, DarkGray), 0);
}

TEST_F(LayoutLoad, TruncatedTrackFileEndsTheProgramNamingTheFile) {
    Fixture fx;
    fx.write(files());
    Bytes stu = Fixture::encodeAll(fx.stu, encodeTrackSection);
    // Cuts into the third record only. The first two are still whole, yet the loader must refuse
    // the file rather than load them.
    stu.resize(stu.size() - 3);
    files().writeAll("KVA.STU", stu);
    EXPECT_NE(loadExpectingFailure().find("KVA.STU"), std::string::npos);
}

TEST_F(LayoutLoad, MoreRecordsThanTheTableHoldsEndTheProgram) {
    Fixture fx;
    // All 87 copies share id 1, but the message must name record 87, the first that does not fit
    // into 86 entries.
    fx.nav.assign(signalCount + 1, signal(1, 'P', 1, 561, 262));
    fx.write(files());
    std::string err = loadExpectingFailure();
    EXPECT_NE(err.find("KVA.NAV"), std::string::npos) << err;
    EXPECT_NE(err.find("record 87"), std::string::npos) << err;
}

// A fault in the last file read must still keep the first files from being drawn.
TEST_F(LayoutLoad, FieldsOutOfRangeEndTheProgramNamingFileRecordAndField) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything. Each
        // changes a single record of an otherwise valid fixture, so the reported fault can only be
        // the intended one.
        void (*spoil)(Fixture&);
        const char* file;
        const char* record;
        const char* field;
    };
    // Many values are the first ones outside their range: 640 and 480 for the screen, 149 for
    // track sections, 154 for station track ids. For neighbours, 200 is refused while the
    // fixture's 201 is accepted.
    const Case cases[] = {
        {"station signal guarding no track section", [](Fixture& f) { f.nav[1] = signal(3, 'L', 149, 10, 10); },
         "KVA.NAV", "record 2", "section"},
        {"station signal with section 0", [](Fixture& f) { f.nav[0].section = 0; }, "KVA.NAV", "record 1",
         "section"},
        {"line signal beyond the simulated line sections", [](Fixture& f) { f.nav[1].section = 25; }, "KVA.NAV",
         "record 2", "section"},
        {"signal off the screen", [](Fixture& f) { f.nav[2].y = 480; }, "KVA.NAV", "record 3", "y"},
        {"track point off the screen", [](Fixture& f) { f.stu[2].x3 = 640; }, "KVA.STU", "record 3", "x3"},
        {"negative track point", [](Fixture& f) { f.stu[0].y1 = -1; }, "KVA.STU", "record 1", "y1"},
        {"line point off the screen", [](Fixture& f) { f.tru[1].x[5] = 700; }, "KVA.TRU", "record 2", "x6"},
        {"line neighbour in the gap between sections and signals", [](Fixture& f) { f.tru[0].nextP = 25; },
         "KVA.TRU", "record 1", "nextP"},
        {"line neighbour 200", [](Fixture& f) { f.tru[1].nextL = 200; }, "KVA.TRU", "record 2", "nextL"},
        {"station track on no track section", [](Fixture& f) { f.dok[1].section = 0; }, "KVA.DOK", "record 2",
         "section"},
        {"station track section past the table", [](Fixture& f) { f.dok[0].section = 149; }, "KVA.DOK",
         "record 1", "section"},
        {"station track id outside 101..153", [](Fixture& f) { f.dok[1].elementId = 154; }, "KVA.DOK",
         "record 2", "elementId"},
        {"station index past the depots", [](Fixture& f) { f.dok[0].stationIndex = 12; }, "KVA.DOK",
         "record 1", "stationIndex"},
        {"station index 0", [](Fixture& f) { f.dok[1].stationIndex = 0; }, "KVA.DOK", "record 2",
         "stationIndex"},
        {"exit slot holding an entry signal", [](Fixture& f) { f.dok[1].exitSignalP = 201; }, "KVA.DOK",
         "record 2", "exitSignalP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new World gives empty tables and a new screen for the checks in loadExpectingFailure.
        // It uses the same platform and directory, so the write below replaces the files spoiled
        // by the previous case.
        w_ = std::make_unique<World>(pc_);
        Fixture fx;
        c.spoil(fx);
        fx.write(files());
        std::string err = loadExpectingFailure();
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        // Record and field are matched as one piece, such as "record 2, section", so a message
        // naming the right field in the wrong record fails.
        EXPECT_NE(err.find(std::string(c.record) + ", " + c.field), std::string::npos) << err;
    }
}

// The length byte of a string is the one field a corrupted file can push past the capacity;
// the decoder would silently cut the text.
TEST_F(LayoutLoad, StringLengthBeyondItsCapacityEndsTheProgram) {
    struct Case {
        const char* file;
        std::size_t recordSize;
        // Position of the string's length byte, counted from the start of its record.
        std::size_t offset;
        uint8_t length;
        const char* field;
    };
    const Case cases[] = {
        {"KVA.TRU", lineSectionRecordSize, 9, 7, "trainNumber"},
        {"KVA.DOK", stationTrackRecordSize, 6, 4, "trackLabel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        w_ = std::make_unique<World>(pc_);
        Fixture().write(files());
        Bytes b = files().readRecords(c.file, c.recordSize);
        // Skipping one whole record puts the index in the second one. Only this byte changes and
        // the file keeps its size, so the failure cannot come from a truncated record.
        b[c.recordSize + c.offset] = c.length;  // record 2
        files().writeAll(c.file, b);
        std::string err = loadExpectingFailure();
        EXPECT_NE(err.find(std::string(c.file) + ": record 2, " + c.field), std::string::npos) << err;
    }
}

TEST_F(LayoutLoad, MissingFileEndsTheProgram) {
    Fixture().write(files());
    // Removed after all four were written, so the other three are valid and the helper can check
    // that nothing from them was stored.
    std::filesystem::remove(std::filesystem::path(files().workDir()) / "KVA.DOK");
    EXPECT_NE(loadExpectingFailure().find("KVA.DOK"), std::string::npos);
}

}  // namespace
