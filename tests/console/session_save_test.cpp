// Saving with F9 and resuming with a saved session: a whole day with the automatic dispatcher,
// saved at some moment and taken up from there, writes byte for byte the outputs of the day
// run without a break; the screen is drawn again as it was; a damaged, foreign or outdated
// save is refused before anything is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "console/session_save.h"
#include "exercise/exercise.h"
#include "tests/traffic/traffic_fixture.h"

namespace fs = std::filesystem;

namespace {

const CalendarDate monday{2001, 6, 11};
constexpr int64_t startMs = 5 * 3600 * 1000;  // the virtual PC clock at 05:00:00.00
constexpr int extF9 = 67, extAltX = 45;

Bytes slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path freshDir(const std::string& name) { return withRailwayData(freshTrafficDir(name)); }

// One run of the program on the headless PC in `dir`.
struct SessionRun {
    SessionRun(const fs::path& dir) : pc(dir.string(), monday, startMs), w(pc) {}
    void until(SimTime t) { pushUntil(pc, w, t); }
    void call(std::function<void()> f) { pushCall(pc, std::move(f)); }
    int start(const Exercise* x = nullptr, const SavedSession* resume = nullptr) {
        pc.pushExtendedKey(extAltX);
        StartOptions o;
        if (!resume) {
            o.haveDate = true;
            o.day = monday.day;
            o.month = monday.month;
            o.year = monday.year;
            o.hour = x ? x->hour : 5;
        }
        o.autoDispatch = true;
        o.exercise = x;
        o.exerciseName = "x.toml";
        o.resume = resume;
        return runProgram(w, o);
    }
    HeadlessPlatform pc;
    World w;
};

// The screen without the message bar when asked (the tables alone do not give the word of
// the save, which the saving run writes after them) and without the clock's readouts (the
// resumed run shows them one pass later).
std::vector<uint8_t> screenOf(const Graphics& g, bool withoutBar = false, bool withoutClock = false) {
    std::vector<uint8_t> px;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(withoutBar && x >= 240 && y >= 78 && y <= 100) && !(withoutClock && x <= 72 && y <= 67))
                px.push_back(uint8_t(g.getPixel(x, y)));
    return px;
}

const char* const outputs[] = {"PROTOKOL.DAT", "DENIK.TXT", "KVA.SUP", exerciseLogName};

// A whole day run straight through, the same day saved at `savedAt` and run on, and the saved
// session taken up in the second run's directory and run to the same end.
void expectResumedDayAsUninterrupted(const std::string& name, SimTime savedAt, const Exercise* x) {
    const SimTime end = at(23, 50);
    const fs::path straight = freshDir(name + "-straight"), saved = freshDir(name + "-saved");
    {
        SessionRun a(straight);
        a.until(end);
        ASSERT_EQ(a.start(x), 0);
    }
    std::vector<uint8_t> screenAtSave, redrawnAtSave;
    {
        SessionRun b(saved);
        b.until(savedAt);
        b.pc.pushExtendedKey(extF9);
        b.call([&] {
            screenAtSave = screenOf(b.w.gfx());
            // The same tables drawn afresh, as the resumed run will draw them; the saving run
            // goes on from that picture, which changes none of its outputs.
            redrawFromState(b.w);
            redrawnAtSave = screenOf(b.w.gfx(), true, true);
        });
        b.until(end);
        ASSERT_EQ(b.start(x), 0);
    }
    for (const char* f : outputs)
        EXPECT_EQ(slurp(straight / f), slurp(saved / f)) << f << ": pressing F9 changed the run";

    SavedSession session;
    std::string error;
    ASSERT_TRUE(decodeSession(slurp(saved / sessionFileName), session, error)) << error;
    Files files(saved.string());
    ASSERT_TRUE(checkSessionFiles(files, session, error)) << error;
    SessionRun c(saved);
    std::vector<uint8_t> screenAtResume;
    std::vector<uint8_t> redrawnAtResume;
    c.pc.afterPass = [&] {
        if (screenAtResume.empty()) {
            screenAtResume = screenOf(c.w.gfx());
            redrawnAtResume = screenOf(c.w.gfx(), true, true);
        }
    };
    c.until(end);
    ASSERT_EQ(c.start(nullptr, &session), 0);
    for (const char* f : outputs) {
        if (!x && std::string(f) == exerciseLogName) continue;
        EXPECT_EQ(slurp(straight / f), slurp(saved / f)) << f << " differs after resuming";
    }
    EXPECT_FALSE(slurp(straight / "PROTOKOL.DAT").empty());
    // The resumed screen is exactly what the saved tables give: a table not taken up shows.
    EXPECT_TRUE(redrawnAtSave == redrawnAtResume) << "the resumed run's tables differ from the saved run's";
    // Drawn again from the tables, the screen is the one the run showed, but for the pixels
    // where two elements meet and the run drew the later-changed one last (up to 27 of them
    // over a sweep of the day). The KO depot line's station end is 42 pixels, a service
    // train's number on a depot line 85, a train, a route or a board line far more.
    ASSERT_EQ(screenAtSave.size(), screenAtResume.size());
    int differing = 0;
    for (std::size_t i = 0; i < screenAtSave.size(); ++i) differing += screenAtSave[i] != screenAtResume[i];
    EXPECT_LE(differing, 30) << "the screen is not drawn again as it stood";
    fs::remove_all(straight);
    fs::remove_all(saved);
}

