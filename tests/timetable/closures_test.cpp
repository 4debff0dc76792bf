// Track closures with F7 and the journal DENIK.TXT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/world.h"
#include "layout/diagram.h"
#include "platform/headless.h"
#include "tests/support/message_bar.h"
#include "tests/support/railway_data.h"
#include "tests/support/scratch_dir.h"

namespace {

// The prefix keeps these directories apart from those of other tests that use scratchDir.
std::string freshDir(const std::string& name) {
    const std::filesystem::path dir = scratchDir("closures-" + name);
    return dir.string();
}

// Simulated time counts tenths of a second from midnight of the first day, 600 to the minute:
// at(7, 35) is 455 * 600 = 273000.
SimTime at(int h, int m) { return SimTime((h * 60 + m) * 600); }

constexpr int njTrack2 = 109;  // NJ running track 2 on section 24, with its number label
constexpr int njSection = 24;

// A world with a single station track and its section filled in by hand, enough for toggleClosure
// to find the track, draw it and name it. No layout files are loaded.
class Closures : public ::testing::Test {
protected:
    // The directory carries the name of the running test, so tests running side by side do not
    // write to the same DENIK.TXT.
    Closures() : dir(freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
                 pc(dir, {2002, 3, 15}, 0), w(pc) {
        // Slot 1, as station tracks are counted from 1.
        StationTrack& t = w.layout.stationTracks[1];
        t.elementId = njTrack2;
        t.section = njSection;
        t.stationIndex = 2;
        t.trackKind = 'D';
        t.trackLabel = "2";
        TrackSection& s = section();
        s.state = TrackSectionState::Free;
        s.occupyTime = s.freeTime = idleTime;
        // A level line at y 334. The tests read its colour at x 480, left of the label, which sits
        // around the middle in the box 493..501 by 330..338.
        s.x1 = 476, s.y1 = 334, s.x2 = 520, s.y2 = 334;
        w.console.simTime = at(7, 35);
        // The journal starts empty, so journal() returns only what the test itself caused.
        w.files().create("DENIK.TXT");
    }

    TrackSection& section() { return w.layout.trackSections[njSection]; }

    // Reads in binary to keep the CR LF pairs and splits on them. A last line without its pair
    // comes back marked, so "a\r\nb" gives "a" and "unterminated: b" and the comparison fails. An
    // empty file gives an empty list.
    std::vector<std::string> journal() const {
        std::ifstream in(dir + "/DENIK.TXT", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> lines;
        std::string text = all.str();
        // This at is a position in the text and hides the function at() inside the loop.
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) {
                lines.push_back("unterminated: " + text.substr(at));
                break;
            }
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    // The message bar as showMessage leaves it for this text.
    void expectMessage(const std::string& text) {
        EXPECT_EQ(messageBarArea(w.gfx()), messageBarShowing(text)) << text;
        // The same pixel is Black where no message is expected, so it tells a drawn bar from an
        // untouched one.
        EXPECT_EQ(w.gfx().getPixel(243, 81), Red);
    }

    // A free track's line is DarkGray as well and crosses this box, so a count of 0 means that
    // neither the label nor the free line is left in it.
    int labelPixels() { return countColour(w.gfx(), 493, 330, 501, 338, DarkGray); }
    std::vector<uint8_t> labelArea() { return screenArea(w.gfx(), 493, 330, 501, 338); }

    // The order of these three matters: members are initialised as declared, pc needs dir and w
    // needs pc.
    std::string dir;
    HeadlessPlatform pc;
    World w;
};

TEST_F(Closures, F7OnAFreeTrackClosesItAndASecondF7ReopensIt) {
    showTrackNumber(w, njSection, true);
    // Without a label on the screen the count of 0 after the closure would prove nothing.
    ASSERT_GT(labelPixels(), 0);
    const std::vector<uint8_t> label = labelArea();

    toggleClosure(w, njTrack2);
    EXPECT_EQ(section().state, TrackSectionState::Closed);
    EXPECT_EQ(w.gfx().getPixel(480, 334), Yellow);
    EXPECT_EQ(labelPixels(), 0);
    expectMessage("NIZKY JARABOV, kolaj 2, bola z prevadzky vylucena.");
    // The message stands for one simulated minute: 273000 + 600 is 07:36.
    EXPECT_EQ(w.console.messages.messageBarClearTime, at(7, 35) + 600);

    // A later time lets the second journal line and the new clearing time be told from the first.
    w.console.simTime = at(7, 50);
    toggleClosure(w, njTrack2);
    EXPECT_EQ(section().state, TrackSectionState::Free);
    EXPECT_EQ(w.gfx().getPixel(480, 334), DarkGray);
    EXPECT_EQ(labelArea(), label) << "the label as it was before the closure";
    expectMessage("NIZKY JARABOV, kolaj 2, vyluka kolaje bola ukoncena.");
    EXPECT_EQ(w.console.messages.messageBarClearTime, at(7, 50) + 600);

    EXPECT_EQ(journal(), (std::vector<std::string>{"07:35 NIZKY JARABOV, kolaj 2,  zaciatok vyluky",
                                                   "07:50 NIZKY JARABOV, kolaj 2,  koniec vyluky"}));
}

TEST_F(Closures, OccupiedOrLockedTrackStaysAsItIsButTheJournalRecordsTheKey) {
    for (TrackSectionState state : {TrackSectionState::Occupied, TrackSectionState::Locked}) {
        section().state = state;
        // Reset to idle, so that a message shown by mistake would show up as a changed time.
        w.console.messages.messageBarClearTime = idleTime;
        toggleClosure(w, njTrack2);
        EXPECT_EQ(section().state, state);
        EXPECT_EQ(w.gfx().getPixel(243, 81), Black) << static_cast<char>(state);  // no message
        EXPECT_EQ(w.console.messages.messageBarClearTime, idleTime) << static_cast<char>(state);
        EXPECT_TRUE(pc.tones().empty());
    }
    // One world serves both states, so the journal collects two equal lines. Each stops at the
    // blank after the comma, with neither the start nor the end of a closure added.
    EXPECT_EQ(journal(), (std::vector<std::string>{"07:35 NIZKY JARABOV, kolaj 2, ", "07:35 NIZKY JARABOV, kolaj 2, "}));
}

TEST_F(Closures, JournalGivesTheTimeOfDayOnLaterDays) {
    // The last tenth of a second of the second day: 863400 + 599 is one short of 864000. The whole
    // day must be taken off and the seconds cut, not rounded up to 00:00.
    w.console.simTime = tenthsPerDay + at(23, 59) + 599;
    toggleClosure(w, njTrack2);
    EXPECT_EQ(journal(), std::vector<std::string>{"23:59 NIZKY JARABOV, kolaj 2,  zaciatok vyluky"});
}

TEST_F(Closures, AFailedJournalWriteEndsTheProgram) {
    // Set after the constructor has created the file, so the failure meets the line toggleClosure
    // writes.
    w.files().injectFailure("write", "DENIK.TXT");
    EXPECT_THROW(toggleClosure(w, njTrack2), ProgramExit);
}

// On the railway's own layout and route table: the entry route from signal 202 into NJ track 2
// is refused while the track is closed and set once it is open again.
TEST(ClosuresOnTheRailway, AClosedTrackRefusesTheRouteIntoIt) {
    const std::string dir = withRailwayData(freshDir("railway")).string();
    HeadlessPlatform pc(dir, {2002, 3, 15}, 0);
    World w(pc);
    loadLayout(*w.pc, w.layout);
    // This test does not use the fixture, so it creates the journal itself.
    w.files().create("DENIK.TXT");
    w.console.simTime = at(7, 35);
    const int section = findTrackSectionOfStationTrack(w.layout, njTrack2);
    const int signal = findSignal(w.layout, 202);
    // 0 stands for not found. Stop here, since both numbers are used as indices below.
    ASSERT_NE(section, 0);
    ASSERT_NE(signal, 0);
    // Two clicks make a route, first the signal it starts from, then the track it leads to. The
    // handler is called directly, so the click count is raised here.
    auto setRoute = [&] {
        for (int id : {202, njTrack2}) {
            ++w.ilk.clickCount;
            handleRouteClick(w, id);
        }
    };

    toggleClosure(w, njTrack2);
    setRoute();
    EXPECT_EQ(w.layout.trackSections[section].state, TrackSectionState::Closed);
    EXPECT_EQ(w.layout.signals[signal].state, SignalState::Stop);

    // The refused attempt must leave nothing behind that spoils the next one: the same two clicks
    // now have to lock the section and clear the signal.
    toggleClosure(w, njTrack2);
    setRoute();
    EXPECT_EQ(w.layout.trackSections[section].state, TrackSectionState::Locked);
    EXPECT_EQ(w.layout.signals[signal].state, SignalState::Proceed);
}

TEST_F(Closures, JournalHeading) {
    struct Case {
        int day, month, year, hour;
        const char* heading;
    } cases[] = {
        {15, 3, 2002, 8, "Start programu: 15.03.2002, 08:00 hod"},
        {10, 6, 2001, 0, "Start programu: 10.06.2001, 00:00 hod"},
        {1, 12, 2001, 23, "Start programu: 01.12.2001, 23:00 hod"},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the journal holds this heading alone.
        w.files().create("DENIK.TXT");
        writeJournalHeading(w.files(), c.day, c.month, c.year, c.hour);
        // The rule of 37 dashes is as long as the heading, whose day, month and hour are always
        // two digits here.
        EXPECT_EQ(journal(), (std::vector<std::string>{c.heading, std::string(37, '-')}));
    }
}

}  // namespace