TEST(SessionSave, ADaySavedAtARandomMomentAndResumedGivesTheOutputsOfTheUninterruptedDay) {
    // STAVADLO_SAVE_AT (tenths) repeats a moment that a failure named.
    std::random_device seed;
    SimTime savedAt = at(5, 1) + SimTime(seed() % uint32_t(at(23, 40) - at(5, 1)));
    if (const char* env = std::getenv("STAVADLO_SAVE_AT")) savedAt = SimTime(std::atol(env));
    SCOPED_TRACE("saved at simulated time " + std::to_string(savedAt) + " tenths");
    expectResumedDayAsUninterrupted("session-random", savedAt, nullptr);
}

TEST(SessionSave, ADaySavedAtMomentsThatOnceFailedResumesAsItStood) {
    // 11:23: a service train on the LH depot line, its number written over the line;
    // 09:46: many elements meeting where the run drew the later-changed one last;
    // 18:19: an exit route onto the KO depot line, green over the reserved line section;
    // 22:47: a train gone out onto the KO depot line, red on it though the track behind is free;
    // 10:31: the LH depot end free after a train's number was written over it;
    // 15:02: a service train's number at LH while the section behind it is freed.
    for (const SimTime savedAt : {SimTime(410397), SimTime(352160), SimTime(659681), SimTime(820405),
                                  SimTime(378829), SimTime(541632)}) {
        SCOPED_TRACE("saved at simulated time " + std::to_string(savedAt) + " tenths");
        expectResumedDayAsUninterrupted("session-fixed", savedAt, nullptr);
    }
}

TEST(SessionSave, AnExerciseSavedWhileItsFailureIsInForceResumesWithItsLog) {
    // The signal failure at KL runs 07:00 .. 07:45; the save comes in the middle of it.
    Exercise x;
    std::vector<std::string> errors;
    std::ifstream in(STAVADLO_SOURCE_DIR "/data/exercises/porucha-kl.toml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(parseExercise(text.str(), x, errors));
    x.day = monday.day;
    x.month = monday.month;
    x.year = monday.year;
    expectResumedDayAsUninterrupted("session-exercise", at(7, 20, 30), &x);
}

// A saved session in a directory of its own, to spoil.
struct SavedFixture {
    fs::path dir = freshDir("session-spoilt");
    Bytes file;
    SavedFixture() {
        SessionRun b(dir);
        b.until(at(6, 0));
        b.pc.pushExtendedKey(extF9);
        b.until(at(6, 30));
        b.start();
        file = slurp(dir / sessionFileName);
    }
    ~SavedFixture() { fs::remove_all(dir); }
    std::string refusal(const Bytes& bytes) {
        SavedSession s;
        std::string error;
        if (!decodeSession(bytes, s, error)) return error;
        Files files(dir.string());
        checkSessionFiles(files, s, error);
        return error;
    }
};

// The payload's checksum written anew, as a forger would.
Bytes withChecksum(Bytes b) {
    const uint64_t h = sessionHash(b.data() + 28, b.size() - 28);
    for (int i = 0; i < 8; ++i) b[20 + std::size_t(i)] = uint8_t(h >> (8 * i));
    return b;
}

TEST(SessionSave, ADamagedOrForeignSaveIsRefusedWithItsReason) {
    SavedFixture f;
    ASSERT_EQ(f.refusal(f.file), "") << "the save as written must be accepted";

    Bytes cut(f.file.begin(), f.file.end() - 100);
    Bytes flipped = f.file;
    flipped[flipped.size() / 2] ^= 0x10;
    Bytes foreign = f.file;
    foreign[0] = 'X';
    Bytes version = f.file;
    version[8] = 3;
    Bytes longer = f.file;
    longer.push_back(0);
    // The speed: after the ten table sizes, the clock, the random state's text, simTime, startHour.
    Bytes speed = f.file;
    const std::size_t randomLength = std::size_t(speed[28 + 40 + 20]) | std::size_t(speed[28 + 40 + 21]) << 8;
    speed[28 + 40 + 20 + 4 + randomLength + 4 + 2] = 4;
    Bytes sizes = f.file;
    sizes[28] = 149;  // trackSections

    const std::pair<Bytes, std::string> cases[] = {
        {cut, "the file is damaged: it holds"},
        {flipped, "the file is damaged: its checksum does not match its contents"},
        {foreign, "not a saved session of this program"},
        {version, "a session saved in format 3; this program reads formats 1 to 2"},
        {withChecksum(longer), "the file is damaged: it holds"},
        {withChecksum(speed), "the file holds an impossible value: speed 4"},
        {withChecksum(sizes), "the save is of a program with other tables (trackSections 149, here 148)"},
        {Bytes{}, "not a saved session of this program"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(f.refusal(bytes).substr(0, expected.size()), expected);
}

// A save of format 1 ends where format 2 goes on with the information box: one byte when the
// box was blank.
TEST(SessionSave, ASaveOfTheFirstFormatIsStillTakenUp) {
    SavedFixture f;
    Bytes v1(f.file.begin(), f.file.end() - 1);
    ASSERT_EQ(f.file.back(), 0) << "the fixture's box is blank";
    v1[8] = 1;
    const uint64_t length = v1.size() - 28;
    for (int i = 0; i < 8; ++i) v1[12 + std::size_t(i)] = uint8_t(length >> (8 * i));
    EXPECT_EQ(f.refusal(withChecksum(v1)), "");
    SavedSession s;
    std::string error;
    ASSERT_TRUE(decodeSession(withChecksum(v1), s, error));
    EXPECT_TRUE(s.infoBox.empty());

    // The same bytes called format 2 lack the box.
    Bytes v2 = v1;
    v2[8] = 2;
    EXPECT_EQ(f.refusal(withChecksum(v2)), "the file is damaged: it ends in the middle of its tables");
    // And a format 1 file does not go on with one.
    Bytes longer = f.file;
    longer[8] = 1;
    EXPECT_EQ(f.refusal(withChecksum(longer)), "the file is damaged: it goes on after its tables");
}

// The information box shows what was asked at a moment (the trips out of dLH, the key help);
// a resumed run shows it as it stood, on the same page of the key help, and the message bar
// the word of the save, as the saving run does.
TEST(SessionSave, TheInformationBoxAndTheMessageBarResumeAsTheyStood) {
    const struct { int x, y, key, keyHelpPage; } cases[] = {{626, 238, 'v', 0}, {320, 240, '?', 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(1, char(k.key)));
        const fs::path dir = freshDir("session-box");
        std::vector<uint8_t> boxAtSave, barAtSave;
        {
            SessionRun b(dir);
            b.until(at(7, 0));
            b.pc.push({InputEvent::Move, 0, k.x, k.y});
            b.pc.pushKey(k.key);
            b.pc.pushWait(100);
            b.pc.pushExtendedKey(extF9);
            b.call([&] {
                boxAtSave = screenArea(b.w.gfx(), 180, 380, 500, 479);
                barAtSave = messageBarArea(b.w.gfx());
            });
            b.until(at(7, 0, 30));
            ASSERT_EQ(b.start(), 0);
        }
        SavedSession session;
        std::string error;
        ASSERT_TRUE(decodeSession(slurp(dir / sessionFileName), session, error)) << error;
        EXPECT_FALSE(session.infoBox.empty());
        SessionRun c(dir);
        std::vector<uint8_t> boxAtResume, barAtResume;
        int pageAtResume = -1;
        c.pc.afterPass = [&] {
            if (!boxAtResume.empty()) return;
            boxAtResume = screenArea(c.w.gfx(), 180, 380, 500, 479);
            barAtResume = messageBarArea(c.w.gfx());
            pageAtResume = c.w.console.messages.keyHelpPage;
        };
        c.until(at(7, 0, 40));
        ASSERT_EQ(c.start(nullptr, &session), 0);

        HeadlessPlatform blankPc(dir.string(), monday, startMs);
        World blank(blankPc);
        EXPECT_NE(boxAtSave, screenArea(blank.gfx(), 180, 380, 500, 479)) << "the box shows what was asked";
        EXPECT_EQ(boxAtResume, boxAtSave);
        EXPECT_EQ(barAtResume, barAtSave);
        EXPECT_EQ(pageAtResume, k.keyHelpPage);
        fs::remove_all(dir);
    }
}

TEST(SessionSave, OutputsOrDataChangedSinceTheSaveAreRefused) {
    SavedFixture f;
    const Bytes protocol = slurp(f.dir / "PROTOKOL.DAT");
    ASSERT_GT(protocol.size(), 28u);
    // Records written after the save are cut back; a changed record before it is not the same run.
    {
        Bytes changed = protocol;
        changed[1] ^= 1;
        std::ofstream(f.dir / "PROTOKOL.DAT", std::ios::binary).write(reinterpret_cast<const char*>(changed.data()), std::streamsize(changed.size()));
        EXPECT_EQ(f.refusal(f.file), "PROTOKOL.DAT no longer begins with what it held when the session was saved");
    }
    {
        std::ofstream(f.dir / "PROTOKOL.DAT", std::ios::binary).write(reinterpret_cast<const char*>(protocol.data()), 14);
        EXPECT_EQ(f.refusal(f.file), "PROTOKOL.DAT no longer begins with what it held when the session was saved");
    }
    std::ofstream(f.dir / "PROTOKOL.DAT", std::ios::binary).write(reinterpret_cast<const char*>(protocol.data()), std::streamsize(protocol.size()));
    EXPECT_EQ(f.refusal(f.file), "");
    std::ofstream(f.dir / "KVA.GVD", std::ios::binary | std::ios::app) << "x";
    EXPECT_EQ(f.refusal(f.file), "the railway's data files are not those the session was saved with");
}

TEST(SessionSave, AFailedSaveIsToldAndTheRunGoesOnWithTheOldSaveStanding) {
    const fs::path dir = freshDir("session-full-disk");
    SessionRun b(dir);
    std::vector<uint8_t> bar;
    b.until(at(5, 10));
    b.pc.pushExtendedKey(extF9);
    b.until(at(5, 20));
    b.call([&] { b.pc.files().injectFailure("write", sessionFileName); });
    b.pc.pushExtendedKey(extF9);
    b.call([&] { bar = messageBarArea(b.w.gfx()); });
    b.until(at(5, 30));
    Bytes saved;
    b.call([&] { saved = slurp(dir / sessionFileName); });
    ASSERT_EQ(b.start(), 0);
    EXPECT_GE(b.w.console.simTime, at(5, 30));
    SavedSession s;
    std::string error;
    ASSERT_TRUE(decodeSession(saved, s, error)) << error;
    EXPECT_LT(s.console.simTime, at(5, 11));  // the save of 05:10 still stands
    EXPECT_FALSE(fs::exists(dir / (std::string(sessionFileName) + ".TMP")));
    EXPECT_EQ(bar, messageBarShowing("Stav simulacie sa nepodarilo ulozit."));
    fs::remove_all(dir);
}

}  // namespace
